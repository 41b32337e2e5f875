/*
 * Checks the order, the texts and the change signals of the keyword table. The first suites call
 * the sorting and cell text functions directly on rows built by hand. The fixture then puts a
 * table over a keywords model, which receives rows by direct calls or, in one test, from the
 * database it observes. The table follows that model's rows, filters and search, and reports each
 * difference as redrawn, moved, inserted or removed rows, as one layout change or as a reset.
 * Signal spies show which of these it chose, and selection models show whether a selection stays
 * on its keyword.
 */
#include "app/keywords/KeywordTableModel.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QSignalSpy>

#include "KeywordRows.hpp"
#include "app/keywords/KeywordCellTexts.hpp"
#include "app/keywords/KeywordsViewModel.hpp"
#include "app/AppEnvironmentHarness.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::keywordRow;

// Reduces sorted pointers to ids, so an expected order can be written as a plain list of numbers.
std::vector<std::int64_t> ids(const std::vector<const TrackedKeywordRow*>& rows) {
    std::vector<std::int64_t> result;
    for (const auto* row : rows) result.push_back(row->keywordId);
    return result;
}

TEST(KeywordSortTest, ARowWithoutAValueSortsAsTheWorstValueOfItsColumn) {
    // This row has the smaller value in each column under test and the next one the greater, so
    // both expected lists keep 1 before 2 and differ only in where the missing row stands.
    auto low = keywordRow(1, "a", 10, 10, 1);
    low.lastUpdate = Date(std::chrono::seconds(50));
    low.appsCount = 5;
    low.opportunity = 20;
    auto high = keywordRow(2, "b", 60, 70, 30);
    high.lastUpdate = Date(std::chrono::seconds(100));
    high.appsCount = 90;
    high.opportunity = 80;
    const auto missing = keywordRow(3, "c");
    // The missing row in the middle of the given order, so that only the sort can move it.
    const std::vector<TrackedKeywordRow> rows = {low, missing, high};
    // Missing counts as the lowest value where higher is better, and as the highest where lower is
    // better, and a reversed column reverses it with the rest: worst last when sorted best first.
    const std::vector<std::int64_t> missingLowest = {3, 1, 2};
    const std::vector<std::int64_t> missingHighest = {1, 2, 3};
    struct Case {
        KeywordColumn column;
        std::vector<std::int64_t> ascending;
    };
    const std::vector<Case> cases = {
        {KeywordColumn::last, missingLowest},          {KeywordColumn::popularity, missingLowest},
        {KeywordColumn::difficulty, missingHighest},   {KeywordColumn::position, missingHighest},
        {KeywordColumn::appsInRanking, missingLowest}, {KeywordColumn::opportunity, missingLowest},
    };
    for (const auto& c : cases) {
        for (const bool ascending : {true, false}) {
            std::vector<const TrackedKeywordRow*> sorted;
            // Pointers are sorted, not rows, so the vector they point into must stay alive and
            // unchanged while they are in use.
            for (const auto& row : rows) sorted.push_back(&row);
            sortRows(sorted, {{c.column, ascending}});
            auto expected = c.ascending;
            // A plain reversal is right because the three rows differ in each tested column. Rows
            // that tie would keep their given order in both directions.
            if (!ascending) std::ranges::reverse(expected);
            EXPECT_EQ(ids(sorted), expected) << columnSpec(c.column).title.toStdString()
                                             << (ascending ? " ascending" : " descending");
        }
    }
}

TEST(KeywordSortTest, LaterKeysBreakTiesAndRowsEqualUnderEveryKeyKeepTheirOrder) {
    // No popularity here against a popularity of 0 in the next row, so the cases tell a missing
    // value from a real zero.
    const auto unscored = keywordRow(1, "c");
    const auto zero = keywordRow(2, "a", 0, 10, 1);
    const auto high = keywordRow(3, "b", 50, 10, 12);
    // This row and the next differ only in id and term, so a key on any of the scores leaves them
    // tied.
    const auto tie = keywordRow(4, "d", 50, 99);
    const auto twin = keywordRow(5, "e", 50, 99);
    const std::vector<TrackedKeywordRow> rows = {unscored, zero, high, tie, twin};
    struct Case {
        KeywordSortOrder order;
        std::vector<std::int64_t> expected;
    };
    // In the third case popularity 50 puts 3, 4 and 5 ahead, then difficulty 99 before 10 gives 4,
    // 5, 3; rows 4 and 5 tie on both keys and stay in their given order even though both keys
    // descend. In the fourth case 2 and 3 share difficulty 10, so popularity 0 goes before 50, and
    // row 1, which has no difficulty, comes last.
    const std::vector<Case> cases = {
        {defaultKeywordSortOrder(), {3, 4, 5, 2, 1}},
        {{{KeywordColumn::keyword, true}}, {2, 3, 1, 4, 5}},
        {{{KeywordColumn::popularity, false}, {KeywordColumn::difficulty, false}}, {4, 5, 3, 2, 1}},
        {{{KeywordColumn::difficulty, true}, {KeywordColumn::popularity, true}}, {2, 3, 4, 5, 1}},
    };
    for (const auto& c : cases) {
        std::vector<const TrackedKeywordRow*> sorted;
        for (const auto& row : rows) sorted.push_back(&row);
        sortRows(sorted, c.order);
        EXPECT_EQ(ids(sorted), c.expected);
    }
}

