#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "models/AppID.hpp"
#include "models/Json.hpp"
#include "models/ValueEquality.hpp"

namespace kestravo {

// What one storefront reported for one app on one day.
struct RatingSnapshot {
    AppID appId;
    std::string country;
    std::string day;
    std::int64_t ratingCount = 0;
    double averageRating = 0;

    Json toJson() const;
    static RatingSnapshot fromJson(const Json& json);

    auto fields() const { return std::tie(appId, country, day, ratingCount, averageRating); }
    KESTRAVO_VALUE_EQUALITY(RatingSnapshot)
};

// One storefront's line of the ratings overview.
struct CountryRatings {
    std::string country;
    std::int64_t ratingCount = 0;
    double averageRating = 0;
    std::optional<std::int64_t> change;

    auto fields() const { return std::tie(country, ratingCount, averageRating, change); }
    KESTRAVO_VALUE_EQUALITY(CountryRatings)
};

// One day of the ratings history.
struct RatingsPoint {
    std::string day;
    std::int64_t ratingCount = 0;
    double averageRating = 0;

    auto fields() const { return std::tie(day, ratingCount, averageRating); }
    KESTRAVO_VALUE_EQUALITY(RatingsPoint)
};

// The ratings overview of one app.
struct RatingsSummary {
    std::int64_t totalRatings = 0;
    std::optional<std::int64_t> totalChange;
    double averageRating = 0;
    std::vector<CountryRatings> countries;
    std::vector<RatingsPoint> history;
    std::optional<std::string> lastUpdate;

    // The summary of an app without any snapshot.
    static const RatingsSummary& empty();

    auto fields() const { return std::tie(totalRatings, totalChange, averageRating, countries, history, lastUpdate); }
    KESTRAVO_VALUE_EQUALITY(RatingsSummary)
};

}
