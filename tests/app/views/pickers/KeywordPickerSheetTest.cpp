/*
 * Checks the keyword picker sheet by filtering, sorting and ticking its rows with the mouse, the
 * keyboard and the accessibility interface. The model holds the rows, the popularity threshold and
 * the ticks; the sheet's table model gives the rows left after filtering, in sorted order. Adding
 * passes the ticked terms to a callback together with a function to call when done, and the sheet
 * stays open until that function runs. The fixture keeps both, so a test can look at the sheet
 * while the adding is still under way.
 */
#include "app/views/ChildByName.hpp"
#include "app/pickers/KeywordPickerSheet.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include "app/pickers/KeywordPickerModel.hpp"
#include "app/pickers/KeywordPickerTableModel.hpp"
#include "kit/ui/PalvenorComponents.hpp"
#include "support/QStringPrinter.hpp"

namespace kestravo {
namespace {

// No popularity stands for an unknown value and no position for an unranked term. Difficulty is
// the same for each row, as no test here depends on it.
KeywordEvaluation row(std::string term, std::optional<std::int64_t> popularity,
                      std::optional<std::int64_t> position = std::nullopt) {
    KeywordEvaluation evaluation;
    evaluation.term = std::move(term);
    evaluation.popularity = popularity;
    evaluation.difficulty = 30;
    evaluation.position = position;
    return evaluation;
}

// The callback given to the sheet writes to handedOn and finishAdding, and the sheet works on the
// model, so the sheet is declared after all three and destroyed before them.
class KeywordPickerSheetTest : public ::testing::Test {
protected:
    KeywordPickerSheetTest() {
        // Popularity and rank give different orders, and each has one row without a value:
        // "collage" has no popularity and "photo grid" no rank. The rows are set after the sheet
        // is built, so it has to pick them up from the model's change.
        model.setRows({row("photo editor", 50, 4), row("photo grid", 20), row("collage", std::nullopt, 1),
                       row("editor", 80, 12)});
    }

    void SetUp() override {
        // Done here and not in the constructor because a failed ASSERT returns from its function,
        // which a constructor doesn't allow.
        sheet.show();
        // Return and Escape reach a window's shortcuts only while it is the active one.
        sheet.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    }

    template <typename T> T* find(const char* name) { return testing::child<T>(sheet, name); }
    QTableView* table() { return find<QTableView>("keywordPickerTable"); }
    // Terms in the order the table shows them, after the threshold, the search and the sorting.
    std::vector<std::string> shown() {
        std::vector<std::string> terms;
        for (const auto& evaluation : sheet.tableModel()->rows()) terms.push_back(evaluation.term);
        return terms;
    }
    // The row is a position in the table as now filtered and sorted, not an index into the rows
    // set above. visualRect() is in viewport coordinates, so the click goes to the viewport and
    // not to the table.
    void tick(int row) {
        QTableView* view = table();
        const QRect cell = view->visualRect(view->model()->index(row, KeywordPickerTableModel::tick));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    }

