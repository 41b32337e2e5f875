/*
 * Moves a day's rating snapshot to JSON and back, and supplies the shared empty ratings summary.
 */
#include "models/Ratings.hpp"

namespace kestravo {

Json RatingSnapshot::toJson() const {
    return Json{{"appId", appId.toJson()},
                {"country", country},
                {"day", day},
                {"ratingCount", ratingCount},
                {"averageRating", json::number(averageRating)}};
}

RatingSnapshot RatingSnapshot::fromJson(const Json& json) {
    using json::required;
    return {AppID::fromJson(required(json, "appId")), json::toString(required(json, "country")),
            json::toString(required(json, "day")), json::toInt64(required(json, "ratingCount")),
            json::toDouble(required(json, "averageRating"))};
}

const RatingsSummary& RatingsSummary::empty() {
    // Built once on the first call and kept until the program ends, so callers may hold the
    // returned reference.
    static const RatingsSummary summary{};
    return summary;
}

}