TEST(KeywordSortTest, AHeaderClickMakesItsColumnTheFirstKey) {
    // The clicked column goes in front and the former first key stays behind it to break ties.
    const auto order = withPrimaryKey(defaultKeywordSortOrder(), KeywordColumn::position, true);
    EXPECT_EQ(order, (KeywordSortOrder{{KeywordColumn::position, true}, {KeywordColumn::popularity, false}}));
    // A column that is already a key moves to the front with its new direction and is not listed
    // twice.
    EXPECT_EQ(withPrimaryKey(order, KeywordColumn::popularity, true),
              (KeywordSortOrder{{KeywordColumn::popularity, true}, {KeywordColumn::position, true}}));
    // The notes column cannot be sorted by, so the order comes back unchanged.
    EXPECT_EQ(withPrimaryKey(order, KeywordColumn::notes, true), order);
}

TEST(KeywordCellTextsTest, LastUpdateAndNotesTexts) {
    // A fixed time passed to the functions, so the relative texts do not depend on the clock of
    // the machine.
    const Date now(std::chrono::hours(1000));
    EXPECT_EQ(lastUpdateText(std::nullopt, now), "Pending");
    EXPECT_EQ(relativeDateText(now - std::chrono::minutes(3), now), "3 min. ago");
    // Only whole units count: 26 hours is one full day, and the remaining 2 hours are dropped.
    EXPECT_EQ(relativeDateText(now - std::chrono::hours(26), now), "1 day ago");
    EXPECT_EQ(relativeDateText(now - std::chrono::hours(24 * 3), now), "3 days ago");
    EXPECT_EQ(relativeDateText(now, now), "0 sec. ago");
    EXPECT_EQ(notesHelp(std::nullopt), "Edit notes in the details panel");
    // An empty note is not the same as no note: just the absent one gets the hint about editing.
    EXPECT_EQ(notesHelp(std::string()), "");
    // A cell and what it reads first hold the first line; its tooltip, read after it, the whole note.
    auto row = keywordRow(1, "photo editor", 42, 30, 12);
    row.notes = "Spring push\nthen the summer sale";
    EXPECT_EQ(notesHelp(row.notes), "Spring push\nthen the summer sale");
    EXPECT_EQ(cellText(row, KeywordColumn::notes, now), QStringLiteral("Spring push"));
    EXPECT_EQ(cellAccessibleText(row, KeywordColumn::notes, now, false), QStringLiteral("Spring push"));
    EXPECT_EQ(cellAccessibleDescription(row, KeywordColumn::notes, now),
              QStringLiteral("Spring push\nthen the summer sale"));
    // A huge note is cut short; a note that the cell shows whole says nothing more.
    row.notes = std::string(5000, 'n');
    // Of the 5000 characters the first 1000 are kept, followed by an ellipsis.
    EXPECT_EQ(notesHelp(row.notes), std::string(1000, 'n') + "\u2026");
    row.notes = "Spring push";
    EXPECT_EQ(cellAccessibleDescription(row, KeywordColumn::notes, now), QString());
    row.notes.reset();
    EXPECT_EQ(cellAccessibleDescription(row, KeywordColumn::notes, now),
              QStringLiteral("Edit notes in the details panel"));
    // The keyword column has nothing to add to what its cell already reads out.
    EXPECT_EQ(cellAccessibleDescription(row, KeywordColumn::keyword, now), QString());
}

