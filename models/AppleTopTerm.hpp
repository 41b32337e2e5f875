#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "models/Clock.hpp"
#include "models/Json.hpp"
#include "models/ValueEquality.hpp"

namespace kestravo {

// One of Apple's genre codes for search-term popularity. Any text is a genre; fifteen are known.
struct AppleAdsGenre {
    std::string rawValue;

    static const AppleAdsGenre business, education, entertainment, finance, foodDrink, games, healthFitness, lifestyle,
        newPublication, photoVideo, productivityUtilities, shopping, socialNetworking, sports, travel;
    // The fifteen known genres, ascending by code.
    static const std::vector<AppleAdsGenre>& all();

    std::string displayName() const;
    bool isKnown() const;

    Json toJson() const { return rawValue; }
    static AppleAdsGenre fromJson(const Json& json);

    friend bool operator==(const AppleAdsGenre& a, const AppleAdsGenre& b) {
        return equality::same(a.rawValue, b.rawValue);
    }
};

// One of Apple's weekly top search terms with its popularity figures.
struct AppleTopTerm {
    std::string country;
    Date weekStart;
    AppleAdsGenre genre;
    std::string term;
    std::int64_t rankInGenre = 0;
    std::int64_t sp1to100 = 0;
    std::optional<std::int64_t> spInGenre;
    std::optional<std::int64_t> sp1to5;

    Json toJson() const;
    static AppleTopTerm fromJson(const Json& json);

    auto fields() const { return std::tie(country, weekStart, genre, term, rankInGenre, sp1to100, spInGenre, sp1to5); }
    KESTRAVO_VALUE_EQUALITY(AppleTopTerm)
};

}
