/*
 * Computes column widths in whole pixels from the available width and each column's range.
 * fitColumnWidths() sets the starting widths, settles what it can with the stretching column, and
 * passes only a remaining shortage to shrinkOthers().
 */
#include "app/keywords/KeywordColumnFit.hpp"

#include <algorithm>
#include <numeric>

namespace kestravo {

namespace {

int sum(const std::vector<int>& widths) { return std::accumulate(widths.begin(), widths.end(), 0); }

// Takes `deficit` from the columns other than `stretch`, in proportion to their room above the
// minimum; the pixels that rounding leaves go one each, from the first column on.
void shrinkOthers(std::vector<int>& widths, const std::vector<ColumnRange>& columns, std::size_t stretch,
                  int deficit) {
    std::vector<int> room(widths.size(), 0);
    for (std::size_t i = 0; i < widths.size(); ++i) {
        if (i != stretch) room[i] = widths[i] - columns[i].minimum;
    }
    const int total = sum(room);
    // Not enough room for the deficit, or just enough: everyone goes to the minimum. This also
    // keeps a total of 0 away from the division below.
    if (total <= deficit) {
        for (std::size_t i = 0; i < widths.size(); ++i) widths[i] -= room[i];
        return;
    }
    int taken = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        // The product is formed in long long so that it cannot overflow an int. With a deficit of
        // 10 and rooms of 7, 7 and 7, each share is 70 / 21 = 3, leaving 1 pixel for the loop
        // below.
        const int share = static_cast<int>(static_cast<long long>(deficit) * room[i] / total);
        widths[i] -= share;
        room[i] -= share;
        taken += share;
    }
    // One pass is enough: rounding leaves fewer pixels than there are columns with room, and each
    // of those still has at least one to give.
    for (std::size_t i = 0; taken < deficit && i < widths.size(); ++i) {
        if (room[i] == 0) continue;
        --widths[i];
        ++taken;
    }
}

}

std::vector<int> fitColumnWidths(int available, const std::vector<ColumnRange>& columns, std::size_t stretch) {
    std::vector<int> widths;
    widths.reserve(columns.size());
    for (const ColumnRange& column : columns) {
        const int bounded = column.maximum > 0 ? std::min(column.ideal, column.maximum) : column.ideal;
        // The minimum is applied last, so it wins over a smaller maximum.
        widths.push_back(std::max(column.minimum, bounded));
    }
    // An index past the end means that no column stretches; a shortage is then shared by all of
    // them.
    const bool hasStretch = stretch < columns.size();
    int difference = available - sum(widths);
    if (difference > 0 && hasStretch) {
        const int maximum = columns[stretch].maximum;
        widths[stretch] += maximum > 0 ? std::min(difference, std::max(0, maximum - widths[stretch])) : difference;
    } else if (difference < 0) {
        if (hasStretch) {
            const int given = std::min(-difference, widths[stretch] - columns[stretch].minimum);
            widths[stretch] -= given;
            difference += given;
        }
        if (difference < 0) shrinkOthers(widths, columns, stretch, -difference);
    }
    return widths;
}

}
