/*
 * Turns rating figures and collection states into the screen's wording. The public functions keep
 * no state and take the values they need, and shared helpers keep the change texts alike and the
 * history table and its spoken description in the same number format. Missing values are settled
 * here as well, as an empty optional, a dash or a fallback text, depending on the function.
 */
#include "app/ratings/RatingsText.hpp"

#include <cmath>
#include <cstdlib>

#include "app/format/DisplayFormat.hpp"
#include "app/format/HistoryText.hpp"
#include "models/CountryCatalog.hpp"

namespace kestravo::RatingsText {

namespace {

// The arrow carries the sign, so the digits are made from the absolute value: -1250 with plain
// digits gives "↓1250" and up = false. The caller's function decides on grouping.
std::optional<Change> change(std::optional<std::int64_t> value, const auto& digits) {
    if (!value || *value == 0) return std::nullopt;
    const auto size = static_cast<qlonglong>(std::llabs(*value));
    return Change{(*value > 0 ? QStringLiteral(u"\u2191") : QStringLiteral(u"\u2193")) + digits(size), *value > 0};
}

}

std::optional<Change> groupedChange(std::optional<std::int64_t> value, const QLocale& locale) {
    return change(value, [&](qlonglong size) { return locale.toString(size); });
}

std::optional<Change> plainChange(std::optional<std::int64_t> value) {
    return change(value, [](qlonglong size) { return QString::number(size); });
}

QString twoDecimals(double value, const QLocale& locale) { return locale.toString(value, 'f', 2); }

QString averageTile(double average, const QLocale& locale) {
    // An average of 0 stands for no ratings, not for a score, hence the dash.
    return average > 0 ? twoDecimals(average, locale) : QStringLiteral(u"\u2014");
}

// The flag is made from the code itself, so it doesn't depend on the catalogue entry.
QString countryLabel(const std::string& code) {
    const auto country = CountryCatalog::country(code);
    return QString::fromStdString(flagEmoji(code) + " ") +
           (country ? QString::fromStdString(country->name) : QString::fromStdString(code).toUpper());
}

// Without a last update the text ends after "last update ", so it is only fit to show when the day
// is present.
QString footnote(const RatingsSummary& summary) {
    return QString::number(summary.countries.size()) +
           QStringLiteral(u" storefronts with ratings \u00b7 last update ") +
           QString::fromStdString(summary.lastUpdate.value_or(""));
}

namespace {

// Counts arrive as double to share one path with averages, and are rounded back to a whole number.
// In a US English locale 12840.0 becomes "12,840", while an average of 4.7 becomes "4.70".
QString metricValue(double value, bool average, const QLocale& locale) {
    return average ? twoDecimals(value, locale) : locale.toString(qlonglong(std::llround(value)));
}

}

QString historyValue(const RatingsPoint& point, bool average, const QLocale& locale) {
    return metricValue(average ? point.averageRating : double(point.ratingCount), average, locale);
}

QString historyDescription(const std::vector<RatingsPoint>& points, bool average, const QLocale& locale) {
    std::vector<HistoryValue> days;
    for (const RatingsPoint& point : points) {
        days.push_back({point.day, average ? point.averageRating : double(point.ratingCount)});
    }
    // The qualified name reaches the general function in the enclosing namespace, which has the
    // same name as this one. The formatter captures by reference, so it must not outlive the call.
    return kestravo::historyDescription(days,
                                        {.value = [&](double value) { return metricValue(value, average, locale); }});
}

// The order of the checks matters: listed storefronts win over a running sweep, so an update
// doesn't replace a filled table with the progress panel. With none listed, the last update tells
// "checked, nothing found" from "never checked".
EmptyTable emptyTable(const RatingsSummary& summary, bool sweeping) {
    if (!summary.countries.empty()) return EmptyTable::none;
    if (sweeping) return EmptyTable::collecting;
    return summary.lastUpdate ? EmptyTable::noRatingsYet : EmptyTable::neverCollected;
}

QString emptyTableDescription(const RatingsSummary& summary) {
    if (!summary.lastUpdate) return QStringLiteral("Press Update Ratings to collect ratings from every storefront.");
    return QStringLiteral("Kestravo checked every storefront on ") + QString::fromStdString(*summary.lastUpdate) +
           QStringLiteral(" and this app has no ratings yet. It checks again daily.");
}

QString updateButton(bool sweeping) {
    return sweeping ? QStringLiteral(u"Updating\u2026") : QStringLiteral("Update Ratings");
}

}
