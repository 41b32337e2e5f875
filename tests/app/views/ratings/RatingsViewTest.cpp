/*
 * Checks the ratings screen against saved ratings, a fixed date and a test store that records the
 * requests it receives. An app with saved ratings is shown from the database alone, and choosing a
 * storefront, metric or time frame changes the chart and the history table. An app without saved
 * ratings starts a collection as soon as the screen is shown, and a stalled answer holds it there
 * for inspection. Loads finish through the event loop, so the tests wait for isLoading() or
 * isSweeping() to end before reading results.
 */
#include "app/views/ChildByName.hpp"
#include "app/ratings/RatingsView.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTableView>
#include <QTest>

#include "app/ratings/RatingsChart.hpp"
#include "app/ratings/RatingsTileView.hpp"
#include "app/ratings/RatingsViewModel.hpp"
#include "kit/ui/HazelSegmented.hpp"
#include "kit/ui/PalvenorComponents.hpp"
#include "models/DayKey.hpp"
#include "store/RatingsRepository.hpp"
#include "support/StoreHarness.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::waitUntil;

constexpr AppID kApp{7};

// The harness supplies the container's client, limiter and clock, so it is declared first; the
// model and then the view build on what stands above them.
class RatingsViewTest : public ::testing::Test {
protected:
    RatingsViewTest() {
        // The expected texts, such as "1,750", "2.1K" and "Mar 1, 2025", need US English number
        // and date formats, whatever the machine is set to.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // The day of the newest saved ratings, so the results don't depend on the real date.
        h.clock->set(*DayKey::date("2025-03-10"));
        StoreApp app;
        app.id = kApp;
        app.name = "Seven";
        container.apps().upsert(app, true, h.clock->now());
        // "us" has two days and so a history with a change, while "de" has a single day and
        // nothing to compare it with.
        RatingsRepository(container.database())
            .save({{kApp, "us", "2025-03-01", 3000, 4.5},
                   {kApp, "us", "2025-03-10", 1750, 4.6},
                   {kApp, "de", "2025-03-10", 400, 4.0}});
        view.resize(1100, 720);
    }

    template <typename T> T* find(const char* name) const { return testing::child<T>(view, name); }
    QTableView* storefronts() const { return find<QTableView>("ratingsStorefronts"); }

    testing::StoreHarness h;
    EngineContainer container{AppDatabase::inMemory(), h.limiter, h.client, h.clock, h.endpoints()};
    BackgroundJobs jobs;
    RatingsViewModel model{container, jobs, h.clock};
    RatingsView view{model};
};

TEST_F(RatingsViewTest, WithoutAnAppItAsksForAnUpdateItCannotStart) {
    view.show();
    ASSERT_TRUE(waitUntil([&] { return !model.isLoading(); }));
    EXPECT_FALSE(find<QAbstractButton>("ratingsUpdate")->isEnabled());
    auto* empty = find<palvenor::PalvenorEmptyState>("ratingsEmptyState");
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->messageLabel()->text(),
              QStringLiteral("Press Update Ratings to collect ratings from every storefront."));
    EXPECT_TRUE(find<QWidget>("ratingsChartEmpty")->isVisible());
    // The ratings saved for the fixture's app don't matter here: none is selected, so nothing is
    // requested.
    EXPECT_TRUE(h.store.received().empty());
}

// While ratings are collected the button reads "Updating…" 6 points after a small indeterminate
// indicator, and the empty table an indeterminate bar over its one line; neither counts.
TEST_F(RatingsViewTest, WhileCollectingItSaysUpdatingBesideAnIndeterminateIndicator) {
    // No ratings are saved for this app, which is why showing it starts a collection without a
    // press of the button.
    constexpr AppID kNeverCollected{8};
    StoreApp app;
    app.id = kNeverCollected;
    app.name = "Eight";
    container.apps().upsert(app, true, h.clock->now());
    view.setSelectedApp(kNeverCollected);
    auto* update = find<QAbstractButton>("ratingsUpdate");
    auto* indicator = find<QWidget>("ratingsUpdating");
    // The collection waits on its first storefront until the screen has been looked at.
    h.store.answer("/lookup", testing::FakeAnswer::stalled());
    view.show();
    ASSERT_TRUE(waitUntil([&] { return model.isSweeping(); }));
    // isSweeping() can be true before a request has gone out; this waits until the stalled one has
    // reached the store.
    h.store.waitForRequests(1);
    testing::drainEvents();
    EXPECT_EQ(update->text(), QStringLiteral(u"Updating\u2026"));
    EXPECT_FALSE(update->isEnabled());
    EXPECT_TRUE(indicator->isVisible());
    EXPECT_LE(indicator->height(), 16);
    // QRect::right() is the last column inside the rectangle, hence the extra 1. With an indicator
    // covering columns 100 to 115 and a button starting at 122, the gap is 122 - 115 - 1 = 6.
    EXPECT_EQ(update->geometry().left() - indicator->geometry().right() - 1, 6);
    auto* panel = find<QWidget>("ratingsCollecting");
    EXPECT_TRUE(panel->isVisible());
    QStringList lines;
    for (const QLabel* label : panel->findChildren<QLabel*>()) lines.append(label->text());
    EXPECT_EQ(lines, QStringList{QStringLiteral(u"Collecting ratings from every storefront\u2026")});
    const auto* bar = panel->findChild<QProgressBar*>();
    // A progress bar whose minimum and maximum are both 0 is drawn by Qt as indeterminate.
    EXPECT_EQ(std::pair(bar->minimum(), bar->maximum()), std::pair(0, 0));

    h.store.release();
    // Once released, the collection still has the remaining storefronts to go through, so it gets
    // a longer limit.
    ASSERT_TRUE(waitUntil([&] { return !model.isSweeping(); }, std::chrono::seconds(60)));
    EXPECT_EQ(update->text(), QStringLiteral("Update Ratings"));
    EXPECT_TRUE(update->isEnabled());
    EXPECT_FALSE(indicator->isVisible());
}

