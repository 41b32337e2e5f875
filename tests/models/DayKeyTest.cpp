/*
 * Checks the conversion between points in time and day texts in UTC, including loose spellings,
 * dates past the end of a month, and day arithmetic.
 */
#include <gtest/gtest.h>

#include "models/DayKey.hpp"

using namespace kestravo;
using namespace std::chrono;

namespace {
Date utc(int y, unsigned m, unsigned d, int hh = 0, int mm = 0, int ss = 0) {
    return Date(sys_days(year(y) / month(m) / day(d)) + hours(hh) + minutes(mm) + seconds(ss));
}
}

TEST(DayKey, FromUsesTheUtcDay) {
    EXPECT_EQ(DayKey::from(utc(2024, 3, 7, 23, 59, 59)), "2024-03-07");
    EXPECT_EQ(DayKey::from(utc(2024, 3, 8)), "2024-03-08");
    // Years are padded to four digits but not cut to them.
    EXPECT_EQ(DayKey::from(utc(987, 3, 5)), "0987-03-05");
    EXPECT_EQ(DayKey::from(utc(12345, 1, 2)), "12345-01-02");
}

TEST(DayKey, DateReadsLenientForms) {
    const auto expected = utc(2024, 3, 7);
    // The rows fit one rule: split at dashes, drop pieces that are not numbers, and require
    // exactly three to remain.
    for (const char* text :
         {"2024-03-07", "2024-3-7", "+2024-03-07", "2024--03-07", "-2024-03-07", "2024-03-07-", "2024-03-07-x"}) {
        EXPECT_EQ(DayKey::date(text), expected) << text;
    }
    for (const char* text : {"2024-03", "2024-03-07-01", "2024/03/07", "2024-03-07T10:00", " 2024-03-07", "",
                             "yesterday", "99999999999999999999-01-01"}) {
        EXPECT_EQ(DayKey::date(text), std::nullopt) << text;
    }
    // Out-of-range parts roll over: February 2024 has 29 days, so day 30 is March 1, and month 0
    // is the December before.
    EXPECT_EQ(DayKey::date("2024-02-30"), utc(2024, 3, 1));
    EXPECT_EQ(DayKey::date("2024-13-01"), utc(2025, 1, 1));
    EXPECT_EQ(DayKey::date("2024-00-01"), utc(2023, 12, 1));
}

TEST(DayKey, AddingDays) {
    EXPECT_EQ(DayKey::adding(1, "2024-02-28"), "2024-02-29");
    EXPECT_EQ(DayKey::adding(-7, "2024-03-03"), "2024-02-25");
    EXPECT_EQ(DayKey::adding(0, "2024-3-7"), "2024-03-07");
    EXPECT_EQ(DayKey::adding(3, "yesterday"), std::nullopt);
    // A shift that leaves the range gives nothing instead of overflowing.
    EXPECT_EQ(DayKey::adding(INT64_MAX, "2024-01-01"), std::nullopt);
}
