/*
 * Drives the keyword picker's model and its table adapter against a faked App Store. A test first
 * gives the world its answers, then starts an evaluation, waits for the progress to vanish, and
 * reads the rows, the ticks and the log of searches. Tests that need no searching hand rows
 * straight to the model and check the filter, the selection, the sorting and the texts. Evaluation
 * runs in the background, so results are read only after a wait.
 */
#include "app/pickers/KeywordPickerModel.hpp"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "app/AppStoreWorld.hpp"
#include "app/pickers/KeywordCellRoles.hpp"
#include "app/pickers/KeywordPickerTableModel.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::AppStoreWorld;
using testing::drainEvents;
using testing::FakeAnswer;
using testing::waitUntil;

constexpr std::int64_t kApp = 1001;

// Values left out stay absent rather than zero, which is what the threshold and sorting tests rely
// on. Fields not set here keep their defaults.
KeywordEvaluation evaluation(std::string term, std::optional<std::int64_t> popularity,
                             std::optional<std::int64_t> difficulty = std::nullopt,
                             std::optional<std::int64_t> position = std::nullopt,
                             std::optional<std::int64_t> appsCount = std::nullopt) {
    KeywordEvaluation row;
    row.term = std::move(term);
    row.popularity = popularity;
    row.difficulty = difficulty;
    row.position = position;
    row.appsCount = appsCount;
    return row;
}

// Keeps the order and any duplicates, so one comparison checks both which rows exist and how they
// are sorted.
std::vector<std::string> terms(const std::vector<KeywordEvaluation>& rows) {
    std::vector<std::string> result;
    for (const auto& row : rows) result.push_back(row.term);
    return result;
}

// Members are destroyed in reverse order, so the model, which works with the world's lookup, goes
// before the world does.
class KeywordPickerEvaluation : public ::testing::Test {
protected:
    KeywordPickerEvaluation() { world.addApp(kApp, "Lumo", true); }

    // Reads and scores the term now, so that its stored evaluation has a difficulty.
    void stored(const std::string& term) {
        // The app comes first of three results. A failed ASSERT here leaves only this helper, not
        // the test that called it.
        world.searchResults(term, {kApp, 2, 3});
        ASSERT_TRUE(world.container().lookup().evaluate(term, "us", AppID{kApp}, false));
    }
    void start(const std::vector<std::string>& candidates) {
        model.startEvaluation(candidates, "us", AppID{kApp}, world.container().lookup());
    }
    // Progress is already set when a start returns, so this cannot succeed before the work has
    // begun. It gives false when the wait runs out, hence the ASSERT_TRUE around each call.
    bool finished() {
        return waitUntil([&] { return !model.progress(); });
    }

    AppStoreWorld world;
    KeywordPickerModel model;
};

// Case, the trailing dot and the empty entry all fall away, so four candidates become the single
// term "photo".
TEST_F(KeywordPickerEvaluation, CandidatesAreNormalisedOnceAndEvaluatedOverTheNetwork) {
    world.searchResults("photo", {5, kApp});
    model.setSelection({"kept"});
    start({"Photo", "photo.", "", "PHOTO"});
    ASSERT_TRUE(model.progress());
    // The total is counted after normalising: 0 of 1, not 0 of 4.
    EXPECT_EQ(*model.progress(), (PickerProgress{0, 1}));
    ASSERT_TRUE(finished());
    ASSERT_EQ(terms(model.rows()), std::vector<std::string>{"photo"});
    // Positions count from 1: the app is second in {5, kApp}.
    EXPECT_EQ(model.rows()[0].position, 2);
    EXPECT_EQ(world.searched(), std::vector<std::string>{"photo@us"});
    EXPECT_EQ(model.selection(), std::set<std::string>{"kept"}) << "a new evaluation keeps the ticks";
}

