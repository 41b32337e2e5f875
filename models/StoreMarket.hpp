#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/EnumWords.hpp"
#include "models/Json.hpp"

namespace kestravo {

enum class StorePlatform { iphone, ipad, mac };

template <> struct EnumWords<StorePlatform> {
    static constexpr std::array<std::pair<StorePlatform, std::string_view>, 3> words{
        {{StorePlatform::iphone, "iphone"}, {StorePlatform::ipad, "ipad"}, {StorePlatform::mac, "mac"}}};
};

std::string_view label(StorePlatform platform);
std::string_view systemImage(StorePlatform platform);
std::string_view itunesEntity(StorePlatform platform);
bool hasApplePopularity(StorePlatform platform);
// The platform of an app looked up in the store, from its kind and supported devices.
StorePlatform inferPlatform(const std::optional<std::string>& kind,
                            const std::optional<std::vector<std::string>>& supportedDevices);

// A storefront as tracked: a country together with a platform.
struct StoreMarket {
    std::string country;
    StorePlatform platform = StorePlatform::iphone;

    // Lower-cases the country; validates nothing else.
    StoreMarket(std::string_view country, StorePlatform platform);
    // Parses a market key; every text gives a market.
    static StoreMarket fromKey(std::string_view key);
    // The country part that fromKey reads from a key.
    static std::string countryOfKey(std::string_view key);

    // "us", "us~ipad", "us~mac".
    std::string key() const;

    Json toJson() const;
    // Takes the country as written, without lower-casing it.
    static StoreMarket fromJson(const Json& json);

    friend bool operator==(const StoreMarket& a, const StoreMarket& b);
};

}

template <> struct std::hash<kestravo::StoreMarket> {
    std::size_t operator()(const kestravo::StoreMarket& market) const noexcept;
};
