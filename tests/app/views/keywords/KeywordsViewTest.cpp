/*
 * Drives the keyword screen with real clicks and keys against an environment whose store is faked,
 * and checks what the table, banner, menus and sheets then show. Changes mostly go in through the
 * repositories or the widgets and come back to the table later, so the tests wait for a row count
 * or a field before they assert. The table model, the screen's selection and the view's selection
 * model have to stay in step throughout. Rows are followed by keyword id wherever a reload might
 * move them.
 */
#include "app/views/ChildByName.hpp"
#include "app/keywords/KeywordsView.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

#include "app/AppEnvironmentHarness.hpp"
#include "app/design/InlineBanner.hpp"
#include "app/keywords/AddKeywordsSheet.hpp"
#include "app/keywords/KeywordScreenModel.hpp"
#include "app/keywords/KeywordTableView.hpp"
#include "app/shell/AppEnvironment.hpp"
#include "kit/ui/KitEnvironment.hpp"
#include "models/DayKey.hpp"
#include "store/InsightRepository.hpp"
#include "support/StoreFormats.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::waitUntil;

// Shortens the by-name lookup for the tests below. Several of them compare the result with null,
// so a name that finds nothing has to be expected here.
template <typename T> T* find(QWidget* root, const char* name) {
    return testing::child<T>(*root, name);
}

// The keyword screen of app 100001, which ranks fifth for every term in the fake store.
class KeywordsViewTest : public ::testing::Test {
protected:
    static constexpr AppID kApp{100001};

    // The members declared below are built before this body runs, so the view already exists, with
    // no app selected by the test, when the data goes in. Selecting the app after tracking its
    // terms is what brings the three rows to the table.
    KeywordsViewTest() {
        // Ten rivals with ids 300 to 309 surround the app, which is inserted at index 4 and
        // therefore ranks fifth of eleven. The query is ignored, so each term gets the same
        // answer.
        harness.net.store.respond("/search", [](const testing::ReceivedRequest&) {
            std::vector<Json> apps;
            for (std::int64_t id = 300; id < 310; ++id) apps.push_back(testing::formats::itunesApp(id, "Rival"));
            apps.insert(apps.begin() + 4, testing::formats::itunesApp(kApp.rawValue, "Lumo"));
            return testing::FakeAnswer::ok(testing::formats::itunesAnswer(apps));
        });
        StoreApp app;
        app.id = kApp;
        app.name = "Lumo";
        const auto container = harness.container();
        container.apps().upsert(app, true, harness.net.clock->now());
        container.tracking().track(kApp, {"alpha", "bravo", "charlie"}, "us", harness.net.clock->now());
        environment->setSelectedAppID(kApp);
        view.resize(1100, 700);
        view.show();
        // Rows arrive through the event loop, not during the constructor. Waiting here lets each
        // test start from a filled table of three rows.
        EXPECT_TRUE(waitUntil([&] { return table().rowCount() == 3; }));
    }

    KeywordTableModel& table() { return view.screen().table(); }

    // The order of these members matters: the environment is made from the harness and the view
    // holds references into the environment. Destruction runs in reverse, so the view goes first.
    testing::AppEnvironmentHarness harness;
    std::unique_ptr<AppEnvironment> environment = harness.make();
    KeywordsView view{*environment, environment->keywords(), environment->discovery(), nullptr};
};

TEST_F(KeywordsViewTest, TheSearchFieldAndTheFiltersNarrowTheTable) {
    // "ra" occurs in "bravo" alone; "charlie" has the letters the other way round.
    QTest::keyClicks(find<QLineEdit>(&view, "keywordSearch"), "ra");
    EXPECT_EQ(table().rowCount(), 1);
    EXPECT_EQ(table().rowAt(0).term, "bravo");
    // Text in the search field narrows the rows but does not count as a filter, so the status row
    // stays hidden.
    EXPECT_FALSE(find<QWidget>(&view, "filterStatus")->isVisible());
    find<QLineEdit>(&view, "keywordSearch")->clear();

    find<QAbstractButton>(&view, "filtersButton")->click();
    auto* popover = find<QWidget>(&view, "filtersPopover");
    ASSERT_TRUE(popover);
    auto* clear = find<QAbstractButton>(popover, "clearAllFilters");
    EXPECT_FALSE(clear->isEnabled());
    // Tracking a term stores no rank, so none of the three rows passes this filter and the table
    // empties, which also brings up the overlay text.
    find<QCheckBox>(popover, "rankedOnly")->click();
    EXPECT_TRUE(clear->isEnabled());
    EXPECT_EQ(table().rowCount(), 0);
    EXPECT_TRUE(find<QWidget>(&view, "filterStatus")->isVisible());
    EXPECT_EQ(find<QLabel>(&view, "filterStatusText")->text(), "Showing 0 of 3 keywords");
    EXPECT_EQ(view.table()->overlayText(), "No keywords match the filters");
    find<QAbstractButton>(&view, "clearFilters")->click();
    EXPECT_EQ(table().rowCount(), 3);
    // The filters were cleared from the status row, outside the popover, yet the popover's own
    // button goes off too: both follow the same filter state.
    EXPECT_FALSE(clear->isEnabled());
}

