#pragma once

// What the research screens are shown for: the app, the tracked keyword and the market selected
// in the main window.

#include <cstdint>
#include <optional>
#include <string>

#include "models/AppID.hpp"
#include "models/StoreMarket.hpp"

namespace kestravo {

struct ResearchSelection {
    std::optional<AppID> appId;
    std::optional<std::int64_t> keywordId;
    // The storefront code of the selected market.
    std::string country = "us";
    // The selected app's platform.
    StorePlatform platform = StorePlatform::iphone;

    // The market key: the lower-cased code and the platform.
    std::string marketKey() const { return StoreMarket(country, platform).key(); }
    // The country part of the market key.
    std::string countryCode() const { return StoreMarket::countryOfKey(marketKey()); }
    // "7-42-us~ipad": the inspector reloads when this changes (-1 for what is not selected).
    std::string inspectorKey() const;
    // "us~ipad-7": the explorer searches again when this changes (0 without an app).
    std::string explorerKey() const;

    friend bool operator==(const ResearchSelection&, const ResearchSelection&) = default;
};

}