// A screen reader hears the marks the delegate draws beside a cell's text.
TEST(KeywordCellTextsTest, AccessibleTextsNameTheMarksDrawnBesideTheText) {
    const Date now(std::chrono::hours(1000));
    auto tagged = keywordRow(1, "photo editor", 42, 30, 12, {"travel", "food"});
    // An estimated popularity is read with the sign for approximately, while one from Apple gets a
    // check mark.
    tagged.popularitySource = PopularitySource::estimatedCapped;
    tagged.change1d = 2;
    tagged.opportunity = 74;
    tagged.classification = OpportunityClassification::sweetSpot;
    auto apple = keywordRow(2, "camera", 55, std::nullopt, std::nullopt);
    apple.popularitySource = PopularitySource::apple;
    // This row has no position but a fall of 1, so its cell reads as 200+ and still names the
    // fall.
    apple.change1d = -1;
    auto still = keywordRow(3, "filter", std::nullopt, std::nullopt, 4);
    // A change of 0 is not a mark, so the position is read alone as #4.
    still.change1d = 0;
    still.opportunity = 20;
    tagged.appsCount = 240;
    // Six apps, one more than a cell shows, so the last name must be missing from the text while
    // the count of 240 stays whole.
    for (const char* name : {"Pixel Grid", "Canvas Pro", "Sketchbook", "Doodle", "Inkwell", "Palette"}) {
        Competitor app;
        app.name = name;
        tagged.topApps.push_back(app);
    }
    // One app takes the singular, and as this row lists no top apps, no names follow the count.
    apple.appsCount = 1;
    struct Case {
        // A reference, so the rows must outlive the cases and a later change to a row would show
        // in its cases.
        const TrackedKeywordRow& row;
        KeywordColumn column;
        bool refreshing;
        QString expected;
    };
    // The keyword column is tried with and without a refresh on the same row, which shows that the
    // refresh is added at the very end, after the tags.
    const Case cases[] = {
        {tagged, KeywordColumn::keyword, false, "photo editor, tags: travel, food"},
        {tagged, KeywordColumn::keyword, true, "photo editor, tags: travel, food, refreshing"},
        {apple, KeywordColumn::keyword, false, "camera"},
        {tagged, KeywordColumn::popularity, false, QStringLiteral("Estimated popularity \u224842")},
        {apple, KeywordColumn::popularity, false, QStringLiteral("Apple popularity 55 \u2713")},
        {still, KeywordColumn::popularity, false, QStringLiteral("\u2014")},
        {tagged, KeywordColumn::difficulty, false, "30"},
        {tagged, KeywordColumn::position, false, "#12, up 2"},
        {apple, KeywordColumn::position, false, "200+, down 1"},
        {still, KeywordColumn::position, false, "#4"},
        {tagged, KeywordColumn::opportunity, false, "74, Sweet spot"},
        {still, KeywordColumn::opportunity, false, "20"},
        // The count and the apps whose icons the cell shows, five at most.
        {tagged, KeywordColumn::appsInRanking, false, "240 apps: Pixel Grid, Canvas Pro, Sketchbook, Doodle, Inkwell"},
        {apple, KeywordColumn::appsInRanking, false, "1 app"},
        {still, KeywordColumn::appsInRanking, false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cellAccessibleText(c.row, c.column, now, c.refreshing), c.expected)
            << c.row.term << " " << columnSpec(c.column).title.toStdString();
    }
}

// The table over a keyword model on a database file.
class KeywordTableModelTest : public ::testing::Test {
protected:
    static constexpr AppID kApp{1};

    // Stores the app for which the live update test tracks keywords; the other tests hand their
    // rows straight to the keywords model.
    KeywordTableModelTest() {
        StoreApp app;
        app.id = kApp;
        app.name = "App";
        container.apps().upsert(app, true, harness.net.clock->now());
    }

    // Reads the rows as the table shows them, so the result reflects the search, the filters and
    // the sort order together.
    std::vector<std::int64_t> shownIds() const {
        std::vector<std::int64_t> result;
        for (const auto& row : table.visibleRows()) result.push_back(row.keywordId);
        return result;
    }

    // The order of these members matters: the scheduler and the keywords model are built from the
    // container, the table from the keywords model and the tester from the table. Destruction runs
    // the other way, so the table goes before the model it shows.
    testing::AppEnvironmentHarness harness;
    EngineContainer container = harness.container();
    RefreshScheduler scheduler{container.database(), container.keywordReadService(), harness.net.clock,
                               harness.net.sleeper};
    BackgroundJobs jobs;
    KeywordsViewModel keywords{container, scheduler, jobs};
    KeywordTableModel table{keywords, harness.net.clock};
    // Qt's tester listens to the table's signals and checks that they agree with its rows and
    // indexes. In fatal mode an inconsistent change ends the run, so each test of this fixture
    // also covers correct signalling.
    QAbstractItemModelTester tester{&table, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(KeywordTableModelTest, ShowsTheFilteredRowsInSortOrderWithTextAndSortKeys) {
    keywords.setRows({keywordRow(1, "alpha", 10, 90, 5), keywordRow(2, "beta", 70), keywordRow(3, "gamma")});
    // The table starts with its default order, the most popular first: 70, then 10, then the row
    // without a popularity.
    EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{2, 1, 3}));
    EXPECT_EQ(table.index(0, int(KeywordColumn::keyword)).data().toString(), "beta");
    // A missing popularity sorts as -1, below a real 0, while a missing position sorts as the
    // largest integer, behind any rank.
    EXPECT_EQ(table.index(2, int(KeywordColumn::popularity)).data(KeywordTableModel::SortKeyRole).toLongLong(), -1);
    EXPECT_EQ(table.index(2, int(KeywordColumn::position)).data(KeywordTableModel::SortKeyRole).toLongLong(),
              std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(table.index(1, int(KeywordColumn::position)).data().toString(), "#5");
    EXPECT_EQ(table.index(0, int(KeywordColumn::position)).data().toString(), "200+");
    EXPECT_EQ(table.headerData(7, Qt::Horizontal).toString(), "Apps in Ranking");
    // The delegates draw the text; the marks beside it are for reading aloud only.
    const QModelIndex popularity = table.index(1, int(KeywordColumn::popularity));
    EXPECT_EQ(popularity.data().toString(), "10");
    EXPECT_EQ(popularity.data(Qt::AccessibleTextRole).toString(), QStringLiteral("Estimated popularity \u224810"));

    // The letter occurs in alpha, beta and gamma, so this search hides nothing.
    keywords.setQuery("a");
    EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{2, 1, 3}));
    keywords.setQuery("\"beta\"");
    EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{2}));
    keywords.setQuery("");
    KeywordsViewModel::Filters filters;
    // The limit of 20 hides alpha with its 10 and also gamma, which has no popularity at all.
    filters.minPopularity = 20;
    keywords.setFilters(filters);
    EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{2}));
    EXPECT_EQ(keywords.filteredRows().size(), 1u);

    // Sorted while one row is shown; when the filters go, the returning rows must follow the new
    // order: gamma, beta, alpha.
    table.sort(int(KeywordColumn::keyword), Qt::DescendingOrder);
    keywords.setFilters({});
    EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{3, 2, 1}));
    EXPECT_EQ(table.rowsFor({1, 3}).size(), 2u);
    // The rows come back in the order shown, not in the order of the ids asked for.
    EXPECT_EQ(table.rowsFor({1, 3}).front().keywordId, 3);
}