    KeywordPickerModel model;
    std::vector<std::vector<std::string>> handedOn;
    // The sheet's own "done" function, kept so that a test decides when the adding ends.
    std::function<void()> finishAdding;
    KeywordPickerSheet sheet{QStringLiteral("Long-tail ideas"), QStringLiteral("Combinations"), model,
                             [this](std::vector<std::string> terms, std::function<void()> done) {
                                 // Sorted so that the expected lists don't depend on the order in
                                 // which the sheet hands the terms on.
                                 std::ranges::sort(terms);
                                 handedOn.push_back(std::move(terms));
                                 finishAdding = std::move(done);
                             }};
};

TEST_F(KeywordPickerSheetTest, FiltersAndSortsTheRows) {
    // "collage" is missing because a row without popularity doesn't pass the threshold the sheet
    // starts with.
    EXPECT_EQ(shown(), (std::vector<std::string>{"editor", "photo editor", "photo grid"}))
        << "popularity above 5, highest first";
    // Typed in capitals to show that the search ignores case.
    QTest::keyClicks(find<QLineEdit>("keywordPickerSearch"), QStringLiteral("PHOTO"));
    EXPECT_EQ(shown(), (std::vector<std::string>{"photo editor", "photo grid"}));
    find<QLineEdit>("keywordPickerSearch")->clear();

    auto* threshold = find<QComboBox>("keywordPickerThreshold");
    threshold->setCurrentIndex(threshold->findText(QStringLiteral("Popularity \u2265 40")));
    EXPECT_EQ(model.minPopularity(), 40);
    EXPECT_EQ(shown(), (std::vector<std::string>{"editor", "photo editor"}));
    // Lets "collage" back in, so that the sorting below covers all four rows.
    threshold->setCurrentIndex(threshold->findText(QStringLiteral("All popularity")));

    // Ranks going up are 1 for "collage", 4 for "photo editor" and 12 for "editor"; "photo grid"
    // has none.
    table()->horizontalHeader()->setSortIndicator(KeywordPickerTableModel::rank, Qt::AscendingOrder);
    EXPECT_EQ(shown(), (std::vector<std::string>{"collage", "photo editor", "editor", "photo grid"}))
        << "unranked rows last";
    // A missing popularity counts as the lowest value, unlike a missing rank, which goes last in
    // ascending order.
    table()->horizontalHeader()->setSortIndicator(KeywordPickerTableModel::popularity, Qt::AscendingOrder);
    EXPECT_EQ(shown().front(), "collage") << "no popularity comes first going up";
}

TEST_F(KeywordPickerSheetTest, TicksAreCountedAndHandedOnWithTheHiddenOnes) {
    auto* add = find<QAbstractButton>("keywordPickerAdd");
    auto* count = find<QLabel>("keywordPickerCount");
    EXPECT_EQ(count->text(), QStringLiteral("0 keywords selected"));
    EXPECT_FALSE(add->isEnabled());
    // With the highest popularity first, row 0 is "editor" at 80 and row 1 is "photo editor" at
    // 50.
    tick(0);
    EXPECT_EQ(model.selection(), std::set<std::string>{"editor"});
    EXPECT_EQ(count->text(), QStringLiteral("1 keyword selected"));
    tick(1);
    EXPECT_EQ(count->text(), QStringLiteral("2 keywords selected"));

    // Raising the threshold hides a ticked row, and a search then hides the other: both are
    // still counted and handed on.
    auto* threshold = find<QComboBox>("keywordPickerThreshold");
    threshold->setCurrentIndex(threshold->findText(QStringLiteral("Popularity \u2265 40")));
    // Both ticked rows pass 40, but at 60 "photo editor" with its 50 drops out. The value is set
    // on the model directly, and the sheet must follow it.
    model.setMinPopularity(60);
    EXPECT_EQ(shown(), std::vector<std::string>{"editor"});
    EXPECT_EQ(count->text(), QStringLiteral("2 keywords selected"));
    // "editor" doesn't match the search and "photo editor" is still below 60, so no row is left.
    QTest::keyClicks(find<QLineEdit>("keywordPickerSearch"), QStringLiteral("photo"));
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(count->text(), QStringLiteral("2 keywords selected"));
    EXPECT_TRUE(add->isEnabled()) << "every ticked row is hidden, and they are still ticked";
    // The key goes to the sheet and not to the button, so this relies on the window being active,
    // as SetUp() arranges.
    QTest::keyClick(&sheet, Qt::Key_Return);
    ASSERT_EQ(handedOn.size(), 1u);
    EXPECT_EQ(handedOn[0], (std::vector<std::string>{"editor", "photo editor"}));
    EXPECT_EQ(add->text(), QStringLiteral(u"Adding\u2026"));
    // Disabled while the adding runs, so the same terms can't be handed on again by a second
    // click.
    EXPECT_FALSE(add->isEnabled());
    EXPECT_TRUE(sheet.isVisible()) << "open until the presenter has added them";

    finishAdding();
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
}

TEST_F(KeywordPickerSheetTest, SelectTopTicksTheMostPopularVisibleRows) {
    find<QAbstractButton>("keywordPickerSelectTop")->click();
    // All three rows that pass the threshold get ticked; "collage" is filtered out and stays
    // unticked.
    EXPECT_EQ(model.selection(), (std::set<std::string>{"editor", "photo editor", "photo grid"}));
    QTest::keyClicks(find<QLineEdit>("keywordPickerSearch"), QStringLiteral("nothing like it"));
    // The button depends on the visible rows and not on the ticks, which are still there.
    EXPECT_FALSE(find<QAbstractButton>("keywordPickerSelectTop")->isEnabled());
}

TEST_F(KeywordPickerSheetTest, TheEmptyStateSaysWhyNothingShows) {
    auto* empty = find<palvenor::PalvenorEmptyState>("keywordPickerEmpty");
    EXPECT_FALSE(empty->isVisible());
    QTest::keyClicks(find<QLineEdit>("keywordPickerSearch"), QStringLiteral("zzz"));
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->messageLabel()->text(), QStringLiteral("Lower the popularity filter or clear the search."));
    // With no rows at all the message changes, although the search still holds "zzz": having
    // nothing to filter takes precedence over the filter hint.
    model.setRows({});
    EXPECT_EQ(empty->messageLabel()->text(), QStringLiteral("Nothing found yet."));
}

// A screen reader ticks with the tick cell's toggle or press, as a click does; the other cells
// offer nothing to do.
TEST_F(KeywordPickerSheetTest, TheTickCellsToggleTheirTicksThroughTheAccessibilityInterface) {
    QAccessibleTableInterface* cells = QAccessible::queryAccessibleInterface(table())->tableInterface();
    ASSERT_TRUE(cells);
    // Looks the cell up again on each call. A failed ASSERT leaves only this lambda, so the checks
    // after the call still run.
    const auto act = [&](int row, const QString& action) {
        QAccessibleInterface* cell = cells->cellAt(row, KeywordPickerTableModel::tick);
        ASSERT_TRUE(cell && cell->actionInterface());
        ASSERT_TRUE(cell->actionInterface()->actionNames().contains(action)) << action.toStdString();
        cell->actionInterface()->doAction(action);
    };
    act(0, QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(model.selection(), std::set<std::string>{"editor"});
    EXPECT_TRUE(cells->cellAt(0, KeywordPickerTableModel::tick)->state().checked);
    act(1, QAccessibleActionInterface::pressAction());
    EXPECT_EQ(model.selection(), (std::set<std::string>{"editor", "photo editor"}));
    // A second toggle takes away the tick of row 0 alone; that of row 1 stays.
    act(0, QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(model.selection(), std::set<std::string>{"photo editor"});
    EXPECT_FALSE(cells->cellAt(0, KeywordPickerTableModel::tick)->state().checked);
    EXPECT_EQ(find<QLabel>("keywordPickerCount")->text(), QStringLiteral("1 keyword selected"));

    QAccessibleInterface* term = cells->cellAt(0, KeywordPickerTableModel::keyword);
    EXPECT_EQ(term->text(QAccessible::Name), QStringLiteral("editor"));
    // A click reaches the term, and ticks nothing: neither does its press.
    EXPECT_EQ(term->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    term->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(model.selection(), std::set<std::string>{"photo editor"});
}

// The threshold's pop-up items choose their threshold on a press or toggle, as a click does.
TEST_F(KeywordPickerSheetTest, TheMinPopularityItemsChooseOnAnAccessiblePressOrToggle) {
    auto* threshold = find<QComboBox>("keywordPickerThreshold");
    // The first accessible child of a combo box is its item list, which can be reached without
    // opening the pop-up.
    QAccessibleInterface* items = QAccessible::queryAccessibleInterface(threshold)->child(0);
    ASSERT_TRUE(items);
    const auto act = [&](const QString& title, const QString& action) {
        // Items are found by their title, so their order is free to change. The return after the
        // first match keeps FAIL() for a title that isn't there.
        for (int index = 0; index < items->childCount(); ++index) {
            QAccessibleInterface* item = items->child(index);
            if (item->text(QAccessible::Name) != title) continue;
            ASSERT_TRUE(item->actionInterface()->actionNames().contains(action)) << action.toStdString();
            item->actionInterface()->doAction(action);
            return;
        }
        FAIL() << "no item " << title.toStdString();
    };
    act(QStringLiteral("Popularity \u2265 40"), QAccessibleActionInterface::pressAction());
    EXPECT_EQ(model.minPopularity(), 40);
    EXPECT_EQ(threshold->currentText(), QStringLiteral("Popularity \u2265 40"));
    EXPECT_EQ(shown(), (std::vector<std::string>{"editor", "photo editor"}));

    // The first choice was made with the pop-up closed; it is opened here so that its closing can
    // be checked.
    threshold->showPopup();
    act(QStringLiteral("All popularity"), QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(model.minPopularity(), 0);
    EXPECT_FALSE(threshold->view()->isVisible()) << "the choice closes the pop-up";
}

TEST_F(KeywordPickerSheetTest, EscapeClosesLikeDone) {
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_FALSE(sheet.isVisible());
    // Closing hands nothing on and starts no adding, so the progress stays empty.
    EXPECT_TRUE(handedOn.empty());
    EXPECT_FALSE(model.progress());
}

}
}
