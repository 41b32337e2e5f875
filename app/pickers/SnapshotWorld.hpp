#pragma once

// A small world for snapshot mode, so that screens render with content and never reach the
// network: an engine over a seeded in-memory database whose App Store searches and lookups are
// answered in the process from a handful of apps, without spacing between requests.

#include <cstdint>
#include <functional>

#include "engine/EngineContainer.hpp"

namespace kestravo::SnapshotWorld {

inline constexpr std::int64_t kOwnApp = 1;
inline constexpr std::int64_t kCompetitor = 2;
inline constexpr std::int64_t kTemporaryApp = -1;

// Own app 1 tracks a few keywords (with notes and tags) in the US store; app 2 is a competitor
// whose stored subtitle yields candidate keywords; app -1 is a temporary research app.
EngineContainer engine();

// Runs the event loop until `ready` holds (content that arrives from background work), for at
// most a few seconds.
void settle(const std::function<bool()>& ready);

}