TEST_F(KeywordTableModelTest, AChangeOfOneRowThatKeepsItsPlaceRedrawsThatRowAlone) {
    keywords.setRows({keywordRow(1, "alpha", 10, 90, 5), keywordRow(2, "beta", 70), keywordRow(3, "gamma")});
    ASSERT_EQ(shownIds(), (std::vector<std::int64_t>{2, 1, 3}));
    // The spies are made after the first rows are in, so they count only what the changes below
    // cause.
    QSignalSpy redrawn(&table, &QAbstractItemModel::dataChanged);
    QSignalSpy reordered(&table, &QAbstractItemModel::layoutChanged);
    QSignalSpy inserted(&table, &QAbstractItemModel::rowsInserted);

    // The parts of a change are a flag for a whole list, the new or changed rows, and the ids of
    // removed rows. Here the position goes from 5 to 4 while the table sorts by popularity, so the
    // row keeps its place.
    keywords.applyChange({false, {keywordRow(1, "alpha", 10, 90, 4)}, {}});
    ASSERT_EQ(redrawn.size(), 1);
    // One signal covers the row from its first to its last column, rather than one for each cell.
    EXPECT_EQ(redrawn.front()[0].toModelIndex(), table.index(1, 0));
    EXPECT_EQ(redrawn.front()[1].toModelIndex(), table.index(1, kKeywordColumnCount - 1));
    EXPECT_EQ(table.index(1, int(KeywordColumn::position)).data().toString(), "#4");
    EXPECT_EQ(reordered.size(), 0);
    EXPECT_EQ(inserted.size(), 0);

    // A row whose sort key passes its neighbour's moves; one that leaves the filters goes.
    QSignalSpy moved(&table, &QAbstractItemModel::rowsMoved);
    // Popularity 80 passes the 70 of beta, which is reported as a single move and not as a layout
    // change.
    keywords.applyChange({false, {keywordRow(1, "alpha", 80, 90, 4)}, {}});
    EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(moved.size(), 1);
    EXPECT_EQ(reordered.size(), 0);
    KeywordsViewModel::Filters filters;
    filters.rankedOnly = true;
    keywords.setFilters(filters);
    ASSERT_EQ(shownIds(), (std::vector<std::int64_t>{1}));
    // With position 9 the row now passes the filter; its popularity of 5 puts it below alpha's 80.
    keywords.applyChange({false, {keywordRow(3, "gamma", 5, 5, 9)}, {}});
    EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{1, 3}));
    // Without a position alpha no longer passes the filter and leaves the table, though it is
    // still tracked.
    keywords.applyChange({false, {keywordRow(1, "alpha", 80, 90)}, {}});
    EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{3}));
}

