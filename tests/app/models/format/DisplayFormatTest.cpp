/*
 * Pins how storefront keys and counts are drawn as text: a flag from the country's letters, a
 * label of flag, name and platform, and a short count with a K or M. The tests are tables of input
 * and exact output. Only the locale test touches state outside itself, the process-wide numeric
 * locale, and it puts that back.
 */
#include "app/format/DisplayFormat.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace kestravo {
namespace {

TEST(DisplayFormat, FlagEmoji) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"us", "\U0001F1FA\U0001F1F8"},
        {"US~mac", "\U0001F1FA\U0001F1F8"}, // the platform is ignored, the country's case too
        {"gb~ipad", "\U0001F1EC\U0001F1E7"},
        {"", ""},
        {"abc", "\U0001F1E6\U0001F1E7\U0001F1E8"}, // any length
        {"1", "\U0001F1D6"}, // outside the indicators: drawn as no flag
    };
    for (const auto& [key, flag] : cases) EXPECT_EQ(flagEmoji(key), flag) << key;
}

// The shift is U+1F1E6 minus 'A', or 0x1F1A5. It takes U+F0E5A to 0x10FFFF, while U+F0E5B would
// become 0x110000, which is no code point and is left out.
TEST(DisplayFormat, RegionalIndicatorsStopAtTheLastScalar) {
    EXPECT_EQ(regionalIndicatorScalars("A"), std::u32string{U'\U0001F1E6'});
    // U+F0E5A is the highest scalar that still lands within U+10FFFF.
    EXPECT_EQ(regionalIndicatorScalars("\U000F0E5A\U000F0E5B"), std::u32string{U'\U0010FFFF'});
}

TEST(DisplayFormat, StorefrontLabel) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"us", "\U0001F1FA\U0001F1F8 United States"},
        {"us~ipad", "\U0001F1FA\U0001F1F8 United States \u00b7 iPad App Store"},
        {"GB~mac", "\U0001F1EC\U0001F1E7 United Kingdom \u00b7 Mac App Store"},
        {"zz~ipad", "\U0001F1FF\U0001F1FF ZZ \u00b7 iPad App Store"},
        {"", " "},
    };
    for (const auto& [key, label] : cases) EXPECT_EQ(storefrontLabel(key), label) << key;
}

TEST(DisplayFormat, CompactCount) {
    // The unit and the number of decimals are chosen before rounding, so 9999 gives "10.0K" and
    // 999999 gives "1000K". An exact tie goes to the even digit: 12500 gives "12K".
    const std::vector<std::pair<std::int64_t, std::string>> cases{
        {-5, "-5"},     {0, "0"},          {999, "999"},      {1000, "1.0K"},    {1234, "1.2K"},
        {1250, "1.2K"}, {1350, "1.4K"},    {9999, "10.0K"},   {10000, "10K"},    {12345, "12K"},
        {12500, "12K"}, {999999, "1000K"}, {1000000, "1.0M"}, {2450000, "2.5M"},
    };
    for (const auto& [count, text] : cases) EXPECT_EQ(compactCount(count), text) << count;
}

TEST(DisplayFormat, CompactCountKeepsTheFullStopUnderACommaLocale) {
    // Copied into a string because a later setlocale call may overwrite the buffer it returned.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8")) {
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    EXPECT_EQ(compactCount(1234), "1.2K");
    std::setlocale(LC_NUMERIC, previous.c_str());
}

}
}
