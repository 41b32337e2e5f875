// The inspector's charts and lists on their own.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLineSeries>
#include <QScatterSeries>
#include <QDateTimeAxis>
#include <QValueAxis>

#include "app/views/ChildByName.hpp"
#include "app/design/Chip.hpp"
#include "app/design/HistoryChart.hpp"
#include "app/research/ApplePopularityHistoryModel.hpp"
#include "app/research/ApplePopularityHistoryView.hpp"
#include "app/research/CompetitorListView.hpp"
#include "app/research/DifficultyBreakdownView.hpp"
#include "app/research/PopularityHistoryView.hpp"
#include "app/research/PositionChartView.hpp"
#include "kit/ui/KitLabel.hpp"
#include "models/DayKey.hpp"
#include "support/ResearchWorld.hpp"

namespace kestravo {
namespace {

using testing::waitUntil;

// A rank of app 1 in us on the given day; nullopt stands for a day without a rank.
RankPoint point(const char* day, std::optional<std::int64_t> position) { return {AppID{1}, 1, "us", day, position}; }

QList<QPointF> pointsOf(const QXYSeries* series) { return series->points(); }

TEST(PositionChartViewTest, JoinsRankedDaysAcrossAnUnrankedOneAndCrossesItBelow200) {
    PositionChartView chart;
    // Positions are drawn negated so that rank 1 is at the top: 3 lies at -3 and 200 at -200. The
    // second argument is the height for unranked days, here -210, just under the lowest rank.
    chart.setPoints({point("2025-11-01", 3), point("2025-11-02", std::nullopt), point("2025-11-03", 200)}, -210);
    const double day1 = HistoryChart::dayX("2025-11-01");
    const double day2 = HistoryChart::dayX("2025-11-02");
    const double day3 = HistoryChart::dayX("2025-11-03");
    EXPECT_EQ(pointsOf(chart.rankedMarks()), (QList<QPointF>{{day1, -3}, {day3, -200}}));
    EXPECT_EQ(pointsOf(chart.unrankedMarks()), (QList<QPointF>{{day2, -210}}));
    // One line from the first ranked day straight to the other.
    const auto line = pointsOf(chart.rankedLine());
    EXPECT_EQ(line.front(), QPointF(day1, -3));
    EXPECT_EQ(line.back(), QPointF(day3, -200));
    // The line may hold points between its ends, so each is checked to stay between -3 and -200; a
    // dip to the unranked mark at -210 would fail.
    EXPECT_TRUE(std::ranges::all_of(line, [](const QPointF& p) { return p.y() <= -3 && p.y() >= -200; }));
}

// Each chart is one element of the chart role, named, that no key reaches, and says what it draws.
TEST(PositionChartViewTest, ChartsTellAScreenReaderWhatTheyShowAndFollowTheirData) {
    PositionChartView ranks;
    PopularityHistoryView popularity;
    // Both interfaces are taken before there is data and used again after each change, so a
    // description fixed when the chart was made would fail below.
    QAccessibleInterface* rankChart = QAccessible::queryAccessibleInterface(ranks.chart());
    QAccessibleInterface* popularityChart = QAccessible::queryAccessibleInterface(popularity.chart());
    for (QAccessibleInterface* chart : {rankChart, popularityChart}) {
        EXPECT_EQ(chart->role(), QAccessible::Chart);
        EXPECT_FALSE(chart->state().focusable);
    }
    EXPECT_EQ(rankChart->text(QAccessible::Name), QStringLiteral("Rank history"));
    EXPECT_EQ(popularityChart->text(QAccessible::Name), QStringLiteral("Popularity history"));

    // A smaller rank is better: of 9, 4 and 6 the best is 4 and the worst 9, while the latest is
    // the last day's 6.
    ranks.setPoints({point("2025-11-01", 9), point("2025-11-02", 4), point("2025-11-03", 6)}, -210);
    EXPECT_EQ(rankChart->text(QAccessible::Description),
              QStringLiteral("From Nov 1, 2025 to Nov 3, 2025. Latest #6, best #4, worst #9."));
    // New points replace the old ones. A single day is worded "On", and without a rank there is no
    // best or worst to tell.
    ranks.setPoints({point("2025-11-04", std::nullopt)}, -210);
    EXPECT_EQ(rankChart->text(QAccessible::Description), QStringLiteral("On Nov 4, 2025. Latest not ranked."));

    KeywordScore day;
    day.day = "2025-11-01";
    day.popularity = 30;
    KeywordScore next = day;
    next.day = "2025-11-02";
    next.popularity = 45;
    popularity.setScores({day, next});
    EXPECT_TRUE(popularityChart->text(QAccessible::Description).contains(QStringLiteral("Latest 45")));
}

TEST(PositionChartViewTest, TheAxisIsFixedAndMarkedWithPositionsOnly) {
    PositionChartView chart;
    chart.setPoints({point("2025-11-01", std::nullopt)}, -210);
    // An unranked day gives the line nothing to join, but still gets its own mark.
    EXPECT_EQ(chart.rankedLine()->count(), 0);
    EXPECT_EQ(chart.unrankedMarks()->count(), 1);
    QStringList labels;
    for (const auto& [value, text] : chart.chart()->valueMarks()) labels.append(text);
    // Sorted as text, not as numbers, which is why "25" comes before "5" in the expected list.
    labels.sort();
    EXPECT_EQ(labels, (QStringList{"1", "10", "100", "200", "25", "5", "50"}));
    // Each label sits at its negated number, "10" at -10, in step with how the points are drawn.
    for (const auto& [value, text] : chart.chart()->valueMarks()) EXPECT_EQ(value, -text.toDouble());
}

// Every range the inspector offers, a lone day and three years: each date label names another day.
TEST(PositionChartViewTest, TheDateAxisTicksWholeDistinctDays) {
    constexpr qint64 kDay = 86'400'000;
    // The count includes both ends, so 7 days run from January 1 to January 7, and 1096 days end
    // on 2028-01-01. With 1 day, first and last are the same, yet the axis must still span at
    // least one whole day.
    for (const int days : {1, 2, 7, 8, 30, 90, 1096}) {
        SCOPED_TRACE(days);
        const std::string first = "2025-01-01";
        const std::string last = *DayKey::adding(days - 1, first);
        PositionChartView chart;
        chart.setPoints({point(first.c_str(), 3), point(last.c_str(), 4)}, -210);
        const QDateTimeAxis* axis = chart.chart()->dateAxis();
        const qint64 from = axis->min().toMSecsSinceEpoch(), to = axis->max().toMSecsSinceEpoch();
        EXPECT_LE(from, qint64(HistoryChart::dayX(first)));
        EXPECT_GE(to, qint64(HistoryChart::dayX(last)));
        // Has to be an ASSERT: the step below divides by the tick count less one, so a single tick
        // would divide by zero.
        ASSERT_GE(axis->tickCount(), 2);
        EXPECT_LE(axis->tickCount(), 6);
        const qint64 step = (to - from) / (axis->tickCount() - 1);
        // The span must divide evenly among the ticks. For example, 5 ticks over 8 days stand 2
        // days apart, whereas 4 ticks would fall inside a day.
        EXPECT_EQ((to - from) % (axis->tickCount() - 1), 0);
        // Times are milliseconds since the epoch in UTC, so a multiple of kDay is a UTC midnight.
        EXPECT_EQ(from % kDay, 0);
        EXPECT_EQ(step % kDay, 0) << "a tick inside a day repeats its date";
        EXPECT_GT(step, 0);
        EXPECT_LE(qint64(HistoryChart::dayX(first)) - from, step) << "reaches back a step at most";
    }
}

// In the inspector's narrow column the dates under the plot are not cut short.
TEST(PositionChartViewTest, TheDateLabelsFitTheChartsWidth) {
    for (const int width : {220, 320, 600}) {
        SCOPED_TRACE(width);
        PositionChartView chart;
        chart.resize(width, 160);
        chart.show();
        // These two dates are the ends of a range of 30 days. The points come after the resize and
        // show, and the drain lets the axis lay out its labels before they are read.
        chart.setPoints({point("2025-11-17", 3), point("2025-12-16", 4)}, -210);
        testing::drainEvents();
        QStringList labels;
        // The labels are text items in the chart's scene, not widgets, so they are found by going
        // through the scene's items.
        for (const QGraphicsItem* item : chart.chart()->scene()->items()) {
            if (const auto* text = dynamic_cast<const QGraphicsTextItem*>(item); text && text->isVisible())
                labels.append(text->toPlainText());
        }
        // Without this the loop below would pass on a scene that has no labels at all.
        EXPECT_GE(labels.size(), 3);
        // The axis shortens a label that has no room with three dots.
        for (const QString& label : labels) EXPECT_FALSE(label.endsWith(QStringLiteral("..."))) << label.toStdString();
    }
}

TEST(PositionChartViewTest, WithoutPointsOnlyTheLineOfText) {
    PositionChartView chart;
    // isVisible is false for a child of a window not yet shown, so the view is shown first;
    // otherwise the check on the chart would prove nothing.
    chart.show();
    chart.setPoints({}, -210);
    EXPECT_FALSE(chart.chart()->isVisible());
    EXPECT_TRUE(chart.findChild<QLabel*>()->isVisible());
}

TEST(PopularityHistoryViewTest, DaysWithoutPopularityAreLeftOutAndTheScaleStays0To100) {
    std::vector<KeywordScore> scores(3);
    scores[0].day = "2025-11-01";
    scores[0].popularity = 1;
    // This day is given no popularity, so points() drops it and keeps the days on either side,
    // with the scale's near-lowest and highest values, 1 and 100.
    scores[1].day = "2025-11-02";
    scores[2].day = "2025-11-03";
    scores[2].popularity = 100;
    using Points = std::vector<std::pair<std::string, std::int64_t>>;
    EXPECT_EQ(PopularityHistoryView::points(scores), (Points{{"2025-11-01", 1}, {"2025-11-03", 100}}));
    PopularityHistoryView view;
    view.show();
    view.setScores(scores);
    EXPECT_TRUE(view.chart()->isVisible());
    // The axis keeps its full range whatever the data, here with a lowest score of 1.
    EXPECT_EQ(view.popularityAxis()->min(), 0);
    EXPECT_EQ(view.popularityAxis()->max(), 100);
    // A score without popularity leaves no point to draw, so the chart hides again just as it
    // would for no scores.
    view.setScores({scores[1]});
    EXPECT_FALSE(view.chart()->isVisible());
}

TEST(CompetitorListViewTest, RanksEveryAppMarksTheHighlightedOneAndTitleMatches) {
    std::vector<Competitor> apps(25);
    for (std::size_t i = 0; i < apps.size(); ++i) {
        apps[i].id = AppID{std::int64_t(i + 1)};
        // Only the first name holds both words of "photo editor", in another letter case; "Photo
        // Tools" shares one word and must not count as a title match.
        apps[i].name = i == 0 ? "Photo Editor Pro" : "Photo Tools";
    }
    CompetitorListView list(apps, "photo editor", AppID{4}, nullptr);
    EXPECT_EQ(list.findChildren<QWidget*>(QStringLiteral("competitorRow")).size(), 25);
    // Dividers stand between rows, so 25 rows have 24.
    EXPECT_EQ(list.findChildren<QWidget*>(QStringLiteral("competitorDivider")).size(), 24);
    EXPECT_EQ(list.findChildren<Chip*>(QStringLiteral("competitorYou")).size(), 1);
    EXPECT_EQ(list.findChildren<QWidget*>(QStringLiteral("competitorTitleMatch")).size(), 1);

    // An id that is not in the list, 99 with ids from 1 to 25, highlights no row.
    CompetitorListView none(apps, "photo editor", AppID{99}, nullptr);
    EXPECT_TRUE(none.findChildren<Chip*>(QStringLiteral("competitorYou")).isEmpty());
    CompetitorListView empty({}, "photo", std::nullopt, nullptr);
    EXPECT_EQ(empty.findChild<QLabel*>()->text(), QStringLiteral("Appears after the next refresh."));
}

// A name or developer wider than the inspector's column ends in an ellipsis, never in half a letter;
// a screen reader still reads it whole.
TEST(CompetitorListViewTest, LongNamesAreCutWithAnEllipsis) {
    Competitor app;
    app.id = AppID{1};
    app.name = "PixelCraft: Extraordinarily Long Photo Editing Studio Pro for Everyone";
    app.developerName = "Northwind Photographic Software Laboratories Incorporated";
    CompetitorListView list({app}, "photo", AppID{1}, nullptr);
    // The narrow width forces the cut, while the height is what the list asks for.
    list.resize(300, list.sizeHint().height());
    list.show();
    testing::drainEvents();
    const auto labels = list.findChildren<palvenor::KitLabel*>();
    int cut = 0;
    for (const palvenor::KitLabel* label : labels) {
        const QString text = label->text();
        // text() stays whole and shownText() is what gets drawn. Labels whose whole text fits are
        // passed over, as they need no ellipsis.
        if (label->fontMetrics().horizontalAdvance(text) <= label->contentsRect().width()) continue;
        ++cut;
        const QString shown = label->shownText();
        EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << text.toStdString();
        EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width()) << text.toStdString();
        // The Qt call takes a non-const object, hence the cast; the label itself is not changed.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(const_cast<palvenor::KitLabel*>(label))
                      ->text(QAccessible::Name),
                  text);
    }
    // Exactly the name and the developer are too wide. The count also keeps the loop from passing
    // without having checked a label.
    EXPECT_EQ(cut, 2);
}