// A search that keeps every other row tells the table of them at once, which moves the selection
// without a word: the screen still follows it, and the current row stays in view.
TEST_F(KeywordsViewTest, ASearchKeepingScatteredRowsKeepsTheScreensSelectionAndTheCurrentRowInView) {
    std::vector<std::string> terms;
    // Eighty terms, 10 to 89, alternate between "photo" for even numbers and "camera" for odd
    // ones. With the fixture's three that makes 83 rows, and a search for "photo" keeps 40 that
    // were never adjacent.
    for (int i = 10; i < 90; ++i) terms.push_back("k" + std::to_string(i) + (i % 2 == 0 ? " photo" : " camera"));
    harness.container().tracking().track(kApp, terms, "us", harness.net.clock->now());
    ASSERT_TRUE(waitUntil([&] { return table().rowCount() == 83; }));
    // Sorting by term fixes the order the next lines rely on: alpha, bravo and charlie take rows 0
    // to 2, so "k10 photo" is row 3 and "k11 camera" row 4.
    table().sort(int(KeywordColumn::keyword), Qt::AscendingOrder);
    ASSERT_EQ(table().rowAt(3).term, "k10 photo");
    KeywordTableView& rows = *view.table();
    // One selected row will survive the search and the other will not, so the selection has to
    // shrink from two to one.
    rows.selectionModel()->select(QItemSelection(table().index(3, 0), table().index(4, 0)),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // `NoUpdate` moves the current row without touching the two selected rows.
    rows.selectionModel()->setCurrentIndex(table().index(3, 0), QItemSelectionModel::NoUpdate);
    ASSERT_EQ(view.screen().selection().size(), 2u);
    rows.scrollToBottom();
    // The current row must be out of sight before the search; otherwise finding it in view
    // afterwards would prove nothing.
    ASSERT_FALSE(rows.viewport()->rect().intersects(rows.visualRect(rows.currentIndex())));

    // Pasted: one change of the search.
    find<QLineEdit>(&view, "keywordSearch")->setText("photo");
    ASSERT_EQ(table().rowCount(), 40);
    // "k10 photo" moves from row 3 to row 0, and the screen holds its keyword id, so the
    // comparison is made by id and not by the old row number.
    EXPECT_EQ(view.screen().selection(), (std::set<std::int64_t>{table().rowAt(0).keywordId}));
    EXPECT_EQ(table().rowAt(rows.currentIndex().row()).term, "k10 photo");
    EXPECT_TRUE(rows.viewport()->rect().intersects(rows.visualRect(rows.currentIndex())));
}

// Delete on a scattered selection: the rows leave in one change of the keywords, and the screen's
// selection follows them out.
TEST_F(KeywordsViewTest, DeletingAScatteredSelectionTakesTheRowsOutInOneChange) {
    std::vector<std::string> terms;
    // Terms k100 to k399 add 300 rows to the fixture's three.
    for (int i = 100; i < 400; ++i) terms.push_back("k" + std::to_string(i));
    harness.container().tracking().track(kApp, terms, "us", harness.net.clock->now());
    ASSERT_TRUE(waitUntil([&] { return table().rowCount() == 303; }));
    KeywordTableView& rows = *view.table();
    // Selecting rows 0, 2, 4 and so on up to 302 gives 152 separate ranges and leaves 151 rows
    // between them. No two selected rows touch, so the removal cannot be handled as one block.
    QItemSelection every;
    for (int row = 0; row < table().rowCount(); row += 2)
        every.select(table().index(row, 0), table().index(row, table().columnCount() - 1));
    rows.selectionModel()->select(every, QItemSelectionModel::ClearAndSelect);
    ASSERT_EQ(view.screen().selection().size(), 152u);

    int changes = 0;
    // Connected after the rows have loaded, so the count covers the deletion and not the loading.
    QObject::connect(&environment->keywords(), &KeywordsViewModel::rowsChanged, [&] { ++changes; });
    rows.findChild<QAction*>(QStringLiteral("deleteKeywords"))->trigger();
    ASSERT_TRUE(waitUntil([&] { return table().rowCount() == 151; }));
    // The table may reach 151 rows before further signals are delivered. Draining the queue first
    // lets a second `rowsChanged` be counted, so the check for exactly one means something.
    testing::drainEvents();
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(view.screen().selection().empty());
    // The store is asked as well as the table, since rows that merely vanished from view would
    // pass the earlier checks.
    EXPECT_EQ(harness.container().tracking().trackedKeywords(kApp, "us").size(), 151u);
}

// "No keywords yet" is for an app that has none, not for one whose keywords are still being read;
// meanwhile the table stands empty, without the summary of rows not yet read.
TEST_F(KeywordsViewTest, TheEmptyStateWaitsUntilTheRowsHaveBeenRead) {
    // A widget that does not exist counts as not shown, so the checks hold whether the screen
    // hides a part or has yet to create it.
    const auto shows = [&](const char* name) {
        auto* widget = find<QWidget>(&view, name);
        return widget && widget->isVisible();
    };
    StoreApp other;
    other.id = AppID{100002};
    other.name = "Other";
    harness.container().apps().upsert(other, true, harness.net.clock->now());
    // From here to the wait below nothing may run the event loop: the checks look at the moment
    // after the app changed and before its rows were read. The assertion on `isLoaded` guards that
    // moment.
    environment->setSelectedAppID(other.id);
    ASSERT_FALSE(environment->keywords().isLoaded());
    EXPECT_FALSE(shows("keywordsEmpty"));
    EXPECT_TRUE(view.table()->isVisible());
    EXPECT_FALSE(shows("keywordSummary")) << "no tiles of zeros while the rows are read";
    // The new app has no keywords, so once reading ends the empty state takes the table's place.
    EXPECT_TRUE(waitUntil([&] { return shows("keywordsEmpty"); }));
    EXPECT_FALSE(view.table()->isVisible());
}

TEST_F(KeywordsViewTest, AHeaderClickSortsByItsColumn) {
    auto* header = view.table()->horizontalHeader();
    // The click lands 20 pixels inside the section, because near its border the header would take
    // the press as the start of a resize.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 20, header->height() / 2));
    // Which direction the first click sorts in is left open. The test asks that the second click
    // reverses it, so the two top rows together must be "alpha" and "charlie", the two ends of the
    // alphabetical order.
    const auto first = table().rowAt(0).term;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 20, header->height() / 2));
    EXPECT_NE(table().rowAt(0).term, first);
    EXPECT_EQ(table().sortOrder().front().column, KeywordColumn::keyword);
    const std::set<std::string> ends = {first, table().rowAt(0).term};
    EXPECT_EQ(ends, (std::set<std::string>{"alpha", "charlie"}));
}

