/*
 * Converts time points to and from the text stored in the database, in UTC with milliseconds.
 * formatTime writes one fixed form, while parseTime also takes a bare date, a "T" separator,
 * missing seconds and a zone. The parser moves a single cursor from left to right, so its checks
 * must stay in the order of the text. Anything finer than a millisecond is lost on the way
 * through.
 */
#include "store/sql/TimeText.hpp"

#include <cstdio>

#include "models/Json.hpp"
#include "models/TextCursor.hpp"

namespace kestravo::sql {
namespace {

using namespace std::chrono;

std::optional<int> part(TextCursor& reader, int count, int low, int high) {
    const auto value = reader.digits(count);
    if (!value || *value < low || *value > high) return std::nullopt;
    return value;
}

// Milliseconds of the fraction after ".", digits past the third dropped.
std::optional<int> fraction(TextCursor& reader) {
    if (!reader.peekDigit()) return std::nullopt;
    int millis = 0;
    int scale = 100;
    while (reader.peekDigit()) {
        const int digit = *reader.digits(1);
        millis += digit * scale;
        // The scale runs 100, 10, 1 and then 0, so ".5" gives 500 and ".1239" gives 123, and a
        // long fraction cannot overflow.
        scale /= 10;
    }
    return millis;
}

// Offset east of UTC in minutes, or none when what follows is no zone.
std::optional<int> zone(TextCursor& reader) {
    if (reader.take('Z')) return 0;
    int sign = 0;
    if (reader.take('+'))
        sign = 1;
    else if (reader.take('-'))
        sign = -1;
    else
        return std::nullopt;
    const auto hours = part(reader, 2, 0, 23);
    if (!hours || !reader.take(':')) return std::nullopt;
    const auto minutes = part(reader, 2, 0, 59);
    if (!minutes) return std::nullopt;
    // The sign covers hours and minutes together: "-05:30" gives -330.
    return sign * (*hours * 60 + *minutes);
}

} // namespace

std::string formatTime(Date date) {
    // Rounds down, not toward zero, so times before 1970 keep a clock part that is not negative:
    // half a millisecond before 1970 becomes 1969-12-31 23:59:59.999.
    const auto millis = floor<milliseconds>(date);
    const auto day = floor<days>(millis);
    const year_month_day ymd(day);
    // Four-digit years give every text the same width, so that sorting the texts sorts the times.
    // parseTime expects the dash right after them.
    if (ymd.year() < year(0) || ymd.year() > year(9999)) {
        throw EncodingError("The time point of year " + std::to_string(static_cast<int>(ymd.year())) +
                            " cannot be stored: the stored form holds the years 0000 to 9999");
    }
    const hh_mm_ss clock(millis - day);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02lld:%02lld:%02lld.%03lld", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<long long>(clock.hours().count()), static_cast<long long>(clock.minutes().count()),
                  static_cast<long long>(clock.seconds().count()), static_cast<long long>(clock.subseconds().count()));
    return text;
}

std::optional<Date> parseTime(std::string_view text) {
    // The length is tested first so that text[4] exists.
    if (text.size() < 5 || text[4] != '-') return std::nullopt;
    TextCursor reader(text);
    const auto y = reader.digits(4);
    if (!y || !reader.take('-')) return std::nullopt;
    const auto m = part(reader, 2, 1, 12);
    if (!m || !reader.take('-')) return std::nullopt;
    const auto d = part(reader, 2, 1, 31);
    if (!d) return std::nullopt;
    const year_month_day ymd{year(*y), month(static_cast<unsigned>(*m)), day(static_cast<unsigned>(*d))};
    // The day was only held to 1 to 31; this refuses dates the calendar lacks, such as 2023-02-29.
    if (!ymd.ok()) return std::nullopt;
    Date result = time_point_cast<microseconds>(sys_days(ymd));
    // A date alone means midnight UTC.
    if (reader.atEnd()) return result;

    if (!reader.take(' ') && !reader.take('T')) return std::nullopt;
    const auto hour = part(reader, 2, 0, 23);
    if (!hour || !reader.take(':')) return std::nullopt;
    const auto minute = part(reader, 2, 0, 59);
    if (!minute) return std::nullopt;
    int second = 0;
    int millis = 0;
    // Seconds may be missing, but a fraction is accepted only after them.
    if (reader.take(':')) {
        const auto s = part(reader, 2, 0, 59);
        if (!s) return std::nullopt;
        second = *s;
        if (reader.take('.')) {
            const auto f = fraction(reader);
            if (!f) return std::nullopt;
            millis = *f;
        }
    }
    int offsetMinutes = 0;
    // Without a zone the time counts as UTC; anything left over after a zone makes the whole text
    // invalid.
    if (!reader.atEnd()) {
        const auto z = zone(reader);
        if (!z || !reader.atEnd()) return std::nullopt;
        offsetMinutes = *z;
    }
    // An offset east of UTC is subtracted, and the minutes may go negative: "2024-05-01
    // 01:30+02:00" adds 1 hour and 30 - 120 = -90 minutes, which gives 23:30 UTC on April 30.
    result += hours(*hour) + minutes(*minute - offsetMinutes) + seconds(second) + milliseconds(millis);
    return result;
}

}