// Both stored terms are there while the third is still being searched, so the picker has something
// to show before the network answers. They follow the candidates' order (banana, apple), not the
// order in which they were stored.
TEST_F(KeywordPickerEvaluation, StoredRowsComeFirstThenTheSearchesOneByOne) {
    stored("banana");
    stored("apple");
    // Cherry's answer waits until the test lets it go.
    auto held = FakeAnswer::ok(testing::formats::itunesAnswer({testing::formats::itunesApp(7, "Seven")}));
    held.delivery = FakeAnswer::Delivery::stalled;
    world.searchFault("cherry", held);
    start({"cherry", "banana", "apple"});
    ASSERT_TRUE(waitUntil([&] { return model.rows().size() == 2; }));
    EXPECT_EQ(terms(model.rows()), (std::vector<std::string>{"banana", "apple"})) << "in candidate order";
    EXPECT_EQ(*model.progress(), (PickerProgress{2, 3}));
    // The request must be under way before the release, so that it is cherry's answer that is let
    // go.
    ASSERT_TRUE(world.waitForSearch("cherry"));
    world.store().release();
    ASSERT_TRUE(finished());
    EXPECT_EQ(terms(model.rows()), (std::vector<std::string>{"banana", "apple", "cherry"}));
}

TEST_F(KeywordPickerEvaluation, AFailedSearchGivesNoRowButStillCounts) {
    world.searchFault("broken", FakeAnswer::failure(500, "down"));
    world.searchResults("fine", {kApp});
    std::vector<PickerProgress> seen;
    QObject::connect(&model, &KeywordPickerModel::progressChanged, [&] {
        // The signal also fires when progress ends, and an empty optional must not be
        // dereferenced.
        if (model.progress()) seen.push_back(*model.progress());
    });
    start({"broken", "fine"});
    ASSERT_TRUE(finished());
    EXPECT_EQ(terms(model.rows()), std::vector<std::string>{"fine"});
    // The last progress seen is 2 of 2 although only one row came, so a failure cannot leave the
    // evaluation hanging short of its total.
    EXPECT_EQ(seen.back(), (PickerProgress{2, 2}));
}

TEST_F(KeywordPickerEvaluation, GatheredCandidatesShowTheGatherersProgressThenAreEvaluated) {
    world.searchResults("photo", {kApp});
    std::vector<PickerProgress> seen;
    QObject::connect(&model, &KeywordPickerModel::progressChanged, [&] {
        if (model.progress()) seen.push_back(*model.progress());
    });
    model.startGathering(
        [](const KeywordPickerModel::GatherProgress& progress) {
            progress(1, 2);
            progress(2, 2);
            return std::vector<std::string>{"Photo", "photo"};
        },
        "us", AppID{kApp}, world.container().lookup());
    ASSERT_TRUE(finished());
    EXPECT_EQ(terms(model.rows()), std::vector<std::string>{"photo"});
    // First comes 0 of 0 before the gatherer has reported, then its own two reports, with the
    // third field true while gathering. The count then restarts at 0 of 1, because "Photo" and
    // "photo" merge into one candidate.
    EXPECT_EQ(seen, (std::vector<PickerProgress>{{0, 0, true}, {1, 2, true}, {2, 2, true}, {0, 1}, {1, 1}}));
}

TEST_F(KeywordPickerEvaluation, CancellingStopsTheSearchInFlightAndKeepsTheRowsFound) {
    stored("apple");
    world.searchFault("slow", FakeAnswer::stalled());
    // The term "later" gets no prepared answer, since the evaluation must never reach it.
    start({"apple", "slow", "later"});
    ASSERT_TRUE(world.waitForSearch("slow"));
    ASSERT_TRUE(waitUntil([&] { return model.rows().size() == 1; }));
    model.cancel();
    // Progress is gone as soon as cancel returns, with no events processed in between.
    EXPECT_FALSE(model.progress());
    // Letting the stalled answer go and draining the events gives a late result its chance to add
    // a row, which it must not do.
    world.store().release();
    drainEvents();
    EXPECT_EQ(terms(model.rows()), std::vector<std::string>{"apple"});
    // The entry for apple comes from stored(); the evaluation itself read the stored row and
    // searched only for "slow".
    EXPECT_EQ(world.searched(), (std::vector<std::string>{"apple@us", "slow@us"}))
        << "the evaluation stopped before the next search";
}

