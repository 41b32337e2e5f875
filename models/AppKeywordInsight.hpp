/*
 * Defines a keyword insight as a plain value, with the two enums it uses and the words for their
 * values. The word tables, the JSON conversion and the field tuple each repeat the enumerators or
 * fields by hand, so an addition has to be made in each of them.
 */
#pragma once

#include <cstdint>
#include <string>
#include <tuple>

#include "models/AppID.hpp"
#include "models/EnumWords.hpp"
#include "models/Json.hpp"
#include "models/ValueEquality.hpp"

namespace kestravo {

// Whether an expected rank was seen in the day's read or predicted by the landing model.
enum class RankSource { observed, modeled };

template <> struct EnumWords<RankSource> {
    // The count is written out: raising it without adding a pair leaves an entry with an empty
    // word, and adding a pair without raising it does not compile.
    static constexpr std::array<std::pair<RankSource, std::string_view>, 2> words{
        {{RankSource::observed, "observed"}, {RankSource::modeled, "modeled"}}};
};

enum class OpportunityClassification { sweetSpot, goodTarget, supporting, skip, brand };

template <> struct EnumWords<OpportunityClassification> {
    static constexpr std::array<std::pair<OpportunityClassification, std::string_view>, 5> words{
        {{OpportunityClassification::sweetSpot, "sweetSpot"},
         {OpportunityClassification::goodTarget, "goodTarget"},
         {OpportunityClassification::supporting, "supporting"},
         {OpportunityClassification::skip, "skip"},
         {OpportunityClassification::brand, "brand"}}};
};

std::string_view label(OpportunityClassification classification);
OpportunityClassification classify(std::int64_t opportunity, bool isBrand);

// The scoring service's verdict on one keyword for one own app in one market on one day.
struct AppKeywordInsight {
    // The order of the fields matters, since fromJson initialises them by position.
    AppID appId;
    std::int64_t keywordId = 0;
    std::string country;
    std::string day;
    std::int64_t expectedRank = 0;
    RankSource rankSource = RankSource::modeled;
    double downloadsLow = 0;
    double downloadsHigh = 0;
    // The score that classify divides at 30, 50 and 70. It is stored beside the classification,
    // and nothing in the struct keeps the two in step.
    std::int64_t opportunity = 0;
    OpportunityClassification classification = OpportunityClassification::skip;

    // "<appId>-<keywordId>-<country>-<day>"; never parsed back.
    std::string id() const;

    Json toJson() const;
    static AppKeywordInsight fromJson(const Json& json);

    // The tuple holds references, so it must not outlive the insight.
    auto fields() const {
        return std::tie(appId, keywordId, country, day, expectedRank, rankSource, downloadsLow, downloadsHigh,
                        opportunity, classification);
    }
    KESTRAVO_VALUE_EQUALITY(AppKeywordInsight)
};

}
