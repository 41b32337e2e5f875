/*
 * Converts day-keyed trend points into dated positions, cuts them to a window and words the
 * result. The input order is kept and nothing is sorted, so the positions trendHelp names are the
 * oldest and newest only when the points came in date order.
 */
#include "app/format/TrendSeries.hpp"

#include <algorithm>

#include "models/DayKey.hpp"

namespace kestravo {

std::vector<TrendPair> trendPairs(const std::vector<TrendPoint>& points) {
    std::vector<TrendPair> pairs;
    readTrendPairs(points, pairs);
    return pairs;
}

void readTrendPairs(const std::vector<TrendPoint>& points, std::vector<TrendPair>& pairs) {
    pairs.clear();
    // An upper bound: a ranked point whose day does not parse is counted here but adds no pair.
    pairs.reserve(std::size_t(std::count_if(points.begin(), points.end(), [](const auto& p) { return p.position; })));
    for (const TrendPoint& point : points) {
        if (!point.position) continue;
        if (const auto date = DayKey::date(point.day)) pairs.push_back({*date, *point.position});
    }
}

std::vector<TrendPair> trendWindow(const std::vector<TrendPair>& pairs, std::int64_t days, Date now) {
    // With 7 days and now at 15:00 on 10 January, start is 3 January at 00:00 UTC, and a pair
    // dated exactly then is kept.
    const Date start = std::chrono::floor<std::chrono::days>(now) - std::chrono::days(days);
    std::vector<TrendPair> window;
    for (const TrendPair& pair : pairs) {
        if (pair.date >= start) window.push_back(pair);
    }
    return window;
}

QString trendHelp(const std::vector<TrendPair>& series, std::int64_t days) {
    if (series.empty()) return {};
    return QStringLiteral(u"#%1 \u2192 #%2 over %3 days")
        .arg(QString::number(series.front().position), QString::number(series.back().position), QString::number(days));
}

QString trendDescription(const std::vector<TrendPair>& series, std::int64_t days) {
    return series.size() < 2 ? QStringLiteral("Needs at least two days of rankings") : trendHelp(series, days);
}

}