TEST_F(RatingsViewTest, ShowsTheStorefrontsChartsOneAndFilters) {
    view.setSelectedApp(kApp);
    view.show();
    ASSERT_TRUE(waitUntil([&] { return storefronts()->model()->rowCount() == 2; }));
    EXPECT_TRUE(find<QAbstractButton>("ratingsUpdate")->isEnabled());
    auto* total = find<RatingsTileView>("ratingsTotalTile");
    // The latest counts of both storefronts: 1,750 + 400 = 2,150, shown as "2.1K".
    EXPECT_EQ(total->valueText(), QStringLiteral("2.1K"));
    // Only "us" has an earlier count, so the change is 1,750 - 3,000 = -1,250. The 400 of "de" is
    // left out; counting it would give -850.
    EXPECT_EQ(total->changeText(), QStringLiteral(u"\u21931,250"));
    EXPECT_EQ(find<QLabel>("ratingsFootnote")->text(),
              QStringLiteral(u"2 storefronts with ratings \u00b7 last update 2025-03-10"));
    EXPECT_EQ(find<QLabel>("ratingsChartStorefront")->text(), QStringLiteral("All storefronts"));
    EXPECT_FALSE(find<QWidget>("ratingsShowAll")->isVisible());

    // Choosing a storefront charts its own history.
    storefronts()->selectRow(0);
    // The chosen country is set at once, but its points come with a load, hence the wait that
    // follows.
    EXPECT_EQ(model.chartCountry(), "us");
    ASSERT_TRUE(waitUntil([&] { return !model.isLoading(); }));
    EXPECT_EQ(model.chartPoints().size(), 2u);
    EXPECT_TRUE(find<QWidget>("ratingsShowAll")->isVisible());
    auto* history = find<QTableView>("ratingsHistory");
    // The newest day comes first, so row 0 is March 10 with 1,750 and not March 1 with 3,000.
    EXPECT_EQ(history->model()->index(0, 1).data().toString(), QStringLiteral("1,750"));
    // The chart says to a screen reader what it draws, for the metric it draws.
    QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(find<RatingsChart>("ratingsChart"));
    EXPECT_EQ(chart->role(), QAccessible::Chart);
    EXPECT_EQ(chart->text(QAccessible::Name), QStringLiteral("Ratings history"));
    // Both saved days are drawn, and the latest count is also the lower one, so it appears as
    // latest and as worst.
    EXPECT_EQ(chart->text(QAccessible::Description),
              QStringLiteral("From Mar 1, 2025 to Mar 10, 2025. Latest 1,750, best 3,000, worst 1,750."));
    find<palvenor::HazelSegmented>("ratingsMetric")->segments().at(1)->click();
    EXPECT_EQ(model.metric(), RatingsViewModel::Metric::average);
    // The same cell now shows the average of that day, 4.6, with two decimals.
    EXPECT_EQ(history->model()->index(0, 1).data().toString(), QStringLiteral("4.60"));
    EXPECT_TRUE(chart->text(QAccessible::Description).contains(QStringLiteral("Latest 4.60")));

    QTest::mouseClick(find<QAbstractButton>("ratingsShowAll"), Qt::LeftButton);
    EXPECT_EQ(model.chartCountry(), std::nullopt);
    // The table's selection has to go along with the chart's country, or a row would stay marked
    // while all storefronts are charted.
    EXPECT_TRUE(storefronts()->selectionModel()->selectedRows().isEmpty());

    // A time frame reloads; a search only filters, and a search that finds nothing shows no panel.
    find<QComboBox>("ratingsTimeframe")->setCurrentIndex(0);
    EXPECT_EQ(model.timeframe(), RatingsViewModel::Timeframe::week);
    ASSERT_TRUE(waitUntil([&] { return !model.isLoading(); }));
    QTest::keyClicks(find<QLineEdit>("ratingsSearch"), QStringLiteral("zzz"));
    EXPECT_EQ(storefronts()->model()->rowCount(), 0);
    EXPECT_TRUE(storefronts()->isVisible());
    // Covers the whole test: selecting, charting, reloading and searching all worked from saved
    // ratings without a request.
    EXPECT_TRUE(h.store.received().empty());
}

}
}
