/*
 * Builds the refresh button's texts purely from the progress, the last update and the time passed
 * in.
 */
#include "app/shell/RefreshStatusText.hpp"

#include <algorithm>

#include "app/format/RelativeTime.hpp"

namespace kestravo {

std::string refreshCountText(const RefreshProgress& progress) {
    // Keeps the total from falling below the count: 12 done of 10 reads "12/12".
    return std::to_string(progress.completed) + "/" + std::to_string(std::max(progress.total, progress.completed));
}

std::string refreshNoteText(const RefreshProgress& progress) {
    // Offline wins over waiting keywords, so their number is not shown then.
    if (progress.offline) return "Offline";
    if (progress.retrying <= 0) return {};
    return std::to_string(progress.retrying) + " keyword" + (progress.retrying == 1 ? "" : "s") + " waiting to retry";
}

std::string refreshHelpText(const RefreshProgress& progress, const std::optional<Date>& lastRefreshAt, Date now,
                            const std::string& locale) {
    if (progress.isRunning) return "Updating rankings\u2026";
    if (!lastRefreshAt) return "Refresh rankings now (Ctrl+R, hold Alt to force)";
    return "Updated " + relativeTimeText(*lastRefreshAt, now, locale) + ". Refresh now (Ctrl+R, hold Alt to force)";
}

}