TEST_F(KeywordTableModelTest, ALiveUpdateKeepsTheSelectionOnItsKeyword) {
    container.tracking().track(kApp, {"bravo", "delta", "foxtrot"}, "us", harness.net.clock->now());
    // Sorted by name, so a keyword called alpha is bound to arrive above the selected row.
    table.setSortOrder({{KeywordColumn::keyword, true}});
    // From here on the rows come from the database, and a write reaches the table some time after
    // it is made.
    keywords.observe(kApp, "us");
    ASSERT_TRUE(testing::waitUntil([&] { return table.rowCount() == 3; }));
    QItemSelectionModel selection(&table);
    selection.select(table.index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const auto selected = table.rowAt(1).keywordId;

    // A new first row and a removed last one: the selected keyword moves down one row.
    container.tracking().track(kApp, {"alpha"}, "us", harness.net.clock->now());
    // Read while the table still shows bravo, delta and foxtrot. If alpha had already arrived, row
    // 2 would be delta and the wrong keyword would be untracked.
    const auto foxtrot = table.rowAt(2).keywordId;
    container.tracking().untrack(kApp, foxtrot, "us");
    // The row count alone would not do: it is 3 before the two writes and 3 again after them, so
    // the wait also asks for the new first row and for foxtrot to be gone.
    ASSERT_TRUE(testing::waitUntil(
        [&] { return table.rowCount() == 3 && table.rowAt(0).term == "alpha" && table.rowOf(foxtrot) < 0; }));
    ASSERT_EQ(selection.selectedRows().size(), 1);
    // The table now reads alpha, bravo, delta, so delta has moved from row 1 to row 2 and the
    // selection has gone with it.
    EXPECT_EQ(selection.selectedRows().front().row(), 2);
    EXPECT_EQ(selection.selectedRows().front().data(KeywordTableModel::KeywordIdRole).toLongLong(), selected);
}

TEST_F(KeywordTableModelTest, RowsThatChangeTogetherMoveIntoOrderAndTheSelectionFollowsThem) {
    KeywordsViewModel::Rows rows;
    // Popularity runs from 10 to 80 with the id, so the table starts with the highest id on top.
    for (std::int64_t id = 1; id <= 8; ++id) rows.push_back(keywordRow(id, "k" + std::to_string(id), 10 * id));
    keywords.setRows(rows);
    ASSERT_EQ(shownIds(), (std::vector<std::int64_t>{8, 7, 6, 5, 4, 3, 2, 1}));
    QItemSelectionModel selection(&table);
    selection.select(table.index(table.rowOf(3), 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Sets the current row without touching the selection, so the two are followed through the
    // change separately.
    selection.setCurrentIndex(table.index(table.rowOf(3), 0), QItemSelectionModel::NoUpdate);
    QSignalSpy reordered(&table, &QAbstractItemModel::layoutChanged);
    QSignalSpy reset(&table, &QAbstractItemModel::modelReset);

    // Several rows pass one another in a single change, one takes the same key as a neighbour,
    // one stays, and the top row falls to the bottom.
    keywords.applyChange({false,
                          {keywordRow(3, "k3", 75), keywordRow(6, "k6", 15), keywordRow(2, "k2", 50),
                           keywordRow(8, "k8", 1), keywordRow(5, "k5", 50)},
                          {}});
    // Sorted by 75, 70, 50, 50, 40, 15, 10 and 1. Keywords 2 and 5 tie at 50 and stand in the
    // order of the model's list; before the change 5 was above 2.
    EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{3, 7, 2, 5, 4, 6, 1, 8}));
    EXPECT_EQ(reordered.size(), 0);
    EXPECT_EQ(reset.size(), 0);
    ASSERT_EQ(selection.selectedRows().size(), 1);
    EXPECT_EQ(selection.selectedRows().front().data(KeywordTableModel::KeywordIdRole).toLongLong(), 3);
    EXPECT_EQ(selection.currentIndex().row(), 0);
    // Finding a row by its id and reading the id at a row must agree after the moves; an index
    // left over from the old order would fail here.
    for (int row = 0; row < table.rowCount(); ++row) EXPECT_EQ(table.rowOf(table.rowAt(row).keywordId), row);

    // Rows that leave the filters go and rows that come in take their place in the order.
    KeywordsViewModel::Filters filters;
    // Hides keywords 6, 1 and 8, whose popularity is 15, 10 and 1.
    filters.minPopularity = 20;
    keywords.setFilters(filters);
    ASSERT_EQ(shownIds(), (std::vector<std::int64_t>{3, 7, 2, 5, 4}));
    QSignalSpy removed(&table, &QAbstractItemModel::rowsRemoved);
    // Keyword 1 comes in at 60 and keyword 6 at 45, while keyword 7 drops to 5 and leaves. The
    // rest read 75, 60, 50, 50, 45, 40, which gives the expected order.
    keywords.applyChange({false, {keywordRow(1, "k1", 60), keywordRow(7, "k7", 5), keywordRow(6, "k6", 45)}, {}});
    EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{3, 1, 2, 5, 6, 4}));
    EXPECT_EQ(removed.size(), 1);
    EXPECT_EQ(reordered.size(), 0);
    ASSERT_EQ(selection.selectedRows().size(), 1);
    EXPECT_EQ(selection.selectedRows().front().data(KeywordTableModel::KeywordIdRole).toLongLong(), 3);
}

