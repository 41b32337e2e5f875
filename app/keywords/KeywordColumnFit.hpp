#pragma once

// Fits the keyword table's columns to the width of its pane. Every column starts at its ideal
// width. Short of room, the stretching column gives way first, down to its minimum; then the
// others shrink towards their minimums, each in proportion to what it can give. With room to
// spare, the stretching column takes it, up to its maximum. Below the sum of the minimums every
// column is at its minimum and the table scrolls.

#include <cstddef>
#include <vector>

namespace kestravo {

struct ColumnRange {
    int minimum = 0;
    int ideal = 0;
    // 0: no bound.
    int maximum = 0;
};

// One width per column, adding up to `available` whenever the ranges allow it.
std::vector<int> fitColumnWidths(int available, const std::vector<ColumnRange>& columns, std::size_t stretch);

}