TEST_F(KeywordPickerEvaluation, ANewEvaluationLeavesNothingOfTheOldOne) {
    world.searchFault("old", FakeAnswer::stalled());
    world.searchResults("new", {kApp});
    start({"old"});
    ASSERT_TRUE(world.waitForSearch("old"));
    // Started without a cancel, while the old search is still waiting for its answer.
    start({"new"});
    world.store().release();
    ASSERT_TRUE(finished());
    // The new evaluation may finish before the old answer arrives, so the remaining events are run
    // before the rows are checked.
    drainEvents();
    EXPECT_EQ(terms(model.rows()), std::vector<std::string>{"new"});
}

// An empty string, blanks and bare dots all normalise to nothing. No wait is needed: progress is
// already empty when the call returns.
TEST(KeywordPickerModel, NoCandidatesEndAtOnce) {
    KeywordPickerModel model;
    AppStoreWorld world;
    model.startEvaluation({"", "  ", "..."}, "us", std::nullopt, world.container().lookup());
    EXPECT_FALSE(model.progress());
    EXPECT_TRUE(model.rows().empty());
}

TEST(KeywordPickerModel, VisibleRowsFollowTheThresholdAndTheSearch) {
    KeywordPickerModel model;
    model.setRows({evaluation("photo editor", 30), evaluation("editor", 50), evaluation("collage", std::nullopt),
                   evaluation("grid", 5)});
    // The default threshold drops "grid" at 5 and also "collage", whose popularity is absent.
    EXPECT_EQ(terms(model.visibleRows()), (std::vector<std::string>{"photo editor", "editor"})) << "6 by default";
    // At 0 the rows without a popularity show too, in the order they were given.
    model.setMinPopularity(0);
    EXPECT_EQ(terms(model.visibleRows()), (std::vector<std::string>{"photo editor", "editor", "collage", "grid"}));
    model.setSearch("EDIT");
    EXPECT_EQ(terms(model.visibleRows()), (std::vector<std::string>{"photo editor", "editor"}));
    // The leading blank has to match as well: "photo editor" contains " edit", while "editor" does
    // not.
    model.setSearch(" edit");
    EXPECT_EQ(terms(model.visibleRows()), std::vector<std::string>{"photo editor"}) << "the search is not trimmed";
}

TEST(KeywordPickerModel, SelectTopAddsTheMostPopularVisibleRows) {
    KeywordPickerModel model;
    model.setRows(
        {evaluation("a", 10), evaluation("b", 40), evaluation("c", 40), evaluation("d", 90), evaluation("hidden", 2)});
    model.setSelection({"hidden"});
    // Takes d at 90, then b, which stands before c at the same 40. The row "hidden" lies below the
    // threshold, yet its earlier tick stays, because selectTop adds to the selection and does not
    // replace it.
    model.selectTop(2);
    EXPECT_EQ(model.selection(), (std::set<std::string>{"hidden", "d", "b"})) << "ties keep their order";
    // A number beyond the visible rows takes all of them.
    model.selectTop(100);
    EXPECT_EQ(model.selection(), (std::set<std::string>{"hidden", "a", "b", "c", "d"}));
}

// The second load replaces the first, whichever finishes sooner. Draining the events lets a late
// "slow" result turn up before the check.
TEST(KeywordPickerModel, OwnersFillTheRowsFromTheBackground) {
    KeywordPickerModel model;
    model.loadRows([] { return std::vector{evaluation("slow", 1)}; });
    model.loadRows([] { return std::vector{evaluation("fast", 1)}; });
    ASSERT_TRUE(waitUntil([&] { return !model.rows().empty(); }));
    drainEvents();
    EXPECT_EQ(terms(model.rows()), std::vector<std::string>{"fast"});
}

