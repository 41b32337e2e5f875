#include "app/format/RelativeTime.hpp"

#include <unicode/reldatefmt.h>
#include <unicode/unistr.h>

#include <chrono>
#include <cmath>

namespace kestravo {

namespace {

struct UnitStep {
    double seconds;
    URelativeDateTimeUnit unit;
};

// From the largest unit down; a difference takes the first unit it holds at least once.
constexpr UnitStep kSteps[] = {
    {365 * 86400.0, UDAT_REL_UNIT_YEAR}, {30 * 86400.0, UDAT_REL_UNIT_MONTH}, {7 * 86400.0, UDAT_REL_UNIT_WEEK},
    {86400.0, UDAT_REL_UNIT_DAY},        {3600.0, UDAT_REL_UNIT_HOUR},        {60.0, UDAT_REL_UNIT_MINUTE},
};

}

std::string relativeTimeText(Date then, Date now, const std::string& locale) {
    const double seconds = std::chrono::duration<double>(then - now).count();
    URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
    double count = std::trunc(seconds);
    for (const auto& step : kSteps) {
        if (std::abs(seconds) >= step.seconds) {
            unit = step.unit;
            count = std::trunc(seconds / step.seconds);
            break;
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale where = locale.empty() ? icu::Locale::getDefault() : icu::Locale(locale.c_str());
    icu::RelativeDateTimeFormatter formatter(where, nullptr, UDAT_STYLE_LONG, UDISPCTX_CAPITALIZATION_NONE, status);
    icu::UnicodeString text;
    // The named form ("yesterday", "now") where the language has one, else the number.
    formatter.format(count == 0 ? 0.0 : count, unit, text, status);
    if (U_FAILURE(status)) return {};
    std::string result;
    text.toUTF8String(result);
    return result;
}

}
