/*
 * Drives the keyword explorer's view over a small seeded corpus and checks what its table, pages,
 * buttons and menu show. A selection set on the view starts a search in the model, and once that
 * has ended and pending events have run, the table, count line and current page can be read. Terms
 * chosen in the table feed the track, score and long-tail actions. Tracking ends in a recording
 * callback, so tests compare the text handed over. Store searches are answered by a fake that can
 * stall, which holds scoring at a known point.
 */
#include "app/views/ChildByName.hpp"
#include "app/research/ExplorerView.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

#include "app/pickers/KeywordPickerSheet.hpp"
#include "app/pickers/KeywordPickerTableModel.hpp"
#include "app/research/ExplorerViewModel.hpp"
#include "kit/ui/PalvenorComponents.hpp"
#include "support/ResearchWorld.hpp"
#include "support/StoreFormats.hpp"

namespace kestravo {
namespace {

using testing::waitUntil;
using Source = CorpusTerm::Source;

// A small US corpus; app 1 tracks "photo" in us and "photo editor" in gb.
class ExplorerViewTest : public testing::ResearchWorld {
protected:
    // The two apple terms carry a popularity, the autocomplete ones none. Tests address rows by
    // number in the order photo, photo editor, game, then the Cyrillic term.
    ExplorerViewTest() {
        addApp(1, "Snap");
        corpus("us", "photo", Source::apple, 90);
        corpus("us", "photo editor", Source::apple, 70);
        corpus("us", "game", Source::autocomplete);
        corpus("us", "\u0444\u043E\u0442\u043E", Source::autocomplete);
        track(1, "photo");
        track(1, "photo editor", "gb");
        // Records the request in place of real tracking and calls done at once when there is one,
        // so a test can read requested straight after a click, with no wait.
        model.setTracker([this](std::string keywords, AppID, std::string, std::function<void()> done) {
            requested.push_back(std::move(keywords));
            if (done) done();
        });
        view.resize(1100, 600);
    }

