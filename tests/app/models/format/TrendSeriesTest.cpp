#include "app/format/TrendSeries.hpp"

#include <gtest/gtest.h>

#include "models/DayKey.hpp"

namespace kestravo {
namespace {

// Noon on 2025-03-10.
const Date kNow = *DayKey::date("2025-03-10") + std::chrono::hours(12);

std::vector<std::int64_t> positions(const std::vector<TrendPair>& series) {
    std::vector<std::int64_t> result;
    for (const auto& pair : series) result.push_back(pair.position);
    return result;
}

TEST(TrendSeries, TheWindowKeepsTheRankedPointsOfItsDaysInTheirOrder) {
    const std::vector<TrendPoint> points{
        {"2025-01-01", 1}, // before the window, though the only first place
        {"2025-02-08", 9}, // the window's first day
        {"2025-02-20", std::nullopt},
        {"2025-03-01", 5},
        {"2025-03-xx", 4}, // does not parse
        {"2025-03-12", 3}, // after today: kept
    };
    EXPECT_EQ(positions(trendWindow(trendPairs(points), 30, kNow)), (std::vector<std::int64_t>{9, 5, 3}));
}

}
}
