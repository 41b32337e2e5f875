/*
 * Pins how a store market, a country paired with a device platform, is read and written as a
 * compact key and as JSON. Keys are read leniently: case is folded and an unknown platform falls
 * back to iphone. Raw platform names and JSON are matched strictly instead, so a misspelling gives
 * no value or throws. The choice of platform from a kind and a device list is checked as well.
 */
#include <gtest/gtest.h>

#include "models/StoreMarket.hpp"

using namespace kestravo;

TEST(StoreMarket, ParsesKeys) {
    struct Row {
        const char* key;
        const char* country;
        StorePlatform platform;
    };
    // A leading tilde does not make an empty country: "~ipad" is the country "ipad" on the default
    // platform. Anything after the separator that is not exactly a platform name, such as "~ipad"
    // in "us~~ipad" or "ipad~x", also gives iphone. Spaces are kept, as " us" shows.
    const Row rows[] = {
        {"us", "us", StorePlatform::iphone},        {"us~ipad", "us", StorePlatform::ipad},
        {"us~mac", "us", StorePlatform::mac},       {"US~IPAD", "us", StorePlatform::ipad},
        {"us~iphone", "us", StorePlatform::iphone}, {"us~tv", "us", StorePlatform::iphone},
        {"us~", "us", StorePlatform::iphone},       {"us~~ipad", "us", StorePlatform::iphone},
        {"us~ipad~x", "us", StorePlatform::iphone}, {"~ipad", "ipad", StorePlatform::iphone},
        {"~~mac", "mac", StorePlatform::iphone},    {"", "", StorePlatform::iphone},
        {"~", "~", StorePlatform::iphone},          {" us~ipad", " us", StorePlatform::ipad},
        {"us~iPad", "us", StorePlatform::ipad},
    };
    for (const auto& row : rows) {
        const auto market = StoreMarket::fromKey(row.key);
        EXPECT_EQ(market.country, row.country) << row.key;
        EXPECT_EQ(market.platform, row.platform) << row.key;
    }
}

TEST(StoreMarket, BuildsKeys) {
    EXPECT_EQ(StoreMarket::fromKey("US~IPAD").key(), "us~ipad");
    // The default platform is left out of the key, so "us" and "us~iphone" both end up as "us".
    EXPECT_EQ(StoreMarket::fromKey("us~iphone").key(), "us");
    EXPECT_EQ(StoreMarket("DE", StorePlatform::mac).key(), "de~mac");
    EXPECT_EQ(StoreMarket::countryOfKey("GB~mac"), "gb");
}

TEST(StorePlatform, InfersFromKindAndDevices) {
    using Devices = std::optional<std::vector<std::string>>;
    // The kind "mac-software" wins over the devices, but only in this exact case; "Mac-Software"
    // is ignored and the devices decide. A list gives ipad when its names all start with "ipad" in
    // any case, so one iPhone among them is enough for iphone.
    EXPECT_EQ(inferPlatform("mac-software", Devices{{"iPhone15"}}), StorePlatform::mac);
    EXPECT_EQ(inferPlatform("Mac-Software", Devices{{"iPadPro"}}), StorePlatform::ipad);
    EXPECT_EQ(inferPlatform("software", Devices{{"iPadPro", "IPADAIR"}}), StorePlatform::ipad);
    EXPECT_EQ(inferPlatform("software", Devices{{"iPadPro", "iPhone15"}}), StorePlatform::iphone);
    // An empty list must not pass as "all iPads"; it gives the same default as no list.
    EXPECT_EQ(inferPlatform(std::nullopt, Devices{std::vector<std::string>{}}), StorePlatform::iphone);
    EXPECT_EQ(inferPlatform(std::nullopt, std::nullopt), StorePlatform::iphone);
}

TEST(StorePlatform, RawValuesAreExact) {
    EXPECT_EQ(fromString<StorePlatform>("ipad"), StorePlatform::ipad);
    EXPECT_EQ(fromString<StorePlatform>("iPhone"), std::nullopt);
    EXPECT_EQ(itunesEntity(StorePlatform::mac), "macSoftware");
    EXPECT_FALSE(hasApplePopularity(StorePlatform::mac));
    EXPECT_EQ(toString(StorePlatform::ipad), "ipad");
    EXPECT_EQ(allCases<StorePlatform>().size(), 3u);
}

// Unlike fromKey, fromJson leaves "US" in capitals and rejects the platform "iPad" instead of
// folding its case.
TEST(StoreMarket, JsonKeepsTheCountryAsWritten) {
    const auto market = StoreMarket::fromJson(json::parse(R"({"country":"US","platform":"ipad"})"));
    EXPECT_EQ(market.country, "US");
    EXPECT_EQ(json::dump(StoreMarket("us", StorePlatform::mac).toJson()), R"({"country":"us","platform":"mac"})");
    EXPECT_THROW(StoreMarket::fromJson(json::parse(R"({"country":"us","platform":"iPad"})")), DecodingError);
}
