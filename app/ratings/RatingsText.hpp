#pragma once

// The ratings screen's texts. Numbers follow the user's locale where the screen says so. Pure
// apart from the locale.

#include <QLocale>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "models/Ratings.hpp"

namespace kestravo::RatingsText {

// A change as an arrow and its size: "↑12" (up) or "↓1,250" (down); none for none or 0.
struct Change {
    QString text;
    bool up = false;
};
// With the locale's digit grouping, for the totals.
std::optional<Change> groupedChange(std::optional<std::int64_t> change, const QLocale& locale = QLocale());
// Plain digits, for the storefront lines.
std::optional<Change> plainChange(std::optional<std::int64_t> change);

// Exactly two decimals in the locale.
QString twoDecimals(double value, const QLocale& locale = QLocale());
// The average of the totals: two decimals when above 0, else "—".
QString averageTile(double average, const QLocale& locale = QLocale());
// The flag, a blank and the storefront's name (its code in upper case when the catalogue lacks it).
QString countryLabel(const std::string& code);
// "<n> storefronts with ratings · last update <day>".
QString footnote(const RatingsSummary& summary);
// A history value: two decimals for the average, the grouped count otherwise.
QString historyValue(const RatingsPoint& point, bool average, const QLocale& locale = QLocale());
// What the history chart says to a screen reader: its days, the latest, highest and lowest value.
QString historyDescription(const std::vector<RatingsPoint>& points, bool average, const QLocale& locale = QLocale());

// What the storefront table shows when the summary lists no storefront.
enum class EmptyTable { none, collecting, noRatingsYet, neverCollected };
EmptyTable emptyTable(const RatingsSummary& summary, bool sweeping);
// The description under "No ratings yet".
QString emptyTableDescription(const RatingsSummary& summary);

// The update button: "Update Ratings"; while collecting "Updating…".
QString updateButton(bool sweeping);

}
