#pragma once

// The keyword corpus of each market and the weekly history of Apple's popularity figures:
// filled from Apple's weekly most-searched terms (through the user's Apple Search Ads account,
// else the data feed) and from a budgeted crawl of the App Store's search hints.
//
// The import and the crawl are long jobs: each returns at once a stream of progress values fed
// by a task of its own, and ending the stream cancels the task. A job absorbs every failure,
// never reports a cancellation as one, and always ends with a value that is not running. The
// same jobs can run on the caller's task through importAppleTopTerms and crawl.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/JobStream.hpp"
#include "engine/research/CorpusProgress.hpp"
#include "models/AppleTopTerm.hpp"
#include "models/Clock.hpp"
#include "sources/AppSearching.hpp"
#include "sources/AppleAdsClient.hpp"
#include "sources/RemoteTopTermsClient.hpp"
#include "store/AppDatabase.hpp"

namespace kestravo {

class CorpusService {
public:
    // A new Apple Search Ads client for one job, or none without usable credentials.
    using AppleClientFactory = std::function<std::shared_ptr<AppleAdsClienting>()>;
    using Yield = JobStream<CorpusProgress>::Yield;

    static constexpr std::int64_t kReportPageSize = 5000;
    // The crawl reads its frontier this many prefixes at a time.
    static constexpr std::int64_t kCrawlBatch = 20;
    // A hint list this long is taken as cut short, so the prefix gets children.
    static constexpr std::size_t kFullHintList = 10;
    // Apple's history is kept from this week on.
    static constexpr const char* kFirstHistoryWeek = "2025-10-05";

    CorpusService(AppDatabase database, std::shared_ptr<const HintsProviding> hints, AppleClientFactory appleClient,
                  std::optional<RemoteTopTermsClient> remote, std::shared_ptr<const NowProvider> now);

    // The codes of the catalog's storefronts that have Apple's popularity figures, in catalog
    // order.
    static std::vector<std::string> appleAdsStorefronts();
    // The 26 letters "a" to "z", the crawl's first prefixes.
    static const std::vector<std::string>& crawlLetters();
    // One row per term: its highest popularity, the first such row on a tie; in the order the
    // terms first appear.
    static std::vector<AppleTopTerm> dedupeByTerm(const std::vector<AppleTopTerm>& rows);

    // Apple's top terms of last week for each storefront code: the week's rows (becoming the
    // storefront's active week), one corpus term per term and one history point per term. An
    // empty week changes nothing; only terms written are counted, and when every storefront
    // fails the last value says why.
    JobStream<CorpusProgress> syncAppleTopTerms(std::vector<std::string> countries) const;
    void importAppleTopTerms(const std::vector<std::string>& countries, const Yield& yield) const;

    // Looks up at most `budget` prefixes of the market's stored frontier, shallowest first, and
    // adds their hints to the corpus; a prefix shallower than `maxDepth` whose hint list is full
    // gets children. A prefix stays pending until its lookup succeeds; a rate limit ends the run.
    JobStream<CorpusProgress> crawlAutocomplete(std::string country, std::int64_t budget, std::int64_t maxDepth) const;
    void crawl(const std::string& country, std::int64_t budget, std::int64_t maxDepth, const Yield& yield) const;

    // The normalised hints of one prefix in the market, added to its corpus; none when the
    // lookup fails. Never throws.
    std::vector<std::string> addAutocomplete(const std::string& prefix, const std::string& country) const;
    // Loads the weeks of Apple's popularity history (at most `maxWeeks`, newest first) that
    // each of the terms lacks in the storefront, and always the newest week; the number of
    // points written. Never throws.
    std::int64_t backfillHistory(const std::vector<std::string>& terms, const std::string& country,
                                 std::int64_t maxWeeks) const;

    // Whether a client can be built now (each call builds and drops one).
    bool hasAppleAds() const;
    bool hasDataFeed() const { return remote_.has_value(); }
    bool hasAppleData() const;

    const AppDatabase& database() const { return database_; }
    const std::shared_ptr<const NowProvider>& now() const { return now_; }

private:
    std::shared_ptr<AppleAdsClienting> makeAppleClient() const;
    void importFromAppleAds(const std::shared_ptr<AppleAdsClienting>& client, const std::vector<std::string>& countries,
                            const Yield& yield) const;
    void importFromFeed(const std::vector<std::string>& countries, const Yield& yield) const;
    // Stores a storefront's week: its rows (the storefront's active week from now on), its terms
    // in the corpus and their history points. The number of terms written, none when the corpus
    // write failed; the other two writes are each ignored when they fail.
    std::optional<std::int64_t> storeWeek(const std::string& country, Date week, const std::vector<AppleTopTerm>& rows,
                                          const std::string& today) const;
    std::int64_t backfillFromAppleAds(const std::shared_ptr<AppleAdsClienting>& client,
                                      const std::vector<std::string>& terms, const std::string& country,
                                      std::int64_t maxWeeks) const;
    std::int64_t backfillFromFeed(const std::vector<std::string>& terms, const std::string& country,
                                  std::int64_t maxWeeks) const;
    // For each term, the weeks it has a point in or was asked for; none known when the read fails.
    std::map<std::string, std::set<std::string>> knownWeeks(const std::vector<std::string>& terms,
                                                            const std::string& country) const;
    // Saves the week's points of the asked terms; the number written, 0 when the write failed.
    std::int64_t saveHistoryWeek(const std::vector<AppleTopTerm>& rows, const std::vector<std::string>& asked,
                                 const std::string& weekKey, const std::string& country) const;

    AppDatabase database_;
    std::shared_ptr<const HintsProviding> hints_;
    AppleClientFactory appleClient_;
    std::optional<RemoteTopTermsClient> remote_;
    std::shared_ptr<const NowProvider> now_;
};

}
