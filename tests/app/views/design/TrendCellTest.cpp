/*
 * Checks the trend cell from its data to its drawing against a fixed clock, so the 30-day window
 * never moves. Points become a series, which decides the colour and the help text, and the same
 * kind of series is turned into a path.
 */
#include "app/design/TrendCell.hpp"

#include <gtest/gtest.h>

#include "models/DayKey.hpp"

namespace kestravo {
namespace {

// Noon on 2025-03-10.
const Date kNow = *DayKey::date("2025-03-10") + std::chrono::hours(12);

TEST(TrendCell, FewerThanTwoRankedDaysIsADash) {
    // Thirty days before 10 March is early February, so the January ranks fall outside the window.
    // The other list is recent but has no ranks.
    const std::vector<TrendPoint> onlyOld{{"2025-01-01", 3}, {"2025-01-02", 4}};
    const std::vector<TrendPoint> unranked{{"2025-03-01", std::nullopt}, {"2025-03-02", std::nullopt}};
    for (const auto& points : {onlyOld, unranked}) {
        TrendCell cell(points, 30, kNow);
        EXPECT_TRUE(cell.series().empty());
        EXPECT_EQ(cell.accessibleName(), QStringLiteral("Needs at least two days of rankings"));
    }
}

TEST(TrendCell, ColourAndHelpFollowTheFirstAndLastPosition) {
    struct Case {
        std::vector<TrendPoint> points;
        bool improved;
        QString help;
    };
    // Only the two ends count: 7, 2, 7 reads as #7 to #7, ignoring the 2 between, and an unchanged
    // rank counts as improved.
    const std::vector<Case> cases{
        {{{"2025-03-01", 7}, {"2025-03-05", 2}, {"2025-03-09", 7}}, true, QStringLiteral(u"#7 \u2192 #7 over 30 days")},
        {{{"2025-03-01", 3}, {"2025-03-09", 4}}, false, QStringLiteral(u"#3 \u2192 #4 over 30 days")},
        {{{"2025-03-01", 40}, {"2025-03-09", 12}}, true, QStringLiteral(u"#40 \u2192 #12 over 30 days")},
    };
    for (const Case& c : cases) {
        TrendCell cell(c.points, 30, kNow);
        EXPECT_EQ(trendImproved(cell.series()), c.improved) << c.help.toStdString();
        EXPECT_EQ(cell.accessibleName(), c.help);
    }
}

TEST(TrendCell, TheLineStaysWithinItsCellAndDrawsBetterRanksHigher) {
    const QRectF cell(0, 0, 80, 22);
    const auto series = trendPairs(
        {{"2025-03-01", 50}, {"2025-03-02", 1}, {"2025-03-03", 2}, {"2025-03-04", 90}, {"2025-03-05", 89}});
    // A path stores its starting move as element 0 and a curve as three elements, so element 3 is
    // where the first curve ends. Y grows downwards, so the highest point has the smallest y.
    const QPainterPath path = trendPath(series, cell);
    EXPECT_TRUE(cell.contains(path.boundingRect()));
    // The second point (first place) is the highest point of the line.
    EXPECT_NEAR(path.elementAt(3).y, path.boundingRect().top(), 1e-9);
}

}
}
