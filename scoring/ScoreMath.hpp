#pragma once

// Small numeric rules shared by the scoring models.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kestravo::scoremath {

// Nearest integer with halves away from zero, then kept within low ... high (NaN gives low).
inline std::int64_t roundedScore(double value, std::int64_t low, std::int64_t high) {
    const double rounded = std::round(value);
    if (!(rounded > static_cast<double>(low))) return low;
    if (rounded >= static_cast<double>(high)) return high;
    return static_cast<std::int64_t>(rounded);
}

inline double clamp(double value, double low, double high) { return std::min(std::max(value, low), high); }

// The middle value of the sorted list, the mean of the two middle values for an even count;
// 0 for an empty list.
inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    if (values.size() % 2 == 1) return values[middle];
    return (values[middle - 1] + values[middle]) / 2;
}

}
