/*
 * Names Apple's genre codes for display and converts weekly term records to and from JSON. A genre
 * is only its text, so reading accepts codes outside the known list and isKnown tells them apart.
 * One table feeds both the list and that test; a second holds the names that cannot be derived
 * from the code.
 */
#include "models/AppleTopTerm.hpp"

#include <algorithm>
#include <string_view>

#include "models/Text.hpp"

namespace kestravo {

// Each text must match its entry in kCodes, which is written separately: a genre added only here
// would be missing from all() and unknown to isKnown().
const AppleAdsGenre AppleAdsGenre::business{"BUSINESS"};
const AppleAdsGenre AppleAdsGenre::education{"EDUCATION"};
const AppleAdsGenre AppleAdsGenre::entertainment{"ENTERTAINMENT"};
const AppleAdsGenre AppleAdsGenre::finance{"FINANCE"};
const AppleAdsGenre AppleAdsGenre::foodDrink{"FOOD_DRINK"};
const AppleAdsGenre AppleAdsGenre::games{"GAMES"};
const AppleAdsGenre AppleAdsGenre::healthFitness{"HEALTH_FITNESS"};
const AppleAdsGenre AppleAdsGenre::lifestyle{"LIFESTYLE"};
const AppleAdsGenre AppleAdsGenre::newPublication{"NEW_PUBLICATION"};
const AppleAdsGenre AppleAdsGenre::photoVideo{"PHOTO_VIDEO"};
const AppleAdsGenre AppleAdsGenre::productivityUtilities{"PRODUCTIVITY_UTILITIES"};
const AppleAdsGenre AppleAdsGenre::shopping{"SHOPPING"};
const AppleAdsGenre AppleAdsGenre::socialNetworking{"SOCIAL_NETWORKING"};
const AppleAdsGenre AppleAdsGenre::sports{"SPORTS"};
const AppleAdsGenre AppleAdsGenre::travel{"TRAVEL"};

namespace {
// Kept in ascending order by hand, since all() copies it as it stands and nothing sorts it later.
constexpr std::string_view kCodes[] = {"BUSINESS",
                                       "EDUCATION",
                                       "ENTERTAINMENT",
                                       "FINANCE",
                                       "FOOD_DRINK",
                                       "GAMES",
                                       "HEALTH_FITNESS",
                                       "LIFESTYLE",
                                       "NEW_PUBLICATION",
                                       "PHOTO_VIDEO",
                                       "PRODUCTIVITY_UTILITIES",
                                       "SHOPPING",
                                       "SOCIAL_NETWORKING",
                                       "SPORTS",
                                       "TRAVEL"};

// Names that changing the case of the code cannot give. A code of several words left out of here
// would keep its underscore on display.
constexpr std::pair<std::string_view, std::string_view> kFixedNames[] = {
    {"FOOD_DRINK", "Food & Drink"},
    {"HEALTH_FITNESS", "Health & Fitness"},
    {"NEW_PUBLICATION", "News"},
    {"PHOTO_VIDEO", "Photo & Video"},
    {"PRODUCTIVITY_UTILITIES", "Productivity & Utilities"},
    {"SOCIAL_NETWORKING", "Social Networking"}};
} // namespace

const std::vector<AppleAdsGenre>& AppleAdsGenre::all() {
    // Built once, from the constant table rather than the named genres, so it does not depend on
    // those having been initialised first.
    static const std::vector<AppleAdsGenre> genres = [] {
        std::vector<AppleAdsGenre> list;
        for (auto code : kCodes) list.push_back(AppleAdsGenre{std::string(code)});
        return list;
    }();
    return genres;
}

std::string AppleAdsGenre::displayName() const {
    for (const auto& [code, name] : kFixedNames) {
        if (rawValue == code) return std::string(name);
    }
    // Split by grapheme so that a first character of several bytes stays whole. GAMES gives "G"
    // and then "ames"; an unlisted FOO_BAR would give "Foo_bar".
    const auto characters = text::graphemes(rawValue);
    if (characters.empty()) return {};
    const auto first = characters.front();
    return std::string(first) + text::lowercase(std::string_view(rawValue).substr(first.size()));
}

// Compares exact bytes, so "games" in lower case is not known.
bool AppleAdsGenre::isKnown() const {
    return std::find(std::begin(kCodes), std::end(kCodes), rawValue) != std::end(kCodes);
}

AppleAdsGenre AppleAdsGenre::fromJson(const Json& json) { return AppleAdsGenre{json::toString(json)}; }

Json AppleTopTerm::toJson() const {
    Json json{{"country", country}, {"weekStart", json::date(weekStart)}, {"genre", genre.toJson()},
              {"term", term},       {"rankInGenre", rankInGenre},         {"sp1to100", sp1to100}};
    json::writeOptional(json, "spInGenre", spInGenre);
    json::writeOptional(json, "sp1to5", sp1to5);
    return json;
}

// The values fill the members by position, so they must follow the order of declaration: swapping
// rankInGenre and sp1to100, both 64-bit integers, would still compile.
AppleTopTerm AppleTopTerm::fromJson(const Json& json) {
    using json::required;
    return {json::toString(required(json, "country")),
            json::toDate(required(json, "weekStart")),
            AppleAdsGenre::fromJson(required(json, "genre")),
            json::toString(required(json, "term")),
            json::toInt64(required(json, "rankInGenre")),
            json::toInt64(required(json, "sp1to100")),
            json::readOptional<std::int64_t>(json, "spInGenre", json::toInt64),
            json::readOptional<std::int64_t>(json, "sp1to5", json::toInt64)};
}

}
