/*
 * Checks that an id reads from a JSON integer or a string of digits and is written back as a bare
 * number.
 */
#include <gtest/gtest.h>

#include "models/AppID.hpp"

using namespace kestravo;

TEST(AppID, ReadsNumbersAndDigitStrings) {
    struct Row {
        const char* json;
        std::optional<std::int64_t> expected;
    };
    // Strings may have a sign and leading zeros, but no blanks or fraction. 9223372036854775808 is
    // one above the 64-bit maximum and is refused in both forms.
    const Row rows[] = {
        {"12345678", 12345678},
        {R"("12345678")", 12345678},
        {R"("+42")", 42},
        {R"("-7")", -7},
        {R"("0000123")", 123},
        {R"("")", std::nullopt},
        {R"(" 123")", std::nullopt},
        {R"("123 ")", std::nullopt},
        {R"("12a")", std::nullopt},
        {R"("1.0")", std::nullopt},
        {R"("9223372036854775808")", std::nullopt},
        {"9223372036854775808", std::nullopt},
        {"12.5", std::nullopt},
        {"true", std::nullopt},
        {"null", std::nullopt},
        {"{}", std::nullopt},
    };
    for (const auto& row : rows) {
        const auto value = json::parse(row.json);
        if (row.expected) {
            EXPECT_EQ(AppID::fromJson(value).rawValue, *row.expected) << row.json;
        } else {
            // The message is checked as well as the type, hence the explicit try; a missing
            // exception is recorded and the remaining rows still run.
            try {
                AppID::fromJson(value);
                ADD_FAILURE() << row.json;
            } catch (const DecodingError& error) {
                EXPECT_STREQ(error.what(), "AppID must be an integer or a numeric string");
            }
        }
    }
}

TEST(AppID, WritesABareNumber) {
    EXPECT_EQ(json::dump(AppID{-3}.toJson()), "-3");
    EXPECT_EQ(AppID{-3}.description(), "-3");
}
