/*
 * Turns lookups of app ids, one storefront at a time, into rating rows stored under the current
 * day. The daily entry point first works out which own apps still lack a row for the day, then
 * hands them to the general sweep with the catalog's storefronts. Lookups and saves are guarded
 * separately, so one failing storefront does not end the sweep.
 */
#include "engine/RatingsService.hpp"

#include "engine/BestEffort.hpp"
#include "models/CountryCatalog.hpp"
#include "models/DayKey.hpp"
#include "models/Task.hpp"
#include "store/AppRepository.hpp"
#include "store/RatingsRepository.hpp"

namespace kestravo {

using besteffort::orNone;
using besteffort::succeeded;
using besteffort::untilStopped;

RatingsService::RatingsService(AppDatabase database, std::shared_ptr<const AppLookup> lookup,
                               std::shared_ptr<const NowProvider> now)
    : database_(std::move(database)), lookup_(std::move(lookup)), now_(std::move(now)) {}

std::vector<std::string> RatingsService::allStorefronts() {
    std::vector<std::string> codes;
    for (const auto& country : CountryCatalog::all()) codes.push_back(country.code);
    return codes;
}

std::int64_t RatingsService::snapshot(const std::vector<AppID>& appIds,
                                      const std::vector<std::string>& storefronts) const {
    if (appIds.empty()) return 0;
    // Taken once, so a sweep that runs past midnight still files its rows under the day it began.
    const std::string day = DayKey::from(now_->now());
    const RatingsRepository ratings(database_);
    std::int64_t count = 0;
    // A stop ends the sweep; the storefronts done before it keep their snapshots.
    untilStopped([&] {
        for (const auto& code : storefronts) {
            if (isCancelled()) break;
            if (const auto apps = orNone([&] { return lookup_->lookup(appIds, code); })) {
                std::vector<RatingSnapshot> snapshots;
                for (const auto& [id, app] : *apps) {
                    snapshots.push_back(RatingSnapshot{app.id, code, day, app.ratingCount, app.averageRating});
                }
                succeeded([&] { ratings.save(snapshots); });
                // Counts what was built, whether or not the save above went through.
                count += static_cast<std::int64_t>(snapshots.size());
            }
        }
    });
    return count;
}

std::int64_t RatingsService::snapshotOwnAppsDaily() const {
    const std::string day = DayKey::from(now_->now());
    const RatingsRepository ratings(database_);
    std::vector<AppID> due;
    const bool listed = untilStopped([&] {
        const auto apps = orNone([&] {
                              return AppRepository(database_).allAppsWithOwnership();
                          }).value_or(std::vector<AppRepository::AppWithOwnership>{});
        for (const auto& [app, isOwn] : apps) {
            if (!isOwn || app.isTemporary.value_or(false)) continue;
            // A check that fails counts as no snapshot, so the app is looked up again rather than
            // left out. The check is per app and day and names no storefront.
            if (!orNone([&] { return ratings.hasSnapshot(app.id, day); }).value_or(false)) due.push_back(app.id);
        }
    });
    // Stopped before the sweep: nothing to snapshot.
    return listed ? snapshot(due, allStorefronts()) : 0;
}

}
