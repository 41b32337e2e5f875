/*
 * Sorts opportunity scores into classes, words those classes for display, and converts insights to
 * and from JSON. Reading takes the stored classification as it stands and does not derive it again
 * from the score.
 */
#include "models/AppKeywordInsight.hpp"

#include "models/EnumJson.hpp"

namespace kestravo {

// Wording for people, unlike the enum's word table: "Sweet spot" here, "sweetSpot" there.
std::string_view label(OpportunityClassification classification) {
    switch (classification) {
        case OpportunityClassification::sweetSpot: return "Sweet spot";
        case OpportunityClassification::goodTarget: return "Good target";
        case OpportunityClassification::supporting: return "Supporting";
        case OpportunityClassification::skip: return "Skip";
        case OpportunityClassification::brand: return "Brand";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "Skip";
}

// Brand is tested first, so the score of a brand keyword plays no part. Each bound belongs to the
// higher class: 70 is a sweet spot, 69 a good target, 29 or less a skip.
OpportunityClassification classify(std::int64_t opportunity, bool isBrand) {
    if (isBrand) return OpportunityClassification::brand;
    if (opportunity >= 70) return OpportunityClassification::sweetSpot;
    if (opportunity >= 50) return OpportunityClassification::goodTarget;
    if (opportunity >= 30) return OpportunityClassification::supporting;
    return OpportunityClassification::skip;
}

std::string AppKeywordInsight::id() const {
    return appId.description() + "-" + std::to_string(keywordId) + "-" + country + "-" + day;
}

Json AppKeywordInsight::toJson() const {
    return Json{{"appId", appId.toJson()},
                {"keywordId", keywordId},
                {"country", country},
                {"day", day},
                {"expectedRank", expectedRank},
                {"rankSource", toString(rankSource)},
                {"downloadsLow", json::number(downloadsLow)},
                {"downloadsHigh", json::number(downloadsHigh)},
                {"opportunity", opportunity},
                {"classification", toString(classification)}};
}

AppKeywordInsight AppKeywordInsight::fromJson(const Json& json) {
    using namespace json;
    // The values fill the struct by position, so their order must follow the field declarations.
    // The parameter named json does not hide the namespace, because a name before "::" is looked
    // up only among namespaces and types.
    return {AppID::fromJson(required(json, "appId")),
            toInt64(required(json, "keywordId")),
            json::toString(required(json, "country")),
            json::toString(required(json, "day")),
            toInt64(required(json, "expectedRank")),
            toEnum<RankSource>(required(json, "rankSource"), "RankSource"),
            toDouble(required(json, "downloadsLow")),
            toDouble(required(json, "downloadsHigh")),
            toInt64(required(json, "opportunity")),
            toEnum<OpportunityClassification>(required(json, "classification"), "OpportunityClassification")};
}

}
