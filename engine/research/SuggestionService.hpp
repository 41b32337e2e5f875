#pragma once

// Keywords an app does not track yet in a market, gathered from the reads it already ranks in,
// the names of the apps leading its tracked searches, its own title and subtitle and the
// store's hints, then weighed by the app's opportunity.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/KeywordReadService.hpp"
#include "engine/ScoringService.hpp"
#include "engine/research/SuggestionRow.hpp"
#include "models/AppID.hpp"
#include "models/Clock.hpp"
#include "sources/AppSearching.hpp"
#include "store/AppDatabase.hpp"
#include "store/AppRepository.hpp"
#include "store/InsightRepository.hpp"
#include "store/KeywordRepository.hpp"
#include "store/ScoreRepository.hpp"
#include "store/SearchReadRepository.hpp"
#include "store/TrackingRepository.hpp"

namespace kestravo {

class SuggestionService {
public:
    static constexpr std::size_t kMaxRows = 50;

    // Without a scoring service only candidates with a stored insight can be suggested;
    // without hints there are no autocomplete candidates.
    SuggestionService(AppDatabase database, KeywordReadService keywordReadService,
                      std::optional<ScoringService> scoring, std::shared_ptr<const HintsProviding> hints,
                      std::shared_ptr<const NowProvider> now);

    // At most 50 rows, highest opportunity first, then most popular. At most `budget` fresh
    // reads are started for candidates without a stored score, and every candidate gets a
    // keyword row. Every failing step only skips what it concerns; throws only
    // CancellationError, when its task is stopped.
    std::vector<SuggestionRow> suggestions(AppID appId, const std::string& marketKey, std::int64_t budget) const;

private:
    class Candidates;
    void fromStoredReads(AppID appId, const std::string& marketKey, Candidates& candidates) const;
    void fromLeadingApps(AppID appId, const std::string& marketKey, Candidates& candidates) const;
    std::vector<std::string> fromOwnMetadata(AppID appId, const std::string& marketKey, Candidates& candidates) const;
    void fromHints(const std::vector<std::string>& singleWords, const std::string& marketKey,
                   Candidates& candidates) const;
    std::vector<SuggestionRow> weigh(AppID appId, const std::string& marketKey, std::int64_t budget,
                                     const Candidates& candidates) const;

    AppDatabase database_;
    KeywordReadService keywordReadService_;
    std::optional<ScoringService> scoring_;
    std::shared_ptr<const HintsProviding> hints_;
    std::shared_ptr<const NowProvider> now_;
    AppRepository apps_;
    KeywordRepository keywords_;
    SearchReadRepository reads_;
    ScoreRepository scores_;
    InsightRepository insights_;
    TrackingRepository tracking_;
};

}
