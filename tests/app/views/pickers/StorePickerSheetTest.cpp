/*
 * Checks that a storefront can be chosen in the picker sheet by Return, by a click or through the
 * accessibility interface, and that cancelling chooses nothing. Each choice goes through the
 * model, whose chosen signal carries the storefront code and is recorded by a spy, while the sheet
 * closes as accepted. Tests that pick a row by its number set the sort order first, then compare
 * the signal with the code of that same row.
 */
#include "app/views/ChildByName.hpp"
#include "app/pickers/StorePickerSheet.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTest>

#include "app/pickers/StorePickerListModel.hpp"
#include "app/pickers/StorePickerModel.hpp"
#include "support/AssistiveTechnology.hpp"
#include "support/LoopbackOnlyTransport.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::waitUntil;

// The sheet and the spy both work on the model, so the model is declared before them. The spy
// listens to the model and not to the sheet, and exists before a test can make a choice.
class StorePickerSheetTest : public ::testing::Test {
protected:
    StorePickerSheetTest() { sheet.show(); }

    EngineContainer container{kestravo::testing::loopbackTransport(), AppDatabase::inMemory(), std::make_shared<SystemNow>(),
                              std::make_shared<TaskSleeper>()};
    StorePickerModel model{container, std::nullopt, "us", StorePlatform::iphone};
    StorePickerSheet sheet{model};
    QSignalSpy chosen{&model, &StorePickerModel::chosen};

    template <typename T> T* find(const char* name) { return testing::child<T>(sheet, name); }
};

TEST_F(StorePickerSheetTest, TypingAndReturnChooseTheFirstMatch) {
    // Where the window never becomes active the field can't get the focus, so an inactive window
    // ends the wait too. keyClicks() sends its keys straight to the field and works either way.
    ASSERT_TRUE(waitUntil([&] { return find<QLineEdit>("storePickerSearch")->hasFocus() || !sheet.isActiveWindow(); }));
    QTest::keyClicks(find<QLineEdit>("storePickerSearch"), QStringLiteral("gb"));
    // The search finds a storefront by its code, and "gb" leaves a single row.
    EXPECT_EQ(find<QListView>("storePickerList")->model()->rowCount(), 1);
    // No row has been selected in the list; Return takes the first match by itself.
    QTest::keyClick(find<QLineEdit>("storePickerSearch"), Qt::Key_Return);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), QStringLiteral("gb"));
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
}

TEST_F(StorePickerSheetTest, ReturnWithoutMatchesKeepsTheSheetOpen) {
    QTest::keyClicks(find<QLineEdit>("storePickerSearch"), QStringLiteral("zzz"));
    QTest::keyClick(find<QLineEdit>("storePickerSearch"), Qt::Key_Return);
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_TRUE(sheet.isVisible());
}

TEST_F(StorePickerSheetTest, ClickingARowChoosesItsStorefront) {
    auto* list = find<QListView>("storePickerList");
    // Set before the index is taken, because row 1 stands for another storefront under another
    // order.
    find<QComboBox>("storePickerSort")->setCurrentIndex(0); // alphabetical
    const QModelIndex second = list->model()->index(1, 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(second).center());
    ASSERT_EQ(chosen.count(), 1);
    // Compared with the row's own code, so the test needn't know which storefront comes second.
    EXPECT_EQ(chosen.at(0).at(0).toString(), second.data(StorePickerListModel::CodeRole).toString());
}

// A screen reader's press or toggle of a row chooses its storefront, as a click does.
TEST_F(StorePickerSheetTest, APressOrToggleOfARowChoosesItsStorefront) {
    auto* list = find<QListView>("storePickerList");
    find<QComboBox>("storePickerSort")->setCurrentIndex(0); // alphabetical
    QAccessibleInterface* rows = QAccessible::queryAccessibleInterface(list);
    ASSERT_EQ(rows->role(), QAccessible::List);
    for (const QString& action : {QAccessibleActionInterface::toggleAction(), QAccessibleActionInterface::pressAction()}) {
        // Each action gets a row of its own, so the second round can't pass on the code chosen in
        // the first.
        const int row = action == QAccessibleActionInterface::toggleAction() ? 2 : 1;
        // A choice closes the sheet, so it is shown again for the second action.
        sheet.show();
        const QModelIndex index = list->model()->index(row, 0);
        const QString code = index.data(StorePickerListModel::CodeRole).toString();
        QAccessibleInterface* item = rows->child(row);
        ASSERT_TRUE(item && item->actionInterface());
        EXPECT_EQ(item->text(QAccessible::Name), index.data(Qt::AccessibleTextRole).toString());
        ASSERT_TRUE(item->actionInterface()->actionNames().contains(action)) << action.toStdString();
        item->actionInterface()->doAction(action);
        ASSERT_EQ(chosen.count(), 1) << action.toStdString();
        // takeFirst() empties the spy, which keeps the count at 1 in the next round.
        EXPECT_EQ(chosen.takeFirst().at(0).toString(), code);
        EXPECT_EQ(sheet.result(), QDialog::Accepted);
    }
}

TEST_F(StorePickerSheetTest, CancelAndEscapeCloseWithoutAChoice) {
    find<QAbstractButton>("storePickerCancel")->click();
    EXPECT_EQ(sheet.result(), QDialog::Rejected);
    // Cancel has closed the sheet, and Escape needs an open one to close.
    sheet.show();
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(chosen.count(), 0);
}

TEST_F(StorePickerSheetTest, EveryControlHasAnAccessibleName) {
    EXPECT_EQ(find<QLineEdit>("storePickerSearch")->accessibleName(), QStringLiteral("Search stores"));
    EXPECT_EQ(find<QComboBox>("storePickerSort")->accessibleName(), QStringLiteral("Sort"));
    EXPECT_EQ(testing::announcedName(find<QAbstractButton>("storePickerCancel")), QStringLiteral("Cancel"));
    EXPECT_FALSE(find<QListView>("storePickerList")->accessibleName().isEmpty());
}

}
}
