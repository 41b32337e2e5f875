#pragma once

// What competitors' metadata says about keywords: phrases proposed from an app's title and
// subtitle, the ranks of a competitor and the own app for each of them, and the title and
// subtitle changes of the stored apps.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/JobStream.hpp"
#include "engine/KeywordReadService.hpp"
#include "engine/research/CompetitorKeywordRow.hpp"
#include "engine/research/MetadataChange.hpp"
#include "models/AppID.hpp"
#include "models/RankedSearch.hpp"
#include "models/Clock.hpp"
#include "scoring/StopWords.hpp"
#include "sources/AppPageReading.hpp"
#include "sources/AppSearching.hpp"
#include "store/AppDatabase.hpp"
#include "store/AppRepository.hpp"

namespace kestravo {

class CompetitorService {
public:
    // The most phrases taken from one competitor's metadata.
    static constexpr std::int64_t kPhraseLimit = 40;

    // `lookup` gives the metadata check the stored apps' current records, `pages` their App
    // Store pages.
    CompetitorService(AppDatabase database, std::shared_ptr<const AppLookup> lookup,
                      std::shared_ptr<const AppPageReading> pages, KeywordReadService keywordReadService,
                      std::shared_ptr<const NowProvider> now);

    // One- to three-word phrases of the title and subtitle, longest first and then in text
    // order, at most `limit`. The developer name's words never occur in a phrase, nor, with
    // `excludeBrand`, the title's words. Pure.
    static std::vector<std::string> keywordCandidates(std::string_view title,
                                                      const std::optional<std::string>& subtitle,
                                                      std::string_view developerName, std::int64_t limit,
                                                      bool excludeBrand,
                                                      const StopWords& stopWords = StopWords::shipped());

    // The phrases of a stored competitor's name and its latest stored subtitle in the market;
    // none when the app is not stored or has no stored subtitle (every phrase would hold a title
    // word). Reads no page. Throws the database's error.
    std::vector<std::string> extractKeywords(AppID competitorId, const std::string& marketKey) const;

    // Reads each of the competitor's first `budget` phrases in the market (today's stored read
    // when there is one) and sends a row per phrase, in phrase order. A failing step leaves its
    // part of the row absent; ending the stream stops the job, and a phrase whose search the
    // stop cut short sends no row.
    JobStream<CompetitorKeywordRow> analyze(AppID competitorId, AppID ownAppId, std::string marketKey,
                                            std::int64_t budget) const;
    // The two halves of the analysis, for a caller that shows how far it got: the competitor's
    // first `budget` phrases (none when they cannot be read), then the rows of the phrases.
    std::vector<std::string> analysisPhrases(AppID competitorId, const std::string& marketKey,
                                             std::int64_t budget) const;
    void analyzePhrases(const std::vector<std::string>& phrases, AppID competitorId, AppID ownAppId,
                        const std::string& marketKey, const JobStream<CompetitorKeywordRow>::Yield& yield) const;

    // Up to `perApp` phrases of each of the distinct apps, in their order, from each app's
    // subtitle: the one given, else its latest stored one in the market, else its App Store
    // page's, of which at most `pageLimit` are read. `progress` hears (apps done, apps) after
    // each app. A subtitle that cannot be read gives no phrases.
    using AppsProgress = std::function<void(std::int64_t done, std::int64_t total)>;
    std::vector<std::string> rankingAppsPhrases(const std::vector<Competitor>& apps, const std::string& marketKey,
                                                std::int64_t perApp, std::int64_t pageLimit,
                                                const AppsProgress& progress) const;

    // Compares every stored app's current title and subtitle in the market with its latest
    // snapshot, stores today's snapshot and returns the changes, in the apps' order, each app's
    // title before its subtitle. At most `subtitleLookupLimit` App Store pages are read. Throws
    // the database's error when the apps cannot be read, and CancellationError when its task is
    // stopped; every other failure only skips.
    std::vector<MetadataChange> refreshMetadata(const std::string& marketKey, std::int64_t subtitleLookupLimit) const;

private:
    // The app's subtitle read from its App Store page in the market; none when it cannot be read.
    std::optional<std::string> pageSubtitle(AppID appId, const std::string& marketKey) const;

    AppDatabase database_;
    std::shared_ptr<const AppLookup> lookup_;
    std::shared_ptr<const AppPageReading> pages_;
    KeywordReadService keywordReadService_;
    std::shared_ptr<const NowProvider> now_;
    AppRepository apps_;
};

}
