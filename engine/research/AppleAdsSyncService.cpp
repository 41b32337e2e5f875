/*
 * Brings each storefront's search term figures up to one target week. Market keys are first
 * grouped by storefront, then each group passes through local checks, a fetch and a replacement of
 * the stored week. Storefronts are handled one after another, and a failure is noted in the report
 * without stopping the rest.
 */
#include "engine/research/AppleAdsSyncService.hpp"

#include <map>

#include "engine/BestEffort.hpp"
#include "models/StoreMarket.hpp"
#include "models/Task.hpp"
#include "sources/SearchTermPopularityAPI.hpp"

namespace kestravo {

AppleAdsSyncService::AppleAdsSyncService(AppDatabase database, std::shared_ptr<AppleAdsClienting> api,
                                         std::shared_ptr<const NowProvider> now, std::int64_t lagWeeks,
                                         CountrySynced onCountrySynced)
    : database_(database),
      api_(std::move(api)),
      repository_(database),
      tracking_(database),
      now_(std::move(now)),
      lagWeeks_(lagWeeks),
      onCountrySynced_(std::move(onCountrySynced)) {}

AppleAdsSyncService::Report AppleAdsSyncService::sync(const std::vector<std::string>& marketKeys) const {
    Report report;
    if (!api_) return report;
    const Date target = SearchTermPopularityAPI::weekStart(now_->now(), lagWeeks_);
    // Apple's report has no figures per platform: an iPhone and an iPad market share one.
    std::map<std::string, std::vector<std::string>> keysByStorefront;
    for (const auto& key : marketKeys) {
        const auto market = StoreMarket::fromKey(key);
        // Mac markets are left out. An iPhone and an iPad key for the same country become one
        // entry with two keys, and so cost one fetch.
        if (market.platform != StorePlatform::mac) keysByStorefront[market.country].push_back(key);
    }
    // A cancellation ends the sync wherever it strikes, with what was stored by then.
    besteffort::untilStopped([&] {
        for (const auto& [storefront, keys] : keysByStorefront) {
            checkCancellation();
            // The order matters: the two local checks come first, so a storefront without tracked
            // terms or with a current week costs no request.
            if (!hasTrackedTerms(keys) || isCurrent(storefront, target) ||
                !syncStorefront(storefront, target, report)) {
                continue;
            }
            report.synced.push_back(storefront);
            if (onCountrySynced_) onCountrySynced_(storefront);
        }
    });
    return report;
}

bool AppleAdsSyncService::hasTrackedTerms(const std::vector<std::string>& keys) const {
    bool any = false;
    for (const auto& key : keys) {
        // Terms in one market are enough for the whole storefront. A market whose terms cannot be
        // read counts as having none.
        const auto terms = besteffort::orNone([&] { return tracking_.trackedTermSet(key); });
        any = any || (terms && !terms->empty());
    }
    return any;
}

bool AppleAdsSyncService::isCurrent(const std::string& storefront, Date target) const {
    const auto active = besteffort::orNone([&] { return repository_.activeWeek(storefront); });
    // A stored week later than the target also counts as current. If the active week is absent or
    // unreadable, the storefront is fetched.
    return active && *active >= target;
}

bool AppleAdsSyncService::syncStorefront(const std::string& storefront, Date target, Report& report) const {
    try {
        const auto rows = SearchTermPopularityAPI(api_, kReportPageSize).fetchPage(storefront, target, std::nullopt);
        // An empty report must not become the active week: scoring would lose Apple's figures.
        if (rows.empty()) return false;
        repository_.replaceWeek(storefront, target, rows, now_->now());
    } catch (const std::exception&) {
        // This must come before the failure is recorded; otherwise a cancellation would be
        // reported as a failed storefront and the loop would go on.
        besteffort::rethrowCancellation();
        report.failed.push_back(storefront);
        // Only the first exception is kept, though every failed storefront is listed.
        if (!report.firstFailure) report.firstFailure = std::current_exception();
        return false;
    }
    // The new week is already stored, so a failure to remove old weeks does not change the result.
    besteffort::succeeded([&] { repository_.prune(storefront, kWeeksKept); });
    return true;
}

}
