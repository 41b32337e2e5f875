/*
 * Checks the shipped list of storefronts and the decoder that reads it. Lookups go by country code
 * or market key against the shipped data, while the decoder is also given small texts built here,
 * so its refusals can be tested without touching that data. The remaining tests build countries by
 * hand for the request header and the JSON form.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "models/CountryCatalog.hpp"

using namespace kestravo;

TEST(CountryCatalog, FindsByCodeOrMarketKey) {
    const auto us = CountryCatalog::country("us");
    // The lines below read through the optional, so an absent entry has to end the test here.
    ASSERT_TRUE(us);
    EXPECT_EQ(us->storefrontId, 143441);
    EXPECT_EQ(us->market, 1.0);
    EXPECT_TRUE(us->appleAds);
    // The key is lowered and cut at the tilde, so US~MAC finds the same entry as us.
    for (const char* code : {"US", "us~ipad", "US~MAC"}) EXPECT_EQ(CountryCatalog::country(code), us) << code;
    EXPECT_EQ(CountryCatalog::us(), *us);
    EXPECT_EQ(CountryCatalog::country(""), std::nullopt);
    EXPECT_EQ(CountryCatalog::country("zz"), std::nullopt);
    EXPECT_EQ(CountryCatalog::country("de")->storefrontId, 143443);
}

TEST(CountryCatalog, ShipsEveryStorefrontOnce) {
    const auto& all = CountryCatalog::all();
    EXPECT_EQ(all.size(), 175u);
    EXPECT_EQ(all.front().code, "ae"); // the resource's order
    EXPECT_FALSE(CountryCatalog::marketNote().empty());
    // Each entry must be what its own code finds; a second entry with the same code but other
    // values would fail here.
    for (const auto& country : all) EXPECT_EQ(CountryCatalog::country(country.code), country);
}

TEST(CountryCatalog, StoreFrontHeaders) {
    // The made-up negative number shows that the header is built from the field: -42 gives
    // -42-1,13 for the Mac.
    const Country country{"xx", -42, "X", false, 1.0};
    EXPECT_EQ(country.storeFrontHeader(StorePlatform::mac), "-42-1,13");
    EXPECT_EQ(country.storeFrontHeader(StorePlatform::ipad), "-42-1,29");
    EXPECT_EQ(country.storeFrontHeader(StorePlatform::iphone), country.storeFrontHeader());
}

TEST(CountryCatalog, RefusesAnInvalidResource) {
    const auto withCountries = [](const std::string& countries) {
        return R"({"market_note":"n","countries":[)" + countries + "]}";
    };
    const std::string us = R"({"code":"us","storefrontId":143441,"name":"United States","appleAds":true,"market":1})";
    // The first entry is valid in most rows, so the second causes the refusal: a missing field, a
    // fractional or quoted number, or a repeated code. The others have a capital code, no market
    // note, or no object at all.
    const std::string bad[] = {
        withCountries(us + R"(,{"code":"de","storefrontId":143443,"name":"Germany","appleAds":true})"),
        withCountries(us + R"(,{"code":"de","storefrontId":143443,"name":"Germany","market":0.2})"),
        withCountries(us + R"(,{"code":"de","storefrontId":1.5,"name":"Germany","appleAds":true,"market":0.2})"),
        withCountries(us + R"(,{"code":"de","storefrontId":"1","name":"Germany","appleAds":true,"market":0.2})"),
        withCountries(us + "," + us),
        withCountries(R"({"code":"US","storefrontId":143441,"name":"United States","appleAds":true,"market":1})"),
        R"({"countries":[)" + us + "]}",
        "[]",
        "",
    };
    for (const auto& text : bad) EXPECT_THROW(CountryCatalog::decode(text), DecodingError) << text;
    // An unknown field is ignored, so the data may gain fields without breaking this decoder.
    const auto good = CountryCatalog::decode(withCountries(
        us + R"(,{"code":"de","storefrontId":143443,"name":"Germany","appleAds":false,"market":0.2,"extra":1})"));
    // The size is asserted first because the next line indexes the second entry.
    ASSERT_EQ(good.countries.size(), 2u);
    EXPECT_EQ(good.countries[1], (Country{"de", 143443, "Germany", false, 0.2}));
    EXPECT_EQ(good.marketNote, "n");
}

TEST(Country, JsonRoundTrip) {
    const Country country{"de", 143443, "Germany", true, 0.1586};
    EXPECT_EQ(Country::fromJson(country.toJson()), country);
    // JSON has no form for NaN, so writing it must throw instead of producing a value that cannot
    // be read back.
    const Country notANumber{"x", 1, "X", false, std::nan("")};
    EXPECT_THROW(notANumber.toJson(), EncodingError);
}
