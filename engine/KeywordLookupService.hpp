#pragma once

// Evaluates a term in a market on demand: popularity, difficulty, number of results, the
// position of a chosen app and the top apps; from stored data alone, or by reading and scoring
// the term when stored data are incomplete.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/KeywordReadService.hpp"
#include "engine/ScoringService.hpp"
#include "models/AppID.hpp"
#include "models/Clock.hpp"
#include "models/KeywordScore.hpp"
#include "models/RankedSearch.hpp"
#include "models/ValueEquality.hpp"
#include "store/AppDatabase.hpp"

namespace kestravo {

struct KeywordEvaluation {
    static constexpr std::size_t kTopAppCount = 5;

    std::string term; // normalised
    std::int64_t keywordId = 0;
    std::optional<std::int64_t> popularity;
    std::optional<PopularitySource> popularitySource;
    std::optional<std::int64_t> difficulty;
    std::optional<std::int64_t> appsCount;
    std::optional<std::int64_t> position;
    std::vector<Competitor> topApps;

    // The evaluation of a read and its score (when there is one); the position is that of
    // `appId` in the read.
    static KeywordEvaluation of(std::string term, std::int64_t keywordId, const RankedSearch& read,
                                const std::optional<KeywordScore>& score, std::optional<AppID> appId);

    auto fields() const {
        return std::tie(term, keywordId, popularity, popularitySource, difficulty, appsCount, position, topApps);
    }
    KESTRAVO_VALUE_EQUALITY(KeywordEvaluation)
};

class KeywordLookupService {
public:
    KeywordLookupService(AppDatabase database, KeywordReadService keywordReadService, ScoringService scoring,
                         std::shared_ptr<const NowProvider> now);

    // From the latest stored read and score, without any request; none for an empty term, an
    // unknown keyword or a keyword without a read. Throws only CancellationError, when its
    // task is stopped.
    std::optional<KeywordEvaluation> storedEvaluation(std::string_view term, const std::string& marketKey,
                                                      std::optional<AppID> appId) const;

    // The stored evaluation when it has a score (unless forced); otherwise the term is read
    // (reusing today's read unless forced) and scored when no score is stored. None when the
    // term is empty or cannot be read. Throws only CancellationError, when its task is
    // stopped.
    std::optional<KeywordEvaluation> evaluate(std::string_view term, const std::string& marketKey,
                                              std::optional<AppID> appId, bool force) const;

private:
    AppDatabase database_;
    KeywordReadService keywordReadService_;
    ScoringService scoring_;
    std::shared_ptr<const NowProvider> now_;
};

}