    // The search has to end before rows are read or chosen, and draining events lets the view
    // catch up with the model. A failed ASSERT here leaves this helper, not the test that called
    // it.
    void shown(std::optional<AppID> app = AppID{1}, const std::string& country = "us") {
        ResearchSelection selection;
        selection.appId = app;
        selection.country = country;
        view.setSelection(selection);
        view.show();
        ASSERT_TRUE(waitUntil([&] { return !model.isSearching(); }));
        testing::drainEvents();
    }
    template <typename T> T* find(const char* name) const { return testing::child<T>(view, name); }
    QTableView* table() const { return find<QTableView>("explorerTable"); }
    QString page() const { return view.findChild<QStackedWidget*>()->currentWidget()->objectName(); }
    // Reads the text of column 0, which also carries the tracked mark, as in "photo, Tracked".
    QStringList keywordCells() const {
        QStringList cells;
        for (int row = 0; row < table()->model()->rowCount(); ++row) {
            cells.append(table()->model()->index(row, 0).data().toString());
        }
        return cells;
    }
    // The Select flag adds to the present selection without clearing it, so choose({0, 2}) leaves
    // both rows chosen.
    void choose(std::initializer_list<int> rows) {
        for (int row : rows) {
            table()->selectionModel()->select(table()->model()->index(row, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    // The view holds a reference to the model, so the model is declared first: it is built before
    // the view and destroyed after it.
    ExplorerViewModel model{container, CorpusService(db, nullptr, {}, std::nullopt, harness.clock), jobs};
    ExplorerView view{model};
    // What was handed on to be tracked.
    std::vector<std::string> requested;
};

TEST_F(ExplorerViewTest, ListsTheCorpusMarkingOnlyTheSelectedAppsTrackedTermsInItsMarket) {
    shown();
    // The tracked mark may arrive after the search has ended, so it gets a wait of its own. "photo
    // editor" stays unmarked because it is tracked in gb, not us.
    ASSERT_TRUE(waitUntil([&] { return keywordCells().contains(QStringLiteral("photo, Tracked")); }));
    EXPECT_EQ(page(), QStringLiteral("explorerTable"));
    EXPECT_EQ(keywordCells(), (QStringList{"photo, Tracked", "photo editor", "game", "\u0444\u043E\u0442\u043E"}));
    EXPECT_EQ(find<QLabel>("explorerCountLine")->text(), QStringLiteral("4 keywords \u00B7 0 selected"));
}

TEST_F(ExplorerViewTest, EmptyStatesSayWhetherTheCorpusIsEmptyOrNothingMatches) {
    shown(AppID{1}, "fr");
    EXPECT_EQ(page(), QStringLiteral("explorerEmptyCorpus"));
    // Setting the text starts no search by itself; the text stays in the field and applies to the
    // search that the next selection starts.
    find<QLineEdit>("explorerContains")->setText(QStringLiteral("zzz"));
    ResearchSelection us;
    us.appId = AppID{1};
    view.setSelection(us);
    ASSERT_TRUE(waitUntil([&] { return page() == QStringLiteral("explorerNoResults"); }));
    EXPECT_TRUE(
        find<palvenor::PalvenorEmptyState>("explorerNoResults")->titleLabel()->text().contains(QStringLiteral("zzz")));
}

TEST_F(ExplorerViewTest, TheScriptNarrowsAtOnceAndTypingSearchesOnlyOnReturn) {
    shown();
    auto* script = find<QComboBox>("explorerScript");
    script->setCurrentIndex(script->findData(int(TermScript::cyrillic)));
    // Qt emits activated for a user's choice, not for setCurrentIndex, so the test sends it by
    // hand. The rows are then checked without waiting, as narrowing happens within the call.
    Q_EMIT script->activated(script->currentIndex());
    EXPECT_EQ(keywordCells(), QStringList{"\u0444\u043E\u0442\u043E"});
    EXPECT_FALSE(model.isSearching());
    // Lifts the script filter again; with Cyrillic still set, "game" could not appear below.
    script->setCurrentIndex(0);
    Q_EMIT script->activated(0);

    auto* contains = find<QLineEdit>("explorerContains");
    QTest::keyClicks(contains, QStringLiteral("game"));
    EXPECT_FALSE(model.isSearching());
    QTest::keyClick(contains, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return keywordCells() == QStringList{"game"}; }));
}

TEST_F(ExplorerViewTest, AutocompleteNeedsALetterInTheField) {
    shown();
    auto* contains = find<QLineEdit>("explorerContains");
    auto* autocomplete = find<QAbstractButton>("explorerAutocomplete");
    // Spaces alone do not count as text, while " a " does.
    contains->setText(QStringLiteral("   "));
    EXPECT_FALSE(autocomplete->isEnabled());
    contains->setText(QStringLiteral(" a "));
    EXPECT_TRUE(autocomplete->isEnabled());
}

TEST_F(ExplorerViewTest, ChosenTermsAreTrackedWithTheSelectedAppOnly) {
    shown(std::nullopt);
    choose({0, 2});
    EXPECT_EQ(view.chosenTerms(), (std::set<std::string>{"photo", "game"}));
    // Terms can be chosen without an app, but tracking needs one, so the button stays disabled
    // until the next selection names app 1.
    EXPECT_FALSE(find<QAbstractButton>("explorerTrackSelected")->isEnabled());
    ResearchSelection withApp;
    withApp.appId = AppID{1};
    view.setSelection(withApp);
    ASSERT_TRUE(waitUntil([&] { return !model.isSearching(); }));
    testing::drainEvents();
    // A new search keeps the chosen terms chosen.
    EXPECT_EQ(view.chosenTerms(), (std::set<std::string>{"photo", "game"}));
    EXPECT_EQ(find<QLabel>("explorerCountLine")->text(), QStringLiteral("4 keywords \u00B7 2 selected"));
    QTest::mouseClick(find<QAbstractButton>("explorerTrackSelected"), Qt::LeftButton);
    // The terms are joined in sorted order, not in the order of the rows: photo is row 0, yet game
    // comes first.
    EXPECT_EQ(requested, std::vector<std::string>{"game,photo"});
}

TEST_F(ExplorerViewTest, TheMenuCountsItsTermsAndEachItemActsOnThem) {
    // The stalled answer keeps the scoring at 0 of 1 long enough to be checked; release() lets the
    // held request go at the end.
    harness.store.respond("/search", [](const testing::ReceivedRequest&) { return testing::FakeAnswer::stalled(); });
    shown();
    // No terms give no menu. Otherwise the caller owns the menu, hence the unique_ptr.
    EXPECT_EQ(view.menuFor({}), nullptr);
    std::unique_ptr<QMenu> one(view.menuFor({"game"}));
    QStringList titles;
    for (auto* action : one->actions()) titles.append(action->text());
    EXPECT_EQ(titles, (QStringList{"Score 1 Keyword", "Track 1 Keyword", "Long-tail Ideas from Selection", "Copy"}));
    one->actions().at(0)->trigger();
    EXPECT_EQ(model.scoring(), (ScoringProgress{0, 1}));
    one->actions().at(1)->trigger();
    EXPECT_EQ(requested, std::vector<std::string>{"game"});
    one->actions().at(2)->trigger();
    ASSERT_TRUE(view.longTailSheet());
    EXPECT_TRUE(view.longTailSheet()->isVisible());
    view.longTailSheet()->reject();
    model.cancelScoring();
    harness.store.release();

    // The count decides between singular and plural, and Copy joins the terms sorted, so b, a, c
    // is copied as "a,b,c".
    std::unique_ptr<QMenu> three(view.menuFor({"b", "a", "c"}));
    EXPECT_EQ(three->actions().at(0)->text(), QStringLiteral("Score 3 Keywords"));
    EXPECT_EQ(three->actions().at(1)->text(), QStringLiteral("Track 3 Keywords"));
    three->actions().at(3)->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("a,b,c"));
}

TEST_F(ExplorerViewTest, LongTailIdeasAddNothingWithoutAnApp) {
    harness.store.respond("/search", [](const testing::ReceivedRequest&) {
        return testing::FakeAnswer::ok(testing::formats::itunesAnswer({testing::formats::itunesApp(1, "Snap")}));
    });
    shown(std::nullopt);
    choose({0, 1});
    QTest::mouseClick(find<QAbstractButton>("explorerLongTail"), Qt::LeftButton);
    QPointer<KeywordPickerSheet> sheet = view.longTailSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Long-tail ideas"));
    // "photo" and "editor" make one phrase that is not a term already.
    auto* rows = sheet->tableModel();
    ASSERT_TRUE(waitUntil([&] { return rows->rowCount() == 1; }));
    EXPECT_EQ(rows->index(0, KeywordPickerTableModel::keyword).data().toString(), QStringLiteral("editor photo"));
    // Ticks the phrase through the model, so that Add has something to hand on and the empty
    // request below is due to the absent app.
    rows->setData(rows->index(0, KeywordPickerTableModel::tick), Qt::Checked, Qt::CheckStateRole);
    QTest::mouseClick(sheet->findChild<QAbstractButton*>(QStringLiteral("keywordPickerAdd")), Qt::LeftButton);
    // The QPointer turns null when the sheet is deleted, so this waits for its deletion, not just
    // for it to close.
    ASSERT_TRUE(waitUntil([&] { return !sheet; }));
    EXPECT_TRUE(requested.empty());
    EXPECT_FALSE(view.longTailSheet());
}

TEST_F(ExplorerViewTest, ScoreSelectedWaitsForTheRunningScoring) {
    harness.store.respond("/search", [](const testing::ReceivedRequest&) { return testing::FakeAnswer::stalled(); });
    shown();
    choose({2});
    auto* score = find<QAbstractButton>("explorerScoreSelected");
    ASSERT_TRUE(score->isEnabled());
    QTest::mouseClick(score, Qt::LeftButton);
    EXPECT_FALSE(score->isEnabled());
    EXPECT_EQ(find<QLabel>("explorerScoringText")->text(), QStringLiteral("Scoring 0/1"));
    // Stopping frees the button at once, although the store's answer is still held back.
    QTest::mouseClick(find<QAbstractButton>("explorerScoringStop"), Qt::LeftButton);
    EXPECT_TRUE(score->isEnabled());
    harness.store.release();
}

}
}
