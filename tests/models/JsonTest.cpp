/*
 * Checks how strictly JSON numbers and texts are read. Integers must be exact whatever their
 * spelling, a text must hold one value and nothing more, and dates are limited to the years 1 to
 * 9999. Local helpers turn a decoding error into an empty optional, so accepted and refused inputs
 * can share one table.
 */
#include <gtest/gtest.h>

#include "models/AppID.hpp"
#include "models/Json.hpp"

namespace kestravo {
namespace {

std::optional<std::int64_t> integerOf(const std::string& number) {
    try {
        return json::toInt64(json::parse("[" + number + "]").at(0));
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

TEST(JsonIntegers, OnlyNumbersThatAreExactlyA64BitIntegerRead) {
    // The value counts, not the spelling: -92233720368547758.08e2 is exactly the minimum.
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so reading through one would give
    // a neighbour. A zero stays zero under a huge exponent, while 1 with a huge negative exponent
    // is tiny but not zero and is refused.
    const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
        {"0", 0},
        {"-0", 0},
        {"-0.0e5", 0},
        {"42", 42},
        {"42.0", 42},
        {"4.2e1", 42},
        {"4200e-2", 42},
        {"1E3", 1000},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"-9223372036854775808.000", INT64_MIN},
        {"-92233720368547758.08e2", INT64_MIN},
        {"9007199254740993.0", 9007199254740993},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"-9223372036854775808.5", std::nullopt},
        {"18446744073709551616", std::nullopt},
        {"100000000000000000000000", std::nullopt},
        {"1e19", std::nullopt},
        {"-1e19", std::nullopt},
        {"1e999999999999999999999", std::nullopt},
        {"0e999999999999999999999", 0},
        {"1e-999999999999999999999", std::nullopt},
        {"12.5", std::nullopt},
        {"1.0000000000000000001", std::nullopt},
        {"9007199254740993.5", std::nullopt},
    };
    for (const auto& [number, expected] : cases) EXPECT_EQ(integerOf(number), expected) << number;
}

TEST(JsonText, TheWholeTextIsOneValue) {
    EXPECT_EQ(json::parse("[1] \n\t\r"), Json::array({1}));
    // The lengths are given because a string built from a plain literal would end at the first
    // NUL, and the bytes after it would go untested.
    for (const std::string text : {std::string("[1]\0garbage", 11), std::string("[1]\0", 4), std::string("[1] x"),
                                   std::string("[1][2]"), std::string("\0[1]", 4), std::string("[\"a\0\"]", 6)}) {
        EXPECT_THROW(json::parse(text), DecodingError) << ::testing::PrintToString(text);
    }
}

TEST(JsonIntegers, AnAppIdBeyondTheRangeIsRefused) {
    for (const char* number : {"-9223372036854775809", "1e19", "9223372036854775808.0"}) {
        EXPECT_THROW(AppID::fromJson(json::parse(number)), DecodingError) << number;
    }
}

TEST(JsonIntegers, OtherNumbersKeepTheirValue) {
    const auto value = json::parse(R"([4.5, 1e19, -9223372036854775809, 4.0])");
    EXPECT_EQ(json::toDouble(value[0]), 4.5);
    EXPECT_EQ(json::toDouble(value[1]), 1e19);
    // As a double this integer rounds to -2^63, the nearest value.
    EXPECT_EQ(json::toDouble(value[2]), -9223372036854775808.0);
    EXPECT_EQ(json::toDouble(value[3]), 4.0);
}

TEST(JsonDates, OnlyTheFourDigitYearsRead) {
    const auto dateOf = [](const std::string& number) -> std::optional<Date> {
        try {
            return json::toDate(json::parse(number));
        } catch (const DecodingError&) {
            return std::nullopt;
        }
    };
    // Dates count seconds from 2001-01-01, which is 978307200 in Unix time, so 0.5 lands half a
    // second after it.
    EXPECT_EQ(dateOf("0.5"), dateFromUnixSeconds(978'307'200.5));
    EXPECT_EQ(dateOf("-63113904000"), kEarliestDate); // 0001-01-01
    EXPECT_EQ(dateOf("252423993599"), dateFromUnixSeconds(253'402'300'799)); // 9999-12-31 23:59:59
    // Written below the limit, 252423993599.99999 is still refused: doubles there lie about
    // 0.00003 apart, so it rounds to 252423993600, the first second of year 10000.
    for (const char* number : {"-63113904000.001", "252423993600", "252423993599.99999", "1e13", "-1e13", "9.3e18",
                               "-9.3e18", "1e300", "-1e300", "1.7976931348623157e308"}) {
        EXPECT_EQ(dateOf(number), std::nullopt) << number;
    }
}

} // namespace
} // namespace kestravo