TEST_F(KeywordsViewTest, TheAddKeywordsSheetAddsAndTheRefreshPassFillsTheRows) {
    find<QAbstractButton>(&view, "addKeywords")->click();
    ASSERT_TRUE(waitUntil([&] { return view.addKeywordsSheet() != nullptr; }));
    auto* sheet = qobject_cast<AddKeywordsSheet*>(view.addKeywordsSheet());
    // The comma separates two terms, which is why the button counts 2.
    QTest::keyClicks(sheet->input(), "delta, echo");
    EXPECT_EQ(sheet->addButton()->text(), "Add 2");
    sheet->addButton()->click();
    // The field empties as soon as the button is clicked, while the adding itself is still to be
    // waited for.
    EXPECT_TRUE(sheet->input()->text().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return sheet->addedLabel()->text() == "Added 2 keywords"; }, std::chrono::seconds(60)));
    // Five rows alone are not enough: the row for "delta" must also have been filled by the
    // refresh, with position 5 from the faked search answer and both scores. The condition is
    // tried again until all of that holds, since the row appears before its figures do.
    ASSERT_TRUE(waitUntil([&] {
        if (table().rowCount() != 5) return false;
        for (const auto& row : table().visibleRows()) {
            if (row.term == "delta" && !(row.position == 5 && row.popularity && row.difficulty)) return false;
        }
        return true;
    }));
    find<QAbstractButton>(sheet, "addKeywordsCancel")->click();
    // Closing is complete when the view no longer holds the sheet; the screen's own flag must fall
    // with it, or the sheet would count as still showing.
    ASSERT_TRUE(waitUntil([&] { return view.addKeywordsSheet() == nullptr; }));
    EXPECT_FALSE(view.screen().showingAddKeywords());
}

