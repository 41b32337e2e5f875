#pragma once

// A small world for snapshot mode, so that screens render with content and never reach the
// network: an engine over a seeded in-memory database whose App Store searches and lookups are
// answered in the process from a handful of apps, without spacing between requests, and stand-ins
// for the services a screen's buttons use, so that every control can be acted on.

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>

#include "app/bridge/BackgroundJobs.hpp"
#include "engine/EngineContainer.hpp"
#include "engine/RefreshScheduler.hpp"
#include "engine/research/CorpusService.hpp"
#include "models/Clock.hpp"
#include "sources/AppleAdsClient.hpp"

namespace kestravo {
class AppContext;
}

namespace kestravo::SnapshotWorld {

inline constexpr std::int64_t kOwnApp = 1;
inline constexpr std::int64_t kCompetitor = 2;
inline constexpr std::int64_t kTemporaryApp = -1;

// An empty in-memory engine whose App Store searches and lookups answer from the canned apps;
// every other request is "not found".
EngineContainer emptyEngine(std::shared_ptr<const NowProvider> now = std::make_shared<SystemNow>());

// Own app 1 tracks a few keywords (with notes and tags) in the US store; app 2 is a competitor
// whose stored subtitle yields candidate keywords; app -1 is a temporary research app.
EngineContainer engine();

// A context over the engine, with settings in a folder of its own and no icon cache on disk,
// owned by `parent`.
AppContext* context(EngineContainer engine, QObject* parent);

// Background jobs and a refresh scheduler over an engine of this world, for a view whose buttons
// run work: a pass reads only the canned answers and never waits. It goes with its owner, the jobs
// before the scheduler they use.
class Runner : public QObject {
public:
    Runner(const EngineContainer& engine, QObject* owner);

    BackgroundJobs& jobs() { return jobs_; }
    RefreshScheduler& scheduler() { return scheduler_; }

private:
    RefreshScheduler scheduler_;
    BackgroundJobs jobs_;
};

// The keyword corpus of an engine of this world: the store's search hints are the canned apps'
// terms that begin with what was typed; there is no Apple Search Ads account and no data feed.
CorpusService corpus(const EngineContainer& engine);

// An Apple Search Ads client that never connects: every call fails as a service out of reach.
std::shared_ptr<AppleAdsClienting> unconnectedAppleAds();

// Runs the event loop until `ready` holds (content that arrives from background work), for at
// most a few seconds.
void settle(const std::function<bool()>& ready);

}
