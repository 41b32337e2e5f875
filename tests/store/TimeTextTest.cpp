/*
 * Pins the text in which times are stored: what formatTime writes, what parseTime accepts, and how
 * the two fit together. Writing cuts a time to the millisecond, so a round trip is compared with
 * the cut value and not the original. Comparing two texts must order them as their times. Text in
 * no accepted form reads as nullopt, while a year outside four digits throws on writing.
 */
#include <gtest/gtest.h>

#include "models/Json.hpp"
#include "store/sql/TimeText.hpp"

namespace kestravo::sql {
namespace {

using namespace std::chrono;

Date utc(int y, unsigned m, unsigned d, int h = 0, int mi = 0, int s = 0, int micros = 0) {
    return time_point_cast<microseconds>(sys_days(year(y) / month(m) / day(d))) + hours(h) + minutes(mi) + seconds(s) +
           microseconds(micros);
}

TEST(TimeText, FormatsUtcWithMillisecondsCutNotRounded) {
    EXPECT_EQ(formatTime(utc(2025, 3, 7, 14, 5, 9, 42'000)), "2025-03-07 14:05:09.042");
    // 999'600 microseconds would round up to 1000 ms and carry into the next second; cut, they
    // stay .999.
    EXPECT_EQ(formatTime(utc(2025, 3, 7, 12, 0, 0, 999'600)), "2025-03-07 12:00:00.999");
    EXPECT_EQ(formatTime(utc(2025, 3, 7, 12, 0, 0, 400)), "2025-03-07 12:00:00.000");
    EXPECT_EQ(formatTime(utc(987, 3, 5, 23, 59, 59, 999'999)), "0987-03-05 23:59:59.999");
}

TEST(TimeText, StoresOnlyTheFourDigitYearsItReadsBack) {
    for (const Date date : {utc(0, 1, 1), utc(9999, 12, 31, 23, 59, 59, 999'999)}) {
        EXPECT_EQ(parseTime(formatTime(date)), floor<milliseconds>(date)) << formatTime(date);
    }
    // Year 10000 needs a fifth digit, and one microsecond before 0000-01-01 already lies in year
    // -1.
    for (const Date date : {utc(10000, 1, 1), utc(-1, 12, 31, 23), utc(0, 1, 1) - microseconds(1)}) {
        EXPECT_THROW(formatTime(date), EncodingError);
    }
}

TEST(TimeText, WrittenTextReadsBackToTheMillisecond) {
    const Date date = utc(2024, 2, 29, 23, 59, 59, 123'456);
    EXPECT_EQ(parseTime(formatTime(date)), utc(2024, 2, 29, 23, 59, 59, 123'000));
}

TEST(TimeText, TextOrderIsTimeOrderAcrossMonthsAndYears) {
    const Date dates[] = {utc(2024, 12, 31, 23, 59, 59, 999'000), utc(2025, 1, 1), utc(2025, 1, 31, 9),
                          utc(2025, 2, 1)};
    for (std::size_t i = 1; i < std::size(dates); ++i) EXPECT_LT(formatTime(dates[i - 1]), formatTime(dates[i]));
}

struct ParseCase {
    const char* text;
    std::optional<Date> expected;
};

TEST(TimeText, ReadsTheAcceptedForms) {
    // Offsets are taken off to reach UTC: 10:20:30.5+02:00 is 08:20:30.5, and 00:10-01:30 is
    // 01:40. Fraction digits past the third are dropped.
    const ParseCase cases[] = {
        {"2025-03-07", utc(2025, 3, 7)},
        {"2025-03-07T10:20", utc(2025, 3, 7, 10, 20)},
        {"2025-03-07 10:20:30", utc(2025, 3, 7, 10, 20, 30)},
        {"2025-03-07 10:20:30.5+02:00", utc(2025, 3, 7, 8, 20, 30, 500'000)},
        {"2025-03-07 10:20:30.123999Z", utc(2025, 3, 7, 10, 20, 30, 123'000)},
        {"2025-03-07T00:10-01:30", utc(2025, 3, 7, 1, 40)},
        {"2025-03-07 10:20Z", utc(2025, 3, 7, 10, 20)},
        {"10:20", std::nullopt},
        {"07/03/2025", std::nullopt},
        {"2025-3-07", std::nullopt},
        {"2025-02-30", std::nullopt},
        {"2025-03-07 10", std::nullopt},
        {"2025-03-07 10:20:30.", std::nullopt},
        {"2025-03-07 10:20+0200", std::nullopt},
        {"2025-03-07 10:20 ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseTime(c.text), c.expected) << c.text;
}

} // namespace
} // namespace kestravo::sql
