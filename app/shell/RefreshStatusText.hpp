#pragma once

// What the refresh button says: the count of the running pass, what holds rankings back, and the
// help text that tells when rankings were last updated.

#include <optional>
#include <string>

#include "engine/RefreshProgress.hpp"
#include "models/Clock.hpp"

namespace kestravo {

// "3/10": the jobs done, of the larger of the total and the done; "Offline" while reads reach no
// server, since the count would not move.
std::string refreshCountText(const RefreshProgress& progress);
// Once a pass has ended: "Offline", or "2 keywords waiting to retry"; empty when nothing waits.
std::string refreshNoteText(const RefreshProgress& progress);
// "Updating rankings…" while a pass runs, else when the last update was and how to refresh.
std::string refreshHelpText(const RefreshProgress& progress, const std::optional<Date>& lastRefreshAt, Date now,
                            const std::string& locale = {});

}
