#pragma once

// One phrase of a competitor analysis: where the competitor and the own app rank for it, and
// the phrase's latest popularity and difficulty in the market.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <tuple>

#include "engine/research/ValueHash.hpp"
#include "models/ValueEquality.hpp"

namespace kestravo {

struct CompetitorKeywordRow {
    std::string term; // lower case, as the phrase candidates give it
    std::optional<std::int64_t> competitorRank;
    std::optional<std::int64_t> ownRank;
    std::optional<std::int64_t> popularity;
    std::optional<std::int64_t> difficulty;

    // The competitor is in the top 10 and the own app is not in the top 20.
    bool isGap() const { return competitorRank && *competitorRank <= 10 && (!ownRank || *ownRank > 20); }

    // Sort keys that put absent ranks and difficulties last and an absent popularity first.
    std::int64_t theirRankSortKey() const { return competitorRank.value_or(kAbsentLast); }
    std::int64_t ownRankSortKey() const { return ownRank.value_or(kAbsentLast); }
    std::int64_t popularitySortKey() const { return popularity.value_or(-1); }
    std::int64_t difficultySortKey() const { return difficulty.value_or(kAbsentLast); }

    auto fields() const { return std::tie(term, competitorRank, ownRank, popularity, difficulty); }
    KESTRAVO_VALUE_EQUALITY(CompetitorKeywordRow)

private:
    static constexpr std::int64_t kAbsentLast = std::numeric_limits<std::int64_t>::max();
};

}

KESTRAVO_VALUE_HASH(kestravo::CompetitorKeywordRow)