TEST_F(KeywordsViewTest, TheMessageRowShowsTheModelsErrorAsPlainTextUntilDismissed) {
    auto* message = find<InlineBanner>(&view, "keywordMessage");
    EXPECT_FALSE(message->isVisible());
    // The message contains markup on purpose. Under automatic detection a Qt label would render
    // the tags, so the text format has to be plain for them to appear as typed.
    view.screen().keywords().setErrorMessage("Could not remove keyword: <b>locked</b>");
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(message->messageLabel()->textFormat(), Qt::PlainText);
    message->dismissButton()->click();
    // Dismissing clears the message in the model and does not just hide the banner, so the same
    // state cannot bring it back.
    EXPECT_FALSE(view.screen().keywords().errorMessage());
    EXPECT_FALSE(message->isVisible());
}

TEST_F(KeywordsViewTest, TheRowMenuOffersTheActionsOfTheClickedRows) {
    // The menu has the view as its Qt parent, but the test owns it: deleting a child object first
    // removes it from its parent, so it is not destroyed twice.
    std::unique_ptr<QMenu> menu(view.table()->makeRowMenu({table().rowAt(0).keywordId}, &view));
    ASSERT_TRUE(menu);
    // As the menu shows them: a lone "&" would be taken for a mnemonic and vanish.
    QStringList titles;
    for (auto* action : menu->actions()) {
        if (!action->isSeparator()) titles.push_back(action->iconText());
    }
    // The last entry adds up the letters of the clicked terms. One row was clicked, and "alpha"
    // and "bravo" both have five, while "charlie" would give 7.
    EXPECT_EQ(titles,
              (QStringList{"Extract Competitors' Keywords", "Long-tail Ideas from Selected", "Copy Selected Keywords",
                           "Copy Selected Keywords with Details", "Copy 1 Keyword To Another Store or App\u2026",
                           "Delete Selected Keywords", "Refresh Popularity & Rank", "Add Tag", "Remove Tag",
                           "Characters in selected keywords: 5"}));
    // With no rows there is nothing to act on, and null is returned in place of an empty menu.
    EXPECT_FALSE(view.table()->makeRowMenu({}, &view));
}