TEST(DifficultyBreakdownViewTest, SevenFactorsThenTheFlags) {
    // A known flag gets its readable wording, and an unknown one such as "foo" is shown as it is,
    // in the order given.
    DifficultyBreakdownView view({}, {"weakLeader", "foo"});
    QStringList chips;
    for (const auto* chip : view.findChildren<Chip*>()) chips.append(chip->text());
    EXPECT_EQ(chips, (QStringList{"Weak leader", "foo"}));
    // A factor alone makes no chip; chips come from the flags.
    DifficultyBreakdownView plain({{"ratingVolume", 40.5}}, {});
    EXPECT_TRUE(plain.findChildren<Chip*>().isEmpty());
}

class ApplePopularityHistoryViewTest : public testing::ResearchWorld {
protected:
    // Waits until no job is left unfinished, then drains events so that the view has taken in the
    // result. Tests show the view itself beforehand, since visibility checks depend on it.
    void show(const std::string& market) {
        model.show("photo", market);
        ASSERT_TRUE(waitUntil([&] { return jobs.unfinished() == 0; }));
        testing::drainEvents();
    }

    // The view refers to the model, so the model must come first and outlive it.
    ApplePopularityHistoryModel model{CorpusService(db, nullptr, {}, std::nullopt, harness.clock), jobs};
    ApplePopularityHistoryView view{model};
};