TEST_F(KeywordTableModelTest, ASearchKeepingScatteredRowsChangesTheLayoutOnceAndTheSelectionStaysOnItsKeywords) {
    // Most popular first: the rows in id order, every third a photo keyword.
    KeywordsViewModel::Rows rows;
    for (std::int64_t id = 1; id <= 30; ++id) {
        rows.push_back(keywordRow(id, (id % 3 == 0 ? "photo " : "camera ") + std::to_string(id), 100 - id));
    }
    keywords.setRows(rows);
    QItemSelectionModel selection(&table);
    // Rows 5 and 6 hold keywords 6 and 7. The first is a photo keyword and survives the search,
    // the second is hidden by it.
    selection.select(QItemSelection(table.index(5, 0), table.index(6, 0)),
                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection.setCurrentIndex(table.index(5, 0), QItemSelectionModel::NoUpdate);
    QSignalSpy removed(&table, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&table, &QAbstractItemModel::rowsInserted);
    QSignalSpy layouts(&table, &QAbstractItemModel::layoutChanged);
    QSignalSpy replaced(&table, &KeywordTableModel::shownRowsReplaced);
    // Goes from the selected rows back to their keywords and sorts the ids, because the order in
    // which the selection lists its rows is not what is being tested.
    const auto selectedIds = [&] {
        std::vector<std::int64_t> result;
        for (const auto& index : selection.selectedRows()) result.push_back(table.rowAt(index.row()).keywordId);
        std::ranges::sort(result);
        return result;
    };

    // Ten runs of rows go at once; the selected row that goes leaves the selection.
    keywords.setQuery("photo");
    EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{3, 6, 9, 12, 15, 18, 21, 24, 27, 30}));
    // The hidden rows lie in ten pairs, 1 and 2, 4 and 5, up to 28 and 29. They are not removed
    // pair by pair but in one layout change, with one signal that the shown rows were replaced.
    EXPECT_EQ(removed.size(), 0);
    EXPECT_EQ(layouts.size(), 1);
    EXPECT_EQ(replaced.size(), 1);
    EXPECT_EQ(selectedIds(), (std::vector<std::int64_t>{6}));
    // Keyword 6 is now the second photo row, and the current index has followed it there.
    EXPECT_EQ(selection.currentIndex().row(), 1);
    for (int row = 0; row < table.rowCount(); ++row) EXPECT_EQ(table.rowOf(table.rowAt(row).keywordId), row);

    // Widening brings them back at their places, at once too.
    keywords.setQuery("");
    EXPECT_EQ(shownIds().size(), 30u);
    EXPECT_EQ(shownIds().front(), 1);
    EXPECT_EQ(inserted.size(), 0);
    EXPECT_EQ(layouts.size(), 2);
    // Keyword 7 is shown again but not selected again: hiding a row drops it from the selection
    // for good.
    EXPECT_EQ(selectedIds(), (std::vector<std::int64_t>{6}));
    EXPECT_EQ(selection.currentIndex().row(), 5);

    // A single run, the ten least popular rows, goes and comes back on its own.
    KeywordsViewModel::Filters filters;
    // Popularity is 100 minus the id, so the limit of 80 keeps keywords 1 to 20, the last with
    // exactly 80, and hides one unbroken run.
    filters.minPopularity = 80;
    keywords.setFilters(filters);
    EXPECT_EQ(shownIds().size(), 20u);
    keywords.setFilters({});
    EXPECT_EQ(shownIds().size(), 30u);
    // One unbroken run is removed and inserted by the ordinary row signals, so the counts of
    // layout changes and replacements stay at 2.
    EXPECT_EQ(removed.size(), 1);
    EXPECT_EQ(inserted.size(), 1);
    EXPECT_EQ(layouts.size(), 2);
    EXPECT_EQ(replaced.size(), 2);
}