TEST_F(KeywordsViewTest, TheRowMenusItemsActOnTheClickedRows) {
    // Both rows are copied, because the refresh, the tags and the deletion below change the table
    // while the test still needs their ids and terms.
    const TrackedKeywordRow row = table().rowAt(0);
    const TrackedKeywordRow other = table().rowAt(1);
    const QString term = QString::fromStdString(row.term);
    // Chooses the item (in a submenu when `submenu` is given) of a menu opened on the row; whether
    // it was there and enabled.
    const auto choose = [&](const TrackedKeywordRow& on, const QString& title, const QString& submenu = {}) {
        std::unique_ptr<QMenu> menu(view.table()->makeRowMenu({on.keywordId}, &view));
        // The top menu stays the holder when no submenu of that name exists. The title is then
        // looked up there and normally not found, so a missing submenu ends as false, not as a
        // crash.
        QMenu* holder = menu.get();
        for (QAction* action : menu->actions()) {
            if (!submenu.isEmpty() && action->iconText() == submenu) holder = action->menu();
        }
        for (QAction* action : holder->actions()) {
            // A disabled action is passed over like one with another title, so false covers both
            // an absent item and one that is off.
            if (action->iconText() != title || !action->isEnabled()) continue;
            action->trigger();
            return true;
        }
        return false;
    };
    // Tags are read by keyword id, as rows may have moved. A row no longer shown gives an empty
    // list.
    const auto tagsOf = [&](const TrackedKeywordRow& of) {
        for (const auto& shown : table().visibleRows()) {
            if (shown.keywordId == of.keywordId) return shown.tags;
        }
        return std::vector<std::string>{};
    };
    const std::vector<std::string> core{"Core"};

    ASSERT_TRUE(choose(row, QStringLiteral("Copy Selected Keywords")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), term);
    ASSERT_TRUE(choose(row, QStringLiteral("Copy Selected Keywords with Details")));
    // The newline before the term shows that a line precedes it, and the tab after it that more
    // columns follow.
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QLatin1Char('\n') + term + QLatin1Char('\t')));

    // Earlier background work may already have sent searches, so the test compares with the count
    // just before the click and does not expect a fixed number.
    const auto searches = harness.net.store.received("/search").size();
    ASSERT_TRUE(choose(row, QStringLiteral("Refresh Popularity & Rank")));
    ASSERT_TRUE(waitUntil([&] { return harness.net.store.received("/search").size() > searches; }));

    // A new tag, named in its prompt, goes on the row; another row takes it from "Add Tag", and
    // "Remove Tag" takes it off again.
    ASSERT_TRUE(choose(row, QStringLiteral(u"New Tag\u2026"), QStringLiteral("Add Tag")));
    auto* prompt = find<QInputDialog>(&view, "newTagPrompt");
    ASSERT_TRUE(prompt && prompt->isVisible());
    auto* add = prompt->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    // The semicolon turns the button off and puts the reason in the label; the valid name typed
    // next must restore both.
    QTest::keyClicks(prompt->findChild<QLineEdit*>(), QStringLiteral("a;b"));
    EXPECT_FALSE(add->isEnabled()) << "a name a keyword file would split in two";
    EXPECT_TRUE(prompt->labelText().contains(QStringLiteral("keyword files use them to separate tags")));
    prompt->setTextValue(QStringLiteral("Core"));
    EXPECT_TRUE(add->isEnabled());
    EXPECT_EQ(prompt->labelText(), QStringLiteral("Add a tag to 1 keyword."));
    prompt->accept();
    // The tag must reach the row and the list of all tags, since the "Add Tag" submenu used next
    // has to offer "Core" for the other row.
    ASSERT_TRUE(waitUntil([&] { return tagsOf(row) == core && view.screen().keywords().allTags() == core; }));
    ASSERT_TRUE(choose(other, QStringLiteral("Core"), QStringLiteral("Add Tag")));
    ASSERT_TRUE(waitUntil([&] { return tagsOf(other) == core; }));
    ASSERT_TRUE(choose(row, QStringLiteral("Core"), QStringLiteral("Remove Tag")));
    ASSERT_TRUE(waitUntil([&] { return tagsOf(row).empty(); }));
    // Removing the tag from one row leaves it on the other.
    EXPECT_EQ(tagsOf(other), core);

    // Without the window's sheets, the items that open one are off.
    EXPECT_FALSE(choose(row, QStringLiteral("Extract Competitors' Keywords")));
    EXPECT_FALSE(choose(row, QStringLiteral("Long-tail Ideas from Selected")));

    ASSERT_TRUE(choose(row, QStringLiteral("Delete Selected Keywords")));
    // The table goes from three rows to two, and the loop then makes sure it was the clicked
    // keyword that left.
    ASSERT_TRUE(waitUntil([&] { return table().rowCount() == 2; }));
    for (const auto& left : table().visibleRows()) EXPECT_NE(left.keywordId, row.keywordId);
}

// Whether every pixel lies between the background and the ink, channel by channel, as a text drawn
// in the ink alone (its edges blended into the background) leaves it.
bool drawnInInkAlone(const QImage& image, const QRect& area, const QColor& background, const QColor& ink) {
    // Blending and rounding can push an edge pixel slightly past either colour, so six levels per
    // channel are allowed.
    constexpr int kTolerance = 6;
    // Either end may be the brighter one, as the test below runs in light and dark. With ends of
    // 40 and 200 in either order, 34 to 206 passes and 210 fails.
    const auto between = [](int value, int a, int b) {
        return value >= std::min(a, b) - kTolerance && value <= std::max(a, b) + kTolerance;
    };
    // `QRect::bottom` and `right` name the last row and column inside the rectangle, hence `<=`.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor p = image.pixelColor(x, y);
            if (!between(p.red(), background.red(), ink.red()) || !between(p.green(), background.green(), ink.green()) ||
                !between(p.blue(), background.blue(), ink.blue()))
                return false;
        }
    }
    return true;
}

