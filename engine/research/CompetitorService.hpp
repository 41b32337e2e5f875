#pragma once

// What competitors' metadata says about keywords: phrases proposed from an app's title and
// subtitle, the ranks of a competitor and the own app for each of them, and the title and
// subtitle changes of the stored apps.

#include <cstdint>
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
#include "models/Clock.hpp"
#include "scoring/StopWords.hpp"
#include "sources/HTTPClient.hpp"
#include "sources/SourceEndpoints.hpp"
#include "store/AppDatabase.hpp"
#include "store/AppRepository.hpp"

namespace kestravo {

class CompetitorService {
public:
    // The most phrases taken from one competitor's metadata.
    static constexpr std::int64_t kPhraseLimit = 40;
    // Apps per lookup request of the metadata check.
    static constexpr std::int64_t kLookupBatch = 100;

    CompetitorService(AppDatabase database, HTTPClient client, KeywordReadService keywordReadService,
                      std::shared_ptr<const NowProvider> now, SourceEndpoints endpoints = {});

    // One- to three-word phrases of the title and subtitle, longest first and then in text
    // order, at most `limit`. The developer name's words never occur in a phrase, nor, with
    // `excludeBrand`, the title's words. Pure.
    static std::vector<std::string> keywordCandidates(std::string_view title,
                                                      const std::optional<std::string>& subtitle,
                                                      std::string_view developerName, std::int64_t limit,
                                                      bool excludeBrand,
                                                      const StopWords& stopWords = StopWords::shipped());

    // The phrases of a stored competitor's name and latest subtitle in the market; none when
    // the app is not stored. Throws the database's error.
    std::vector<std::string> extractKeywords(AppID competitorId, std::string_view country) const;

    // Reads each of the competitor's first `budget` phrases in the market (today's stored read
    // when there is one) and sends a row per phrase, in phrase order. A failing step leaves its
    // part of the row absent; ending the stream stops the job, and a phrase whose search the
    // stop cut short sends no row.
    JobStream<CompetitorKeywordRow> analyze(AppID competitorId, AppID ownAppId, std::string country,
                                            std::int64_t budget) const;

    // Compares every stored app's current title and subtitle in the market with its latest
    // snapshot, stores today's snapshot and returns the changes, in the apps' order, each app's
    // title before its subtitle. At most `subtitleLookupLimit` App Store pages are read. Throws
    // the database's error when the apps cannot be read, and CancellationError when its task is
    // stopped; every other failure only skips.
    std::vector<MetadataChange> refreshMetadata(const std::string& country, std::int64_t subtitleLookupLimit) const;

private:
    void runAnalysis(AppID competitorId, AppID ownAppId, const std::string& country, std::int64_t budget,
                     const JobStream<CompetitorKeywordRow>::Yield& yield) const;

    AppDatabase database_;
    HTTPClient client_;
    KeywordReadService keywordReadService_;
    std::shared_ptr<const NowProvider> now_;
    SourceEndpoints endpoints_;
    AppRepository apps_;
};

}
