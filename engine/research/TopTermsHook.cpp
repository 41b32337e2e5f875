/*
 * Keeps Apple's popularity data current in two steps: a top terms import when the stored week is
 * behind, then a history backfill for the tracked terms of one storefront at a time. The import
 * comes first, and both run inside one guard that keeps failures from the scheduler.
 */
#include "engine/research/TopTermsHook.hpp"

#include <map>

#include "engine/BestEffort.hpp"
#include "models/StoreMarket.hpp"
#include "sources/SearchTermPopularityAPI.hpp"
#include "store/AppleTopTermRepository.hpp"
#include "store/TrackingRepository.hpp"

namespace kestravo::TopTermsHook {
namespace {

// The tracked terms by storefront code, Mac markets left out.
std::map<std::string, std::vector<std::string>> trackedTermsByStorefront(const AppDatabase& database) {
    // A failed lookup gives an empty map, so the run then ends without any backfill.
    const auto pairs = besteffort::orNone([&] {
                           return TrackingRepository(database).distinctKeywordCountryPairs();
                       }).value_or(std::vector<TrackingRepository::TrackedPair>{});
    std::map<std::string, std::vector<std::string>> terms;
    for (const auto& pair : pairs) {
        const auto market = StoreMarket::fromKey(pair.country);
        if (market.platform != StorePlatform::mac) terms[market.country].push_back(pair.term);
    }
    return terms;
}

} // namespace

void run(const CorpusService& corpus, const std::vector<std::string>& storefronts) {
    if (!corpus.hasAppleData()) return;
    besteffort::untilStopped([&] {
        const Date target = SearchTermPopularityAPI::weekStart(corpus.now()->now(), 1);
        const auto active =
            besteffort::orNone([&] { return AppleTopTermRepository(corpus.database()).activeWeek("us"); });
        // A missing or unreadable week counts as outdated and leads to an import.
        if (!active || *active < target) corpus.importAppleTopTerms(storefronts, [](const CorpusProgress&) {});
        for (const auto& [storefront, terms] : trackedTermsByStorefront(corpus.database())) {
            checkCancellation();
            corpus.backfillHistory(terms, storefront, kHistoryWeeks);
        }
    });
}

RefreshScheduler::Hook make(CorpusService corpus) {
    // The hook owns its corpus service and asks for the storefront list anew on each run.
    return [corpus = std::move(corpus)] { run(corpus, CorpusService::appleAdsStorefronts()); };
}

}
