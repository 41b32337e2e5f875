/*
 * Declares the full record of a store app, which Competitor::fromApp later narrows to a summary.
 * Optional members keep "not known" apart from a real value such as 0 or an empty string, while
 * the plain numbers start at zero and cannot show that they were left unset.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "models/AppID.hpp"
#include "models/Clock.hpp"
#include "models/Json.hpp"
#include "models/StoreMarket.hpp"
#include "models/ValueEquality.hpp"

namespace kestravo {

// An App Store app as the whole system knows it. The type derives, checks and clamps nothing.
struct StoreApp {
    AppID id;
    std::string name;
    std::string developerName;
    std::int64_t developerId = 0;
    std::optional<std::string> iconURL;
    std::optional<std::int64_t> primaryGenreId;
    std::optional<std::string> primaryGenreName;
    std::optional<Date> releaseDate;
    std::optional<Date> currentVersionReleaseDate;
    std::optional<std::string> version;
    std::int64_t ratingCount = 0;
    double averageRating = 0;
    double price = 0;
    std::optional<std::string> subtitle;
    std::optional<StorePlatform> platform;
    std::optional<std::string> appDescription; // assigned after construction by makers that have it
    // Has three states: a stored false is not the same as no value, so test for presence before
    // reading it.
    std::optional<bool> isTemporary;
    std::optional<std::int64_t> folderId;

    Json toJson() const;
    static StoreApp fromJson(const Json& json);

    // A hand-kept list of references, valid while the app lives. A member left out here goes
    // unseen by whatever compares apps through this tuple.
    auto fields() const {
        return std::tie(id, name, developerName, developerId, iconURL, primaryGenreId, primaryGenreName, releaseDate,
                        currentVersionReleaseDate, version, ratingCount, averageRating, price, subtitle, platform,
                        appDescription, isTemporary, folderId);
    }
    KESTRAVO_VALUE_EQUALITY(StoreApp)
};

}
