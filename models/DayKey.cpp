/*
 * Converts between instants and day keys and moves a key by a number of days. Reading tries the
 * exact written form first and falls back to a lenient split on hyphens. The lenient path and the
 * shift count whole days in 128-bit integers and check the range only when they turn the result
 * back into an instant, so huge numbers in a key give none instead of overflowing.
 */
#include "models/DayKey.hpp"

#include <cstdio>
#include <vector>

#include "models/Integer.hpp"
#include "models/Text.hpp"

namespace kestravo::DayKey {
namespace {

__extension__ typedef __int128 Wide;
constexpr std::int64_t kMicrosPerDay = 86'400'000'000LL;

// Days since 1970-01-01 of a proleptic Gregorian date (month 1–12).
Wide daysFromCivil(Wide year, Wide month, Wide day) {
    // Years are counted from March, which puts the leap day last: January and February belong to
    // the year before. 1970-01-01 becomes year 1969, era 4, year 369 of the era and day 306, so
    // 584388 + 135080 - 719468 gives 0.
    year -= month <= 2;
    const Wide era = (year >= 0 ? year : year - 399) / 400;
    const Wide yearOfEra = year - era * 400;
    const Wide dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const Wide dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

std::optional<Date> dateFromDays(Wide days) {
    const Wide micros = days * kMicrosPerDay;
    if (micros > INT64_MAX || micros < INT64_MIN) return std::nullopt;
    return Date(std::chrono::microseconds(static_cast<std::int64_t>(micros)));
}

// Rounds toward minus infinity where plain division rounds toward zero: one microsecond before
// 1970 falls on day -1, not day 0.
Wide floorDiv(Wide a, Wide b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The form `from` writes ("2024-03-07") with a month of the year, read without splitting or wide
// arithmetic: a keyword table reads a day for every point of every row's trend.
std::optional<Date> writtenFormDate(std::string_view key) {
    if (key.size() != 10 || key[4] != '-' || key[7] != '-') return std::nullopt;
    int numbers[3] = {};
    const std::size_t starts[3] = {0, 5, 8};
    const std::size_t ends[3] = {4, 7, 10};
    for (std::size_t part = 0; part < 3; ++part) {
        for (std::size_t i = starts[part]; i < ends[part]; ++i) {
            if (key[i] < '0' || key[i] > '9') return std::nullopt;
            numbers[part] = numbers[part] * 10 + (key[i] - '0');
        }
    }
    // Other months are left to the lenient path in date(), which carries them into the
    // neighbouring years.
    if (numbers[1] < 1 || numbers[1] > 12) return std::nullopt;
    using namespace std::chrono;
    // Counting on from the first of the month lets the day run over: "2024-02-31" is 1 February
    // plus 30 days, 2 March. Day 00 is the last day of the month before.
    return Date(sys_days(year(numbers[0]) / month(unsigned(numbers[1])) / 1) + days(numbers[2] - 1));
}

} // namespace

// The inverse of daysFromCivil, with the same March-based years. 2024-03-07 is day 19789, or
// 739257 after the shift: era 5, day 8772 of the era, year 24, day 6 of that year, hence 7 March.
std::string from(Date date) {
    const Wide days = floorDiv(date.time_since_epoch().count(), kMicrosPerDay) + 719468;
    const Wide era = floorDiv(days, 146097);
    const Wide dayOfEra = days - era * 146097;
    const Wide yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const Wide dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const Wide shiftedMonth = (5 * dayOfYear + 2) / 153;
    const auto day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const auto month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    const auto year = static_cast<long long>(yearOfEra + era * 400 + (month <= 2));
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02d-%02d", year, month, day);
    return buffer;
}

std::optional<Date> date(std::string_view key) {
    if (const auto written = writtenFormDate(key)) return written;
    std::vector<std::int64_t> numbers;
    text::forEachPieceBetween(key, '-', [&](std::string_view piece) {
        // Pieces that are not integers are dropped, not refused, so only the count of numbers left
        // decides: "2024-3-7" reads, and so does "2024-x-3-7".
        if (const auto number = parseInteger(piece)) numbers.push_back(*number);
    });
    if (numbers.size() != 3) return std::nullopt;
    // Out-of-range months and days carry into the next year or month, as calendars do.
    const Wide monthIndex = static_cast<Wide>(numbers[1]) - 1;
    // "2024-14-1" has month index 13, which gives 2025 and month 2; month 0 gives December of the
    // year before.
    const Wide year = static_cast<Wide>(numbers[0]) + floorDiv(monthIndex, 12);
    const Wide month = monthIndex - floorDiv(monthIndex, 12) * 12 + 1;
    return dateFromDays(daysFromCivil(year, month, 1) + static_cast<Wide>(numbers[2]) - 1);
}

std::optional<std::string> adding(std::int64_t days, std::string_view key) {
    const auto start = date(key);
    if (!start) return std::nullopt;
    // Plain division is exact here, before 1970 too, because date() returns midnight.
    const auto result = dateFromDays(static_cast<Wide>(start->time_since_epoch().count() / kMicrosPerDay) + days);
    if (!result) return std::nullopt;
    return from(*result);
}

}
