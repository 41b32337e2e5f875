#pragma once

// How hard it is to rank for a term in a storefront: 1 ... 100 from seven weighted factors
// of one search read, with flags that explain caps and floors.

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "models/Clock.hpp"
#include "models/EnumWords.hpp"
#include "models/Json.hpp"
#include "models/RankedSearch.hpp"

namespace kestravo {

enum class DifficultyFactor {
    ratingVolume,
    dominantPlayers,
    reviewVelocity,
    ratingQuality,
    marketAge,
    publisherDiversity,
    titleRelevance
};

template <> struct EnumWords<DifficultyFactor> {
    static constexpr std::array<std::pair<DifficultyFactor, std::string_view>, 7> words{
        {{DifficultyFactor::ratingVolume, "ratingVolume"},
         {DifficultyFactor::dominantPlayers, "dominantPlayers"},
         {DifficultyFactor::reviewVelocity, "reviewVelocity"},
         {DifficultyFactor::ratingQuality, "ratingQuality"},
         {DifficultyFactor::marketAge, "marketAge"},
         {DifficultyFactor::publisherDiversity, "publisherDiversity"},
         {DifficultyFactor::titleRelevance, "titleRelevance"}}};
};

enum class DifficultyFlag { smallResultSet, weakLeader, backfill, brand, noResults };

template <> struct EnumWords<DifficultyFlag> {
    static constexpr std::array<std::pair<DifficultyFlag, std::string_view>, 5> words{
        {{DifficultyFlag::smallResultSet, "smallResultSet"},
         {DifficultyFlag::weakLeader, "weakLeader"},
         {DifficultyFlag::backfill, "backfill"},
         {DifficultyFlag::brand, "brand"},
         {DifficultyFlag::noResults, "noResults"}}};
};

enum class DifficultyBand { veryEasy, easy, medium, hard, veryHard, extreme };

template <> struct EnumWords<DifficultyBand> {
    static constexpr std::array<std::pair<DifficultyBand, std::string_view>, 6> words{
        {{DifficultyBand::veryEasy, "veryEasy"},
         {DifficultyBand::easy, "easy"},
         {DifficultyBand::medium, "medium"},
         {DifficultyBand::hard, "hard"},
         {DifficultyBand::veryHard, "veryHard"},
         {DifficultyBand::extreme, "extreme"}}};
};

std::string_view label(DifficultyFlag flag);
std::string_view label(DifficultyBand band);
DifficultyBand difficultyBand(std::int64_t score);

struct DifficultyWeights {
    std::map<DifficultyFactor, double> weights;

    static const DifficultyWeights& standard();
    double weight(DifficultyFactor factor) const; // 0 when absent
    double total() const;
    friend bool operator==(const DifficultyWeights&, const DifficultyWeights&) = default;
};

struct DifficultyResult {
    std::int64_t score = 1;
    std::map<DifficultyFactor, double> subScores; // all seven with competitors, else none
    std::set<DifficultyFlag> flags;
    DifficultyBand band = DifficultyBand::veryEasy;

    // The sub-scores code as a flat list alternating factor word and number.
    Json toJson() const;
    static DifficultyResult fromJson(const Json& json);
    friend bool operator==(const DifficultyResult&, const DifficultyResult&) = default;
};

namespace DifficultyCalculator {

// Any change of a formula, weight or threshold here needs a new revision: stored scores are
// recomputed only when this text differs.
inline constexpr std::string_view kFormulaVersion = "d1-c1";

DifficultyResult compute(const std::vector<Competitor>& competitors, std::string_view term, std::int64_t resultCount,
                         Date now);

}
}