// The notes cell shows the note's first line; hovering it shows the whole note, line breaks and all.
TEST_F(KeywordsViewTest, TheNotesTooltipShowsTheWholeNote) {
    const std::int64_t keywordId = table().rowAt(0).keywordId;
    // The note has tags and a line break, so it can show two things at once: that markup is kept
    // as text, and that the cell stops at the first line.
    harness.container().tracking().setNotes(kApp, keywordId, "us", "Spring <i>push</i>\nthen the summer sale");
    ASSERT_TRUE(waitUntil([&] { return table().rowAt(table().rowOf(keywordId)).notes.has_value(); }));
    // Storing the note may trigger more updates of the table. They are let through before the
    // index is taken, since a later reload could leave it pointing elsewhere.
    testing::drainEvents();
    const QModelIndex cell = table().index(table().rowOf(keywordId), int(KeywordColumn::notes));
    EXPECT_EQ(cell.data().toString(), QStringLiteral("Spring <i>push</i>"));

    QWidget* viewport = view.table()->viewport();
    const QPoint at = view.table()->visualRect(cell).center();
    // The tooltip event is built by hand and sent to the viewport, which is where an item view
    // receives it, so the test needs no real pointer and no hover delay.
    QHelpEvent hover(QEvent::ToolTip, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &hover);
    // The tooltip text is read as HTML, as the tooltip would show it. Getting the original note
    // back as plain text means the tags were escaped and the line break kept.
    QTextDocument shown;
    shown.setHtml(QToolTip::text());
    EXPECT_EQ(shown.toPlainText(), QStringLiteral("Spring <i>push</i>\nthen the summer sale"));
    QToolTip::hideText();
}

// The texts of a selected row are drawn in the selection's text colour, in both appearances: the
// term and its tag, the date, the rank with its move, the opportunity and its class.
TEST_F(KeywordsViewTest, ASelectedRowDrawsEveryTextInTheSelectionsTextColour) {
    const auto container = harness.container();
    const Date now = harness.net.clock->now();
    const std::string today = DayKey::from(now);
    // The id of the first row, whichever term that is; the data below is stored for it.
    const std::int64_t alpha = table().rowAt(table().rowOf(table().rowAt(0).keywordId)).keywordId;
    // Yesterday's 14 and today's 12 make the rank cell draw a rise of two beside the position, a
    // text that normally has a colour of its own.
    container.ranks().upsert({{kApp, alpha, "us", *DayKey::adding(-1, today), 14}, {kApp, alpha, "us", today, 12}});
    container.scores().upsert({.keywordId = alpha, .country = "us", .day = today, .popularity = 42, .difficulty = 30});
    InsightRepository(container.database())
        .upsert({.appId = kApp,
                 .keywordId = alpha,
                 .country = "us",
                 .day = today,
                 .opportunity = 74,
                 .classification = OpportunityClassification::sweetSpot});
    container.tags().add("travel", {alpha}, kApp, "us", now);
    // Ranks, scores, insight and tag are stored separately, so the row is grabbed only after its
    // opportunity and tags have both arrived.
    ASSERT_TRUE(waitUntil([&] {
        const int row = table().rowOf(alpha);
        return row >= 0 && table().rowAt(row).opportunity && !table().rowAt(row).tags.empty();
    }));

    for (const bool dark : {false, true}) {
        palvenor::setApplicationAppearance(dark ? palvenor::ColorScheme::dark : palvenor::ColorScheme::light);
        // The view's palette has to follow the new appearance before the grab, because the
        // expected colours are read from the table's palette afterwards.
        palvenor::applyEnvironmentPalette(&view);
        view.table()->selectRow(table().rowOf(alpha));
        testing::drainEvents();
        // RGB32 has no alpha, so each pixel holds a final colour that can be compared channel by
        // channel.
        const QImage shown = view.table()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QPalette& palette = view.table()->palette();
        const QColor selection = palette.color(QPalette::Active, QPalette::Highlight);
        const QColor ink = palette.color(QPalette::Active, QPalette::HighlightedText);
        for (const KeywordColumn column :
             {KeywordColumn::keyword, KeywordColumn::last, KeywordColumn::position, KeywordColumn::opportunity}) {
            const QRect cell = view.table()->visualRect(table().index(table().rowOf(alpha), int(column)));
            EXPECT_TRUE(drawnInInkAlone(shown, cell, selection, ink)) << dark << " " << int(column);
        }
    }
    // The appearance belongs to the whole application; without this reset, tests run later in the
    // same process would inherit the dark one.
    palvenor::setApplicationAppearance(std::nullopt);
}

}
}
