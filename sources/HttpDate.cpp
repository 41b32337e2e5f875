/*
 * Reads one fixed date format from left to right with a cursor, giving up at the first part that
 * does not fit, then checks the ranges and builds the instant in UTC.
 */
#include "sources/HttpDate.hpp"

#include <array>

#include "models/TextCursor.hpp"

namespace kestravo {
namespace {

constexpr std::array<std::string_view, 7> kWeekdays{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

} // namespace

std::optional<Date> parseHttpDate(std::string_view text) {
    TextCursor r(text);
    // The weekday must be a known name but is not compared with the date.
    if (!r.word(kWeekdays) || !r.take(", ")) return std::nullopt;
    const auto day = r.digits(1, 2);
    if (!day || !r.take(" ")) return std::nullopt;
    const auto month = r.word(kMonths);
    if (!month || !r.take(" ")) return std::nullopt;
    const auto year = r.digits(4, 4);
    if (!year || !r.take(" ")) return std::nullopt;
    const auto hour = r.digits(2, 2);
    if (!hour || !r.take(":")) return std::nullopt;
    const auto minute = r.digits(2, 2);
    if (!minute || !r.take(":")) return std::nullopt;
    const auto second = r.digits(2, 2);
    if (!second || !r.take(" ") || !(r.take("GMT") || r.take("UTC")) || !r.atEnd()) return std::nullopt;
    // A leap second, written as 60, is refused too.
    if (*hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
    // word gives the position in the table, from 0 for "Jan", while chrono months start at 1.
    const std::chrono::year_month_day date{std::chrono::year(*year), std::chrono::month(*month + 1),
                                           std::chrono::day(*day)};
    // Refuses days the month does not have, such as 30 Feb.
    if (!date.ok()) return std::nullopt;
    return Date(std::chrono::sys_days(date)) + std::chrono::hours(*hour) + std::chrono::minutes(*minute) +
           std::chrono::seconds(*second);
}

}
