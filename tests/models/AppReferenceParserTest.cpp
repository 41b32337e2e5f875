/*
 * Feeds store addresses, bare numbers and id texts to one parser and compares the app id and,
 * where the address names one, the country.
 */
#include <gtest/gtest.h>

#include "models/AppReferenceParser.hpp"

using namespace kestravo;

TEST(AppReferenceParser, Parses) {
    struct Row {
        const char* text;
        std::optional<std::int64_t> id;
        std::optional<std::string> country;
    };
    const std::optional<std::string> none;
    // Five digits are too few and six are enough, as paid123456 shows: its id wins over the later
    // one although it sits inside a word. Leading zeros count towards the length, so id0000123
    // reads as 123. The country is two letters, lowered, and usa gives none. A number too large
    // for 64 bits refuses the whole text, even when a usable one follows.
    const Row rows[] = {
        {"https://apps.apple.com/us/app/some-name/id1234567", 1234567, "us"},
        {"https://apps.apple.com/GB/app/some-name/id1234567", 1234567, "gb"},
        {"https://apps.apple.com/app/id1234567", 1234567, none},
        {"https://itunes.apple.com/de/app/id1234567", 1234567, "de"},
        {"https://apps.apple.com/usa/app/id1234567", 1234567, none},
        {"https://apps.apple.com/us?l=en id1234567", 1234567, none},
        {"id1234567 https://apps.apple.com/us", 1234567, "us"},
        {"https://APPS.APPLE.COM/fr/app/x/id1234567?mt=8", 1234567, "fr"},
        {"https://beta.apps.apple.com/jp/app/id1234567", 1234567, "jp"},
        {"https://apps.apple.com/us/app/paid123456/id1234567", 123456, "us"},
        {"1234567", 1234567, none},
        {"  \n1234567\t ", 1234567, none},
        {"ID1234567", 1234567, none},
        {"Id1234567", 1234567, none},
        {"id0000123", 123, none},
        {"id9223372036854775807", INT64_MAX, none},
        {"12345", std::nullopt, none},
        {"id12345", std::nullopt, none},
        {"9id1234567", std::nullopt, none},
        {"1234567a", std::nullopt, none},
        {"id12345678901234567890", std::nullopt, none},
        {"id12345678901234567890 1234567", std::nullopt, none},
        {"-1234567", std::nullopt, none},
        {"id\u0661\u0662\u0663\u0664\u0665\u0666", std::nullopt, none}, // Arabic-Indic digits match \d but do not read
        {"", std::nullopt, none},
        {" \n ", std::nullopt, none},
        {"\xff\xfe id1234567", 1234567, none},
    };
    for (const auto& row : rows) {
        const auto parsed = AppReferenceParser::parse(row.text);
        if (!row.id) {
            EXPECT_EQ(parsed, std::nullopt) << row.text;
            // A refused text has no country to compare.
            continue;
        }
        // This must stop the test, since the next lines read through the optional.
        ASSERT_TRUE(parsed) << row.text;
        EXPECT_EQ(parsed->appId.rawValue, *row.id) << row.text;
        EXPECT_EQ(parsed->country, row.country) << row.text;
    }
}