TEST_F(ApplePopularityHistoryViewTest, AMacMarketWithoutWeeksSaysWhyAndOffersNoFetch) {
    // Shown first so that the hidden fetch button is hidden by the view's own choice, not because
    // its parent is.
    view.show();
    show("us~mac");
    EXPECT_FALSE(view.fetchButton()->isVisible());
    EXPECT_EQ(testing::child<QLabel>(view, QStringLiteral("appleHistoryMessage"))->text(),
              QStringLiteral("Apple's data covers iPhone and iPad searches only."));
}

TEST_F(ApplePopularityHistoryViewTest, TwoWeeksDrawTheChartAndTheChange) {
    // The weeks are saved under us but shown for us~mac below, so the Mac market draws on the
    // plain storefront's history.
    CorpusRepository(db).saveHistory({{"photo", "2025-10-12", 40}, {"photo", "2025-10-19", 35}}, "us");
    view.show();
    show("us~mac");
    ASSERT_TRUE(waitUntil([&] { return view.chart()->isVisible(); }));
    // The change is the latest week against the first: 35 less 40 gives "Down 5".
    EXPECT_EQ(testing::child<QLabel>(view, QStringLiteral("appleHistoryChange"))->text(),
              QStringLiteral("Down 5 since 2025-10-12"));
    QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(view.chart());
    EXPECT_EQ(chart->text(QAccessible::Name), QStringLiteral("Apple weekly popularity history"));
    // For popularity the highest value is the best, the reverse of ranks, so here the latest week,
    // 35, is also the worst.
    EXPECT_EQ(chart->text(QAccessible::Description),
              QStringLiteral("From Oct 12, 2025 to Oct 19, 2025. Latest 35, best 40, worst 35."));
    // Having weeks to draw does not bring the fetch button back for a Mac market.
    EXPECT_FALSE(view.fetchButton()->isVisible());
}

}
}
