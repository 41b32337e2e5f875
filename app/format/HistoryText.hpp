#pragma once

// What a history chart says to a screen reader: the days it covers, the latest value, the best and
// the worst. Pure.

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "models/TrackedKeyword.hpp"

namespace kestravo {

// One day of a history: its day key and its value, none on a day without one (outside the results).
struct HistoryValue {
    std::string day;
    std::optional<double> value;
};

// How the values of a history read.
struct HistoryWording {
    // "#12", "42", "4.63".
    std::function<QString(double)> value;
    // Search positions: the lowest number is the best, and a day without a value the worst.
    bool lowerIsBetter = false;
    // What a day without a value reads as.
    QString missing = {};
};

// "From Oct 3, 2025 to Nov 1, 2025. Latest #12, best #4, worst #37." (the days in any order; one
// day reads "On Oct 3, 2025."), or "No history yet." without days.
QString historyDescription(const std::vector<HistoryValue>& days, const HistoryWording& wording);

// The rank chart's: positions as "#12", a day outside the results as "not ranked".
QString rankHistoryDescription(const std::vector<RankPoint>& points);
// The popularity charts': (day, popularity).
QString popularityHistoryDescription(const std::vector<std::pair<std::string, std::int64_t>>& points);

}
