#include "app/keywords/KeywordColumnFit.hpp"

#include <gtest/gtest.h>

#include <numeric>

namespace kestravo {
namespace {

// Three columns, the middle one stretching: ideals add up to 300, minimums to 180.
const std::vector<ColumnRange> kColumns = {{60, 100, 0}, {40, 100, 0}, {80, 100, 140}};

TEST(KeywordColumnFitTest, TheStretchingColumnTakesRoomAndGivesWayFirstThenTheOthersShrinkByTheirRoom) {
    struct Case {
        int available;
        std::vector<int> widths;
    };
    const Case cases[] = {
        {300, {100, 100, 100}}, // ideal
        {420, {100, 220, 100}}, // room to spare goes to the stretching column
        {260, {100, 60, 100}},  // short: the stretching column gives way first
        {240, {100, 40, 100}},  // down to its minimum
        {210, {80, 40, 90}},    // then the others, in proportion to their room (40 and 20)
        {200, {73, 40, 87}},    // rounding: the first column gives the odd pixel
        {180, {60, 40, 80}},    // every column at its minimum
        {120, {60, 40, 80}},    // below the minimums: they hold, and the table scrolls
        {0, {60, 40, 80}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fitColumnWidths(c.available, kColumns, 1), c.widths) << c.available;
    }
}

TEST(KeywordColumnFitTest, WidthsFillThePaneExactlyWheneverTheRangesAllowIt) {
    const std::vector<ColumnRange> columns = {{160, 220, 0}, {48, 120, 0}, {60, 80, 110}, {90, 120, 150},
                                              {77, 121, 150}, {53, 91, 130}, {37, 90, 110}};
    for (int available = 525; available <= 1400; available += 7) {
        const auto widths = fitColumnWidths(available, columns, 1);
        EXPECT_EQ(std::accumulate(widths.begin(), widths.end(), 0), available) << available;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            EXPECT_GE(widths[i], columns[i].minimum) << available << " column " << i;
            if (i != 1) EXPECT_LE(widths[i], columns[i].ideal) << available << " column " << i;
        }
    }
}

TEST(KeywordColumnFitTest, BoundsAndPinnedColumnsHold) {
    // A bounded stretching column leaves what it cannot take; an ideal beyond a maximum is cut to
    // it, and one below a minimum raised to it.
    EXPECT_EQ(fitColumnWidths(500, {{10, 50, 0}, {10, 100, 120}}, 1), (std::vector<int>{50, 120}));
    EXPECT_EQ(fitColumnWidths(100, {{10, 50, 40}, {30, 20, 0}}, 5), (std::vector<int>{40, 30}));
    // A column the user sized is a range of one width: the others make room around it.
    EXPECT_EQ(fitColumnWidths(270, {{150, 150, 150}, {40, 100, 0}, {60, 100, 0}}, 1),
              (std::vector<int>{150, 40, 80}));
}

}
}