TEST_F(KeywordTableModelTest, ALiveChangeOfManyScatteredRowsReachesTheViewsInOneLayoutChange) {
    // Most popular first: the rows in id order; those below 20 are filtered out.
    const auto row = [](std::int64_t id, std::int64_t popularity) {
        return keywordRow(id, "k" + std::to_string(100 + id), popularity);
    };
    KeywordsViewModel::Filters filters;
    filters.minPopularity = 20;
    struct Case {
        const char* name;
        TrackedRowsChange change;
    };
    // In the first case the selected keyword 20 goes from 60 to 97, between keyword 1 with 98 and
    // keyword 2 with 96. In the other two it keeps its value while rows around it come and go.
    const std::vector<Case> cases = {
        // A pass: scattered rows, the selected one among them, take values that sort them elsewhere.
        {"moved", {false, {row(3, 61), row(9, 95), row(15, 42), row(20, 97), row(31, 64), row(36, 88)}, {}}},
        // A pass: rows leave the filters and others come into them.
        {"filtered", {false, {row(4, 5), row(12, 8), row(27, 2), row(41, 55), row(44, 72), row(47, 30)}, {}}},
        // An import and a deletion.
        {"tracked", {false, {row(60, 97), row(61, 63), row(62, 44), row(63, 21)}, {5, 14, 25, 33}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeywordsViewModel::Rows rows;
        // Popularity falls from 98 by steps of 2 to 0, so the limit of 20 is met up to keyword 40
        // and the table starts with 40 rows.
        for (std::int64_t id = 1; id <= 50; ++id) rows.push_back(row(id, 100 - 2 * id));
        // The filters are lifted while the list is replaced and set again afterwards, so each case
        // starts from the same rows whatever the last one left behind.
        keywords.setFilters({});
        keywords.setRows(rows);
        keywords.setFilters(filters);
        ASSERT_EQ(table.rowCount(), 40);
        QItemSelectionModel selection(&table);
        selection.select(table.index(table.rowOf(20), 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        selection.setCurrentIndex(table.index(table.rowOf(20), 0), QItemSelectionModel::NoUpdate);
        // Made anew for each case and after its setup, so they count the signals of this one
        // change.
        QSignalSpy layouts(&table, &QAbstractItemModel::layoutChanged);
        QSignalSpy moved(&table, &QAbstractItemModel::rowsMoved);
        QSignalSpy removed(&table, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&table, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(&table, &QAbstractItemModel::modelReset);

        keywords.applyChange(c.change);
        // Rows that come or go are made into a new list off the GUI thread.
        ASSERT_TRUE(testing::waitUntil([&] { return !layouts.isEmpty(); }));
        // Another signal still on its way would arrive here and be counted by the checks that
        // follow.
        testing::drainEvents();
        EXPECT_EQ(layouts.size(), 1);
        EXPECT_EQ(moved.size() + removed.size() + inserted.size() + reset.size(), 0);
        // The rows a table made afresh shows, in the same order.
        const KeywordTableModel fresh{keywords, harness.net.clock};
        EXPECT_EQ(table.visibleRows(), fresh.visibleRows());
        ASSERT_EQ(selection.selectedRows().size(), 1);
        EXPECT_EQ(selection.selectedRows().front().data(KeywordTableModel::KeywordIdRole).toLongLong(), 20);
        // The current index is checked apart from the selection, because it is a separate index
        // that has to be carried over as well.
        EXPECT_EQ(selection.currentIndex().data(KeywordTableModel::KeywordIdRole).toLongLong(), 20);
        for (int at = 0; at < table.rowCount(); ++at) EXPECT_EQ(table.rowOf(table.rowAt(at).keywordId), at);
    }
}

TEST_F(KeywordTableModelTest, AWholeListSortedWhereItIsReadShowsInTheTablesOrderWhileItsValuesHold) {
    // Numbers the keywords from 1 and gives them the listed popularities. The change is marked as
    // a whole list and prepared in the table's own order, so it arrives already sorted.
    const auto wholeList = [&](std::vector<std::int64_t> popularities) {
        KeywordsViewModel::Rows rows;
        for (std::size_t i = 0; i < popularities.size(); ++i) {
            rows.push_back(keywordRow(std::int64_t(i + 1), "k" + std::to_string(i + 1), popularities[i]));
        }
        return DecodedRowsChange::decodedAndPrepared({true, std::move(rows), {}}, table.sortOrder());
    };
    QSignalSpy reset(&table, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&table, &QAbstractItemModel::rowsInserted);
    keywords.applyDecodedChange(wholeList({10, 40, 40, 20}));
    // Keywords 2 and 3 tie at 40 and keep the order of the list; 20 and 10 follow.
    EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{2, 3, 4, 1}));
    // A pointer that is not null means that the order prepared with the list still fits its values
    // and the table's sort keys.
    ASSERT_NE(keywords.sortedPositions(table.sortOrder()), nullptr);
    // Filling the empty table is reported as one reset instead of inserted rows.
    EXPECT_EQ(reset.size(), 1);
    EXPECT_EQ(inserted.size(), 0);
    // The search finds the prepared terms.
    keywords.setQuery("k3");
    EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{3}));
    keywords.setQuery("");

    // A later whole list is a diff: the selection and the current row stay on their keyword.
    QItemSelectionModel selection(&table);
    selection.select(table.index(table.rowOf(4), 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection.setCurrentIndex(table.index(table.rowOf(4), 0), QItemSelectionModel::NoUpdate);
    // Only keyword 4 changes, from 20 to 50, and rises to the top. The count of resets staying at
    // 1 shows that the list was compared with the one before it.
    keywords.applyDecodedChange(wholeList({10, 40, 40, 50}));
    EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{4, 2, 3, 1}));
    EXPECT_EQ(reset.size(), 1);
    ASSERT_EQ(selection.selectedRows().size(), 1);
    EXPECT_EQ(selection.selectedRows().front().data(KeywordTableModel::KeywordIdRole).toLongLong(), 4);
    EXPECT_EQ(selection.currentIndex().row(), 0);

    // Values changed in place sort anew: the order read with the list no longer holds.
    keywords.applyChange({false, {keywordRow(1, "k1", 90)}, {}});
    // Null, because keyword 1 now has 90 and the prepared order would still put it last.
    EXPECT_EQ(keywords.sortedPositions(table.sortOrder()), nullptr);
    // Matches all four terms, so the rows are worked out again without hiding one and the result
    // shows the order by the current values.
    keywords.setQuery("k");
    EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{1, 4, 2, 3}));

    // A list sorted in another order than the table's is sorted again.
    keywords.applyDecodedChange(
        DecodedRowsChange::decodedAndPrepared({true, {keywordRow(5, "k5", 1), keywordRow(6, "k6", 2)}, {}},
                                              {{KeywordColumn::keyword, true}}));
    // By keyword the list would read 5, 6. The table still sorts by popularity from the highest,
    // so 2 comes before 1.
    EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{6, 5}));
}