TEST(KeywordPickerTable, SortsWithAbsentValuesAtTheirEndsAndTicksTheSelection) {
    KeywordPickerModel model;
    model.setMinPopularity(0);
    model.setRows({evaluation("a", 20, 70, 3, 100), evaluation("b", std::nullopt, std::nullopt, std::nullopt),
                   evaluation("c", 60, 10, 40, 5)});
    KeywordPickerTableModel table(model);
    // Checks the adapter's signals and indexes throughout the test and aborts at the first breach.
    QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const auto shown = [&] { return terms(table.rows()); };
    EXPECT_EQ(shown(), (std::vector<std::string>{"c", "a", "b"})) << "popularity, highest first";
    // An absent popularity counts as the lowest, so b moves from the end to the front.
    table.sort(KeywordPickerTableModel::popularity, Qt::AscendingOrder);
    EXPECT_EQ(shown(), (std::vector<std::string>{"b", "a", "c"}));
    // An absent rank or difficulty goes last in ascending order instead: a at 3, c at 40, then b.
    table.sort(KeywordPickerTableModel::rank, Qt::AscendingOrder);
    EXPECT_EQ(shown(), (std::vector<std::string>{"a", "c", "b"}));
    table.sort(KeywordPickerTableModel::difficulty, Qt::AscendingOrder);
    EXPECT_EQ(shown(), (std::vector<std::string>{"c", "a", "b"}));
    table.sort(KeywordPickerTableModel::tick, Qt::DescendingOrder);
    EXPECT_EQ(table.sortColumn(), KeywordPickerTableModel::difficulty) << "the tick column does not sort";

    // Row 0 is c, as the table is still sorted by difficulty.
    const QModelIndex tick = table.index(0, KeywordPickerTableModel::tick);
    EXPECT_TRUE(table.setData(tick, Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(model.selection(), std::set<std::string>{"c"});
    EXPECT_EQ(tick.data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(table.index(2, KeywordPickerTableModel::popularity).data().toString(), QStringLiteral(u"\u2014"));
    EXPECT_EQ(table.index(2, KeywordPickerTableModel::apps).data().toString(), QStringLiteral(u"\u2014"));
    // The dash is only display text; the value role gives an invalid variant, so an absent number
    // cannot be taken for a real one.
    EXPECT_FALSE(table.index(2, KeywordPickerTableModel::popularity).data(KeywordCellRole::value).isValid());

    // Rows streaming in keep the rows shown before.
    QSignalSpy reset(&table, &QAbstractItemModel::modelReset);
    auto rows = model.rows();
    rows.push_back(evaluation("d", 1, 1));
    model.setRows(rows);
    // A reset would make an attached view drop its current cell and scroll position, so the new
    // row has to arrive without one.
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(table.rowCount(), 4);
}

// A screen reader hears the marks the delegate draws; the cells' own text stays the number.
TEST(KeywordPickerModel, AccessibleTextsNameTheDrawnMarks) {
    KeywordPickerModel model;
    model.setMinPopularity(0);
    auto apple = evaluation("apple", 60, 10, 3);
    // The second row keeps the default source, which the texts below present as an estimate.
    apple.popularitySource = PopularitySource::apple;
    model.setRows({apple, evaluation("estimated", 20, 70)});
    KeywordPickerTableModel table(model);
    struct Case {
        int row;
        int column;
        QString display;
        QString accessible;
    };
    // Sorted by popularity, highest first, apple at 60 is row 0 and "estimated" at 20 is row 1.
    // The latter has no position, so it shows a dash but is read out as "200+".
    const Case cases[] = {
        {0, KeywordPickerTableModel::popularity, "60", QStringLiteral("Apple popularity 60 \u2713")},
        {1, KeywordPickerTableModel::popularity, "20", QStringLiteral("Estimated popularity \u224820")},
        {0, KeywordPickerTableModel::difficulty, "10", "Difficulty 10"},
        {0, KeywordPickerTableModel::rank, "3", "#3"},
        {1, KeywordPickerTableModel::rank, QStringLiteral("\u2013"), "200+"},
    };
    for (const Case& c : cases) {
        const QModelIndex cell = table.index(c.row, c.column);
        EXPECT_EQ(cell.data().toString(), c.display) << c.row << " " << c.column;
        EXPECT_EQ(cell.data(Qt::AccessibleTextRole).toString(), c.accessible) << c.row << " " << c.column;
    }
}

}
}
