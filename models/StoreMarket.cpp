/*
 * Converts a country and platform pair to and from its text key and its JSON form, and gives the
 * words other code needs for a platform. Reading a key accepts any text and falls back to iPhone,
 * while reading JSON throws on an unknown platform word. Equality and hash both work on the
 * canonical Unicode form of the country, and must keep doing so together.
 */
#include "models/StoreMarket.hpp"

#include <algorithm>

#include "models/Text.hpp"

namespace kestravo {

std::string_view label(StorePlatform platform) {
    switch (platform) {
        case StorePlatform::iphone: return "iPhone";
        case StorePlatform::ipad: return "iPad";
        case StorePlatform::mac: return "Mac";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "iPhone";
}

std::string_view systemImage(StorePlatform platform) {
    switch (platform) {
        case StorePlatform::iphone: return "iphone";
        case StorePlatform::ipad: return "ipad";
        case StorePlatform::mac: return "macbook";
    }
    return "iphone";
}

std::string_view itunesEntity(StorePlatform platform) {
    switch (platform) {
        case StorePlatform::iphone: return "software";
        case StorePlatform::ipad: return "iPadSoftware";
        case StorePlatform::mac: return "macSoftware";
    }
    return "software";
}

bool hasApplePopularity(StorePlatform platform) { return platform != StorePlatform::mac; }

StorePlatform inferPlatform(const std::optional<std::string>& kind,
                            const std::optional<std::vector<std::string>>& supportedDevices) {
    // The kind outranks the device list.
    if (kind && *kind == "mac-software") return StorePlatform::mac;
    // std::all_of is true for an empty range, so without this line an empty list would come out as
    // iPad.
    if (!supportedDevices || supportedDevices->empty()) return StorePlatform::iphone;
    const bool allIpad = std::all_of(supportedDevices->begin(), supportedDevices->end(), [](const std::string& device) {
        return text::lowercase(device).starts_with("ipad");
    });
    // One device of another family is enough for iPhone: "iPadAir" with "iPhone5s" gives iphone.
    return allIpad ? StorePlatform::ipad : StorePlatform::iphone;
}

StoreMarket::StoreMarket(std::string_view country, StorePlatform platform)
    : country(text::lowercase(country)), platform(platform) {}

namespace {

// Splits a lower-cased key at its first "~" that ends a non-empty piece.
std::pair<std::string_view, std::string_view> splitKey(std::string_view key) {
    std::size_t begin = 0;
    while (begin < key.size() && key[begin] == '~') ++begin;
    const auto split = key.find('~', begin);
    // An empty key, or one made only of tildes, is kept whole as the country.
    if (begin == key.size()) return {key, {}};
    if (split == std::string_view::npos) return {key.substr(begin), {}};
    // "~us~mac" gives "us" and "mac"; "us~ipad~x" gives the suffix "ipad~x", which matches no
    // platform.
    return {key.substr(begin, split - begin), key.substr(split + 1)};
}

} // namespace

StoreMarket StoreMarket::fromKey(std::string_view key) {
    // The two views below point into this string, so it must live until the country has been
    // copied out.
    const std::string lowered = text::lowercase(key);
    const auto [country, suffix] = splitKey(lowered);
    auto platform = StorePlatform::iphone;
    if (suffix == "ipad") platform = StorePlatform::ipad;
    if (suffix == "mac") platform = StorePlatform::mac;
    StoreMarket market("", platform);
    market.country = std::string(country);
    return market;
}

std::string StoreMarket::countryOfKey(std::string_view key) { return fromKey(key).country; }

std::string StoreMarket::key() const {
    // fromKey reads a missing suffix as iPhone, which is what lets this short form round-trip.
    if (platform == StorePlatform::iphone) return country;
    return country + "~" + std::string(toString(platform));
}

Json StoreMarket::toJson() const { return Json{{"country", country}, {"platform", toString(platform)}}; }

StoreMarket StoreMarket::fromJson(const Json& json) {
    const auto platformWord = json::toString(json::required(json, "platform"));
    const auto platform = fromString<StorePlatform>(platformWord);
    if (!platform) throw DecodingError("Cannot initialize StorePlatform from invalid value " + platformWord);
    StoreMarket market("", *platform);
    market.country = json::toString(json::required(json, "country"));
    return market;
}

bool operator==(const StoreMarket& a, const StoreMarket& b) {
    return a.platform == b.platform && text::canonicallyEqual(a.country, b.country);
}

} // namespace kestravo

std::size_t std::hash<kestravo::StoreMarket>::operator()(const kestravo::StoreMarket& market) const noexcept {
    // Hashing the NFC form gives equal hashes to countries that operator== treats as equal though
    // their bytes differ.
    const auto countryHash = std::hash<std::string>{}(kestravo::text::nfc(market.country));
    const auto platformHash = std::hash<std::string_view>{}(kestravo::toString(market.platform));
    return countryHash ^ (platformHash + 0x9e3779b97f4a7c15ULL + (countryHash << 6) + (countryHash >> 2));
}
