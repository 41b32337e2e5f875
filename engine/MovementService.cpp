/*
 * Collects rank moves by walking apps, then markets, then tracked rows, with a separately guarded
 * read at each level, so that a failed one costs only its own app or market. The collected moves
 * are sorted once at the end.
 */
#include "engine/MovementService.hpp"

#include <algorithm>
#include <cstdlib>
#include <ranges>

#include "engine/BestEffort.hpp"
#include "store/AppRepository.hpp"
#include "store/TrackingRepository.hpp"

namespace kestravo {

using besteffort::orNone;

std::vector<RankMovement> MovementService::movements(std::int64_t threshold) const {
    const AppRepository apps(database);
    const TrackingRepository tracking(database);
    std::vector<RankMovement> found;
    const auto all =
        orNone([&] { return apps.allAppsWithOwnership(); }).value_or(std::vector<AppRepository::AppWithOwnership>{});
    for (const auto& [app, isOwn] : all) {
        if (!isOwn || app.isTemporary.value_or(false)) continue;
        const auto counts = orNone([&] { return tracking.keywordCounts(app.id); });
        if (!counts) continue;
        for (const auto& market : *counts | std::views::keys) {
            const auto rows = orNone([&] { return tracking.trackedRows(app.id, market); });
            if (!rows) continue;
            for (const auto& row : *rows) {
                // The old position is rebuilt from the current one: position 5 with a change of 3
                // gives from 8, and delta() returns 3 again.
                if (!row.change1d || !row.position || std::llabs(*row.change1d) < threshold) continue;
                found.push_back(RankMovement{app.name, row.term, market, *row.position + *row.change1d, row.position});
            }
        }
    }
    // Only the size counts, so a fall of 10 comes before a climb of 4.
    std::ranges::stable_sort(found, std::ranges::greater{},
                             [](const RankMovement& move) { return std::llabs(move.delta()); });
    return found;
}

}
