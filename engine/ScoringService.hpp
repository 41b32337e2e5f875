#pragma once

// Turns a search read into the keyword's score of the day (popularity with its source and cap,
// difficulty with its factors and flags, the formula version) and an insight for every app
// that tracks the keyword in the market.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AutocompleteService.hpp"
#include "models/AppKeywordInsight.hpp"
#include "models/Clock.hpp"
#include "models/KeywordScore.hpp"
#include "models/RankedSearch.hpp"
#include "scoring/Landing.hpp"
#include "scoring/PopularityEstimator.hpp"
#include "store/AppDatabase.hpp"
#include "store/AppRepository.hpp"
#include "store/AppleTopTermRepository.hpp"
#include "store/InsightRepository.hpp"
#include "store/KeywordRepository.hpp"
#include "store/ScoreRepository.hpp"
#include "store/SearchReadRepository.hpp"
#include "store/TrackingRepository.hpp"

namespace kestravo {

class ScoringService {
public:
    // The conversion from taps to downloads of the insights' download model.
    static constexpr double kConversion = 0.05;

    ScoringService(AppDatabase database, AutocompleteService autocomplete, PopularityEstimator estimator,
                   std::shared_ptr<const NowProvider> now, LandingParameters landingParams);

    // Scores the read under `day` and stores the score and the tracking apps' insights. A
    // failing lookup leaves its value absent, a failing store is skipped; only a cancellation
    // throws (CancellationError), and a score cut short by it is not stored.
    KeywordScore scoreRead(const RankedSearch& read, std::int64_t keywordId, std::string_view term,
                           std::string_view marketKey, std::string_view day) const;

    // The difficulty formula, "-e", the estimator weights' version, "-h1".
    std::string formulaVersion() const;

    static constexpr std::size_t kRescoreBatch = 500;

    // Re-scores every stored read whose day has no score of the current formula version; the
    // number re-scored. The reads come `batch` at a time, each batch in one read and its scores in
    // one write, and the thread yields between batches. Throws only CancellationError, when its
    // task is stopped.
    std::int64_t rescoreOutdated(std::size_t batch = kRescoreBatch) const;

    // Gives each app tracking the keyword in the market that has no insight of `day` one from
    // the read and the day's stored score, as the scoring of that read would have; nothing when
    // no score of the day is stored. Failures only skip; a cancellation throws.
    void completeInsights(const RankedSearch& read, std::int64_t keywordId, std::string_view marketKey,
                          std::string_view day) const;

    // One tracking app's insight; none when the app is not stored or cannot be read. Stores
    // nothing.
    std::optional<AppKeywordInsight> insight(AppID appId, std::int64_t keywordId, std::string_view term,
                                             std::string_view marketKey, std::string_view day, const RankedSearch& read,
                                             std::int64_t difficulty, std::optional<std::int64_t> popularity,
                                             bool isBrand) const;

    const AppDatabase& database() const { return database_; }

private:
    // A score and the tracking apps' insights, not stored yet.
    struct Scored {
        KeywordScore score;
        std::vector<AppKeywordInsight> insights;
    };
    Scored evaluate(const RankedSearch& read, std::int64_t keywordId, std::string_view term,
                    std::string_view marketKey, std::string_view day) const;

    // What Apple's figures of the market's active week say about the term.
    struct AppleEvidence {
        std::optional<std::int64_t> popularity;
        bool capping = false;
        std::optional<std::int64_t> genreMinimum;
        std::optional<std::int64_t> overallMinimum;
    };
    AppleEvidence appleEvidence(const RankedSearch& read, std::string_view term, std::string_view marketKey) const;

    AppDatabase database_;
    AutocompleteService autocomplete_;
    PopularityEstimator estimator_;
    std::shared_ptr<const NowProvider> now_;
    ScoreRepository scores_;
    SearchReadRepository reads_;
    AppleTopTermRepository appleTopTerms_;
    AppRepository apps_;
    TrackingRepository tracking_;
    InsightRepository insights_;
    LandingParameters landingParams_;
};

}
