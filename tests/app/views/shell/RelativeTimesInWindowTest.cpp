// Texts that tell a time relative to now move on with the clock while nothing else changes: the
// keyword table's Last column (the rows on screen, and only those, are asked again), the
// inspector's "Updated …" and the refresh button's help.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>

#include <chrono>
#include <string>
#include <vector>

#include "app/AppEnvironmentHarness.hpp"
#include "app/views/ChildByName.hpp"
#include "app/design/SelectableText.hpp"
#include "app/format/RelativeTime.hpp"
#include "app/keywords/KeywordCellTexts.hpp"
#include "app/keywords/KeywordSort.hpp"
#include "app/shell/MainWindow.hpp"
#include "kit/ui/KitLabel.hpp"
#include "models/DayKey.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::waitUntil;

constexpr std::int64_t kApp = 7;
// Long enough for a relative text to change: the clock moves on by 4 × 60 = 240 seconds.
constexpr auto kLater = std::chrono::minutes(4);

class RelativeTimesInWindowTest : public ::testing::Test {
protected:
    RelativeTimesInWindowTest() {
        StoreApp app;
        app.id = AppID{kApp};
        app.name = "Grid Art";
        app.developerName = "Lumo";
        container.apps().upsert(app, true, now());
        // The fixed size bounds how many rows fit on screen, which the test of the visible rows
        // relies on.
        window.resize(1280, 800);
        window.show();
    }

    Date now() const { return harness.net.clock->now(); }
    QTableView* table() const { return testing::child<QTableView>(window, "keywordTable"); }
    // Selects the app and waits until the table holds exactly this many rows. A failed ASSERT
    // leaves only this helper, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop the
    // test too.
    void showRows(int rows) {
        env->setSelectedAppID(AppID{kApp});
        ASSERT_TRUE(waitUntil([&] { return table()->model()->rowCount() == rows; }));
        testing::drainEvents();
    }
    // The clock moves on and gives its beat; nothing else happens.
    void minutesPass() {
        // The clock has to move before the beat: texts asked for by the beat read the current
        // time, and would otherwise come out unchanged.
        harness.net.clock->advance(double(std::chrono::duration_cast<std::chrono::seconds>(kLater).count()));
        env->minuteTick().tick();
        testing::drainEvents();
    }

    testing::AppEnvironmentHarness harness;
    // Tests store their data through this container, and the window shows it through the
    // environment made from the same harness.
    EngineContainer container = harness.container();
    std::unique_ptr<AppEnvironment> env = harness.make();
    MainWindow window{*env, [] {}};
};

TEST_F(RelativeTimesInWindowTest, TheLastColumnTheInspectorAndTheRefreshHelpMoveOnWithTheClock) {
    const Date readAt = now();
    // One term is tracked, so the front of the returned ids is its keyword. The read and the rank
    // stored next carry the same id and the same time, and that time is the start of every
    // "Updated" text below.
    const std::int64_t keyword = container.tracking().track(AppID{kApp}, {"grid art"}, "us", readAt).front();
    container.reads().upsert(RankedSearch("grid art", "us", readAt, {AppID{kApp}}, {}, 1, SearchSource::itunes),
                             keyword);
    container.ranks().upsert({{AppID{kApp}, keyword, "us", DayKey::from(readAt), 1}});
    ASSERT_NO_FATAL_FAILURE(showRows(1));
    // Selecting the row selects its keyword in the environment, which fills the inspector; the
    // wait below holds the test until its term is there.
    table()->selectRow(0);
    ASSERT_EQ(env->selectedKeywordId(), keyword);
    auto* term = testing::child<SelectableText>(window, "inspectorTerm");
    ASSERT_TRUE(waitUntil([&] { return term->text() == QStringLiteral("grid art"); }));
    auto* header = testing::child<palvenor::KitLabel>(window, "inspectorMarket");
    // Both progress reports are applied before the clock moves, so the time in the refresh
    // button's help also counts from readAt.
    env->applyProgress({1, 0, 0, std::nullopt, true});
    env->applyProgress({1, 1, 0, std::nullopt, false});
    auto* refresh = testing::child<QAbstractButton>(window, "refreshButton");

    const QModelIndex last = table()->model()->index(0, int(KeywordColumn::last));
    // Set up after all the preparation, so that it records only what the beat causes.
    QSignalSpy asked(table()->model(), &QAbstractItemModel::dataChanged);
    minutesPass();

    const Date later = readAt + kLater;
    EXPECT_EQ(last.data().toString().toStdString(), lastUpdateText(readAt, later));
    bool lastAsked = false;
    for (const auto& signal : asked) {
        const auto from = signal.at(0).toModelIndex();
        const auto to = signal.at(1).toModelIndex();
        // A signal names a rectangle of cells by its corners. It counts if row 0 and the Last
        // column both lie inside, however much more it covers.
        lastAsked |= from.row() <= 0 && to.row() >= 0 && from.column() <= last.column() && to.column() >= last.column();
    }
    EXPECT_TRUE(lastAsked) << "the Last cell on screen is drawn again";
    const std::string updated = "Updated " + relativeTimeText(readAt, later);
    EXPECT_TRUE(header->text().toStdString().ends_with(updated)) << header->text().toStdString();
    EXPECT_TRUE(refresh->toolTip().contains(QString::fromStdString(updated))) << refresh->toolTip().toStdString();
}

TEST_F(RelativeTimesInWindowTest, TheBeatAsksOnlyTheRowsOnScreenAgain) {
    std::vector<std::string> terms;
    // The terms run from "term 1000" to "term 1399": all different, so they give 400 rows, and of
    // equal length, so their text order is their number order.
    for (int i = 0; i < 400; ++i) terms.push_back("term " + std::to_string(1000 + i));
    container.tracking().track(AppID{kApp}, terms, "us", now());
    ASSERT_NO_FATAL_FAILURE(showRows(400));

    for (const bool scrolled : {false, true}) {
        SCOPED_TRACE(scrolled ? "scrolled to the end" : "at the top");
        if (scrolled) {
            table()->verticalScrollBar()->setValue(table()->verticalScrollBar()->maximum());
            testing::drainEvents();
        }
        const int first = table()->rowAt(0);
        const int bottom = table()->rowAt(table()->viewport()->height() - 1);
        // rowAt gives -1 where no row lies, as in a gap under the final row; the last row shown is
        // then 399, the last of the 400.
        const int lastShown = bottom < 0 ? 399 : bottom;
        ASSERT_GE(first, 0);
        // A new spy for each round, so that the signals of the first are not counted in the
        // second.
        QSignalSpy asked(table()->model(), &QAbstractItemModel::dataChanged);
        minutesPass();
        ASSERT_FALSE(asked.isEmpty());
        std::vector<int> columns;
        for (const auto& signal : asked) {
            const auto from = signal.at(0).toModelIndex();
            const auto to = signal.at(1).toModelIndex();
            EXPECT_EQ(from.row(), first);
            EXPECT_EQ(to.row(), lastShown);
            // Collects the columns of all the signals, so one signal over both columns passes as
            // well as one for each. A column asked twice would show up twice and fail the
            // comparison below.
            for (int column = from.column(); column <= to.column(); ++column) columns.push_back(column);
        }
        EXPECT_EQ(columns, (std::vector<int>{int(KeywordColumn::last), int(KeywordColumn::trend)}));
        EXPECT_LT(lastShown - first, 40) << "a screenful, not the table";
        if (scrolled) EXPECT_EQ(lastShown, 399);
    }
}

}
}
