// The window tests share one application: what one test's keys leave in it must not change what
// the next test's window does. The second test relies on running after the first, as GoogleTest
// runs a suite's tests in the order written (a shuffled run may put it first, where it holds too).

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QStringListModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

namespace kestravo {
namespace {

TEST(WindowsInOneRun, AFocusWalkGoesBackWithShiftTab) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* first = new QLineEdit(&window);
    auto* second = new QLineEdit(&window);
    column->addWidget(first);
    column->addWidget(second);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    second->setFocus(Qt::TabFocusReason);
    QTest::keyClick(second, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(first->hasFocus());
}

// A table told to select a row selects that row alone, as the keyword table is told to by the
// tests that open the inspector; Shift still counted as held would stretch the selection from an
// anchor the new table does not have, and select nothing.
TEST(WindowsInOneRun, ThenANewWindowsTableSelectsTheRowAskedFor) {
    QStringListModel rows({QStringLiteral("alpha"), QStringLiteral("bravo"), QStringLiteral("charlie")});
    QTableView table;
    table.setSelectionMode(QAbstractItemView::ExtendedSelection);
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    table.setModel(&rows);
    table.show();
    table.selectRow(1);
    EXPECT_EQ(table.selectionModel()->selectedRows(), QModelIndexList{rows.index(1)});
}

}
}
