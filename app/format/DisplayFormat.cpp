/*
 * Turns market keys and counts into short labels. StoreMarket parses the key; its country gives
 * both the flag, by shifting letters into the regional indicators, and the catalog name, and its
 * platform gives the suffix. Counts are scaled down by their size and written without the locale.
 */
#include "app/format/DisplayFormat.hpp"

#include <array>
#include <charconv>

#include "models/CountryCatalog.hpp"
#include "models/StoreMarket.hpp"
#include "models/Text.hpp"

namespace kestravo {

namespace {

constexpr char32_t kIndicatorOffset = 0x1F1A5;
// Compared before the addition, so that no sum passes U+10FFFF. An example of the shift: "U",
// U+0055, lands on U+1F1FA.
constexpr char32_t kLargestShiftable = 0x10FFFF - kIndicatorOffset;

std::string_view platformSuffix(StorePlatform platform) {
    switch (platform) {
        case StorePlatform::iphone: return "";
        case StorePlatform::ipad: return " \u00b7 iPad App Store";
        case StorePlatform::mac: return " \u00b7 Mac App Store";
    }
    return "";
}

// Fixed-point without a locale: the program's locale (set by Qt from the environment) must not
// turn the full stop into a comma.
std::string fixed(double value, int decimals) {
    // Large enough for compactCount: the greatest int64 in millions takes 15 characters. to_chars
    // writes no terminator, so result.ptr marks the end.
    std::array<char, 64> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
    return std::string(buffer.data(), result.ptr);
}

}

std::u32string regionalIndicatorScalars(std::string_view text) {
    std::u32string scalars;
    for (const char32_t scalar : text::codePoints(text)) {
        if (scalar <= kLargestShiftable) scalars.push_back(scalar + kIndicatorOffset);
    }
    return scalars;
}

std::string flagEmoji(std::string_view marketKey) {
    const std::string country = text::uppercase(StoreMarket::fromKey(marketKey).country);
    return text::fromCodePoints(regionalIndicatorScalars(country));
}

std::string storefrontLabel(std::string_view marketKey) {
    const StoreMarket market = StoreMarket::fromKey(marketKey);
    const auto country = CountryCatalog::country(market.country);
    const std::string name = country ? country->name : text::uppercase(market.country);
    return flagEmoji(marketKey) + " " + name + std::string(platformSuffix(market.platform));
}

std::string compactCount(std::int64_t count) {
    // Negative counts leave here too, unscaled. Further down, 1,250 is a tie and reads 1.2K, and
    // 12,500 reads 12K.
    if (count < 1000) return std::to_string(count);
    if (count < 10000) return fixed(static_cast<double>(count) / 1000, 1) + "K";
    if (count < 1000000) return fixed(static_cast<double>(count) / 1000, 0) + "K";
    return fixed(static_cast<double>(count) / 1000000, 1) + "M";
}

}
