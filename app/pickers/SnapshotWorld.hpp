#pragma once

// A small world for snapshot mode, so that screens render with content and never reach the
// network: an engine over a seeded in-memory database whose App Store searches and lookups are
// answered in the process from a handful of apps, without spacing between requests.

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/EngineContainer.hpp"
#include "models/Clock.hpp"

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

// Runs the event loop until `ready` holds (content that arrives from background work), for at
// most a few seconds.
void settle(const std::function<bool()>& ready);

}
