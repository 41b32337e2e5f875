/*
 * Holds the value types for a keyword's score and for a term's showing in search hints, along with
 * the words that stand for a popularity source. Both structs are plain aggregates: members can be
 * set freely and nothing checks them against each other. A new member has to be added by hand to
 * toJson, fromJson and fields() to be stored and compared.
 */
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "models/EnumWords.hpp"
#include "models/Json.hpp"
#include "models/ValueEquality.hpp"

namespace kestravo {

// Which figure a score's popularity is.
enum class PopularitySource { estimated, estimatedCapped, apple };

// The array size is fixed by hand: a new source needs a larger size and its own entry, since an
// entry beyond the size does not compile.
template <> struct EnumWords<PopularitySource> {
    static constexpr std::array<std::pair<PopularitySource, std::string_view>, 3> words{
        {{PopularitySource::estimated, "estimated"},
         {PopularitySource::estimatedCapped, "estimatedCapped"},
         {PopularitySource::apple, "apple"}}};
};

// "Estimated", "Estimated (capped)", "Apple Ads".
std::string_view label(PopularitySource source);

// The daily verdict on one keyword in one market.
struct KeywordScore {
    std::int64_t keywordId = 0;
    std::string country;
    std::string day;
    // Empty means there is no figure, which stays distinct from a popularity of 0.
    std::optional<std::int64_t> popularity;
    PopularitySource popSource = PopularitySource::estimated;
    std::optional<std::int64_t> popInternal;
    std::optional<std::int64_t> popApple;
    std::optional<std::int64_t> popCap;
    std::int64_t difficulty = 0;
    // Ordered by factor name, so a walk over it does not depend on the order of insertion.
    std::map<std::string, double> difficultySubScores;
    std::vector<std::string> flags;
    std::string formulaVersion;

    Json toJson() const;
    static KeywordScore fromJson(const Json& json);

    // The tuple holds references to the members, so it must not outlive the score.
    auto fields() const {
        return std::tie(keywordId, country, day, popularity, popSource, popInternal, popApple, popCap, difficulty,
                        difficultySubScores, flags, formulaVersion);
    }
    KESTRAVO_VALUE_EQUALITY(KeywordScore)
};

// How a term shows up in the App Store's search hints in one market.
struct AutocompleteObservation {
    // fromJson fills these members by position, so reordering them means reordering its list too.
    bool found = false;
    std::optional<std::int64_t> prefixLength;
    std::int64_t termLength = 0;
    std::optional<std::int64_t> slot;
    std::optional<std::int64_t> priority;

    Json toJson() const;
    static AutocompleteObservation fromJson(const Json& json);

    auto fields() const { return std::tie(found, prefixLength, termLength, slot, priority); }
    KESTRAVO_VALUE_EQUALITY(AutocompleteObservation)
};

}
