#pragma once

// A keyword's trend as the trend cell draws it: dated ranked positions, read from the rows' day
// keys once when the rows arrive, so that drawing a cell parses nothing.

#include <QString>

#include <cstdint>
#include <vector>

#include "models/Clock.hpp"
#include "models/TrackedKeyword.hpp"

namespace kestravo {

struct TrendPair {
    Date date;
    std::int64_t position = 0;

    friend bool operator==(const TrendPair&, const TrendPair&) = default;
};

// The ranked points whose day parses, in the given order.
std::vector<TrendPair> trendPairs(const std::vector<TrendPoint>& points);
// The same into `pairs`, whose storage it reuses.
void readTrendPairs(const std::vector<TrendPoint>& points, std::vector<TrendPair>& pairs);

// The pairs of the last `days` days up to `now`, in their order: pairs dated before the window's
// first day are left out, later ones stay in.
std::vector<TrendPair> trendWindow(const std::vector<TrendPair>& pairs, std::int64_t days, Date now);

// "#3 → #4 over 30 days": the first and last position and the window (not the number of points);
// empty without points.
QString trendHelp(const std::vector<TrendPair>& series, std::int64_t days);
// What the drawn trend says: its help, or that a line needs two days.
QString trendDescription(const std::vector<TrendPair>& series, std::int64_t days);

}
