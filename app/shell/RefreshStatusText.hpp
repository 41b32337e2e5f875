#pragma once

// What the refresh button says: the count of the running pass, what holds rankings back, and the
// help text that tells when rankings were last updated.

#include <optional>
#include <string>

#include "engine/RefreshProgress.hpp"
#include "models/Clock.hpp"

namespace kestravo {

// "3/10": the jobs done, of the larger of the total and the done.
std::string refreshCountText(const RefreshProgress& progress);
// Beside it: "Offline" while reads reach no server, else "2 keywords waiting to retry" once a pass
// has ended with jobs waiting; empty when nothing holds rankings back.
std::string refreshNoteText(const RefreshProgress& progress);
// "Updating rankings…" while a pass runs, else when the last update was and how to refresh.
std::string refreshHelpText(const RefreshProgress& progress, const std::optional<Date>& lastRefreshAt, Date now,
                            const std::string& locale = {});

}