TEST_F(KeywordTableModelTest, TheTrendOfARowFollowsItsValues) {
    const auto withTrend = [](std::int64_t id, std::string term, std::vector<TrendPoint> trend) {
        auto row = keywordRow(id, std::move(term));
        row.trend = std::move(trend);
        return row;
    };
    // Trends are read by row, so the id is looked up each time; a row number kept from before a
    // change could belong to another keyword.
    const auto positions = [this](std::int64_t keywordId) {
        std::vector<std::int64_t> result;
        for (const auto& pair : table.trendAt(table.rowOf(keywordId))) result.push_back(pair.position);
        return result;
    };
    keywords.setRows({withTrend(1, "alpha", {{"2025-03-01", 5}}), withTrend(2, "beta", {{"2025-03-01", 8}})});
    EXPECT_EQ(positions(1), (std::vector<std::int64_t>{5}));

    // The new trend replaces the old one for this row, and the trend of the other row stays as it
    // was.
    keywords.applyChange({false, {withTrend(1, "alpha", {{"2025-03-01", 5}, {"2025-03-02", 3}})}, {}});
    EXPECT_EQ(positions(1), (std::vector<std::int64_t>{5, 3}));
    EXPECT_EQ(positions(2), (std::vector<std::int64_t>{8}));

    // A change that arrives decoded shows the same trend; a change of the trend alone redraws its row.
    QSignalSpy updated(&keywords, &KeywordsViewModel::rowsUpdated);
    // Decoded without a sort order this time, as the change covers one row and not a whole list.
    keywords.applyDecodedChange(
        DecodedRowsChange::decoded({false, {withTrend(1, "alpha", {{"2025-03-01", 5}, {"2025-03-03", 2}})}, {}}));
    EXPECT_EQ(positions(1), (std::vector<std::int64_t>{5, 2}));
    EXPECT_EQ(updated.count(), 1);
    QSignalSpy replaced(&keywords, &KeywordsViewModel::rowsChanged);
    // Just the trend of beta differs from what the model holds, and that must be enough to
    // announce changed rows.
    keywords.setRows({withTrend(1, "alpha", {{"2025-03-01", 5}, {"2025-03-03", 2}}), withTrend(2, "beta", {})});
    EXPECT_EQ(replaced.count(), 1);
    EXPECT_EQ(positions(2), (std::vector<std::int64_t>{}));

    // A row hidden by the search when its values came has them when it shows again.
    keywords.setQuery("alpha");
    // Beta is hidden while its new trend arrives, and alpha loses its own. Both must be right once
    // the search is cleared.
    keywords.setRows({withTrend(1, "alpha", {}), withTrend(2, "beta", {{"2025-03-02", 1}})});
    keywords.setQuery("");
    EXPECT_EQ(positions(1), (std::vector<std::int64_t>{}));
    EXPECT_EQ(positions(2), (std::vector<std::int64_t>{1}));
}

// The trend is drawn alone; its cell says what the line shows over the days the column looks back.
TEST_F(KeywordTableModelTest, TheTrendCellSaysWhatItsLineShows) {
    auto row = keywordRow(1, "alpha");
    row.trend = {{"2024-02-20", 12}, {"2024-03-01", 9}, {"2024-03-06", 4}};
    keywords.setRows({row});
    // The index stays valid throughout, since changing the number of days neither moves nor
    // removes the row.
    const QModelIndex trend = table.index(0, int(KeywordColumn::trend));
    // The text names the first and the last position within the days looked back; the 9 in between
    // is left out.
    EXPECT_EQ(trend.data(Qt::AccessibleTextRole).toString(), QStringLiteral(u"#12 \u2192 #4 over 30 days"));
    QSignalSpy changed(&table, &QAbstractItemModel::dataChanged);
    // Seven days leave out the oldest point, so the line now starts at 9 instead of 12. The one
    // redraw signal is needed because the row's data has not changed.
    table.setTrendDays(7);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(trend.data(Qt::AccessibleTextRole).toString(), QStringLiteral(u"#9 \u2192 #4 over 7 days"));
    // A single day cannot hold two points to join, so the cell explains what is lacking instead of
    // describing a line.
    table.setTrendDays(1);
    EXPECT_EQ(trend.data(Qt::AccessibleTextRole).toString(), QStringLiteral("Needs at least two days of rankings"));
}

}
}
