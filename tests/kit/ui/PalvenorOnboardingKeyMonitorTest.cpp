/*
 * Sends key clicks to a rendered window and checks which ones the onboarding key monitor turns
 * into pager actions and which it leaves to the rest of the window. The fixture attaches the
 * monitor on page 1 of 3, and a test calls monitor() again to change the page or the settings. The
 * actions performed and the shortcuts fired are collected apart, and press() clears both first, so
 * an expectation after a press speaks of that key alone.
 */
#include "kit/ui/PalvenorOnboardingKeyMonitor.hpp"

#include "KitTestSupport.hpp"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QShortcut>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace palvenor {
namespace {

using Action = PalvenorOnboardingPager::Action;

// A window with the monitored view, a text field and a table; keys the monitor passes on reach the
// window's own shortcuts, which count them.
class KeyMonitorTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        view = new QWidget(&window);
        field = new QLineEdit(&window);
        table = new QTableWidget(2, 2, &window);
        layout->addWidget(view);
        layout->addWidget(field);
        layout->addWidget(table);
        for (Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Escape}) {
            auto* shortcut = new QShortcut(QKeySequence(key), &window);
            QObject::connect(shortcut, &QShortcut::activated, &window, [this] { ++passedOn; });
        }
        testing::render(&window);
        // Window shortcuts fire only in the active window. Focus then goes to the window itself,
        // so neither the text field nor the table claims the first keys.
        QApplication::setActiveWindow(&window);
        window.setFocus();
        monitor(1, 3);
    }

    void monitor(int page, int count, bool escapeDismisses = true, bool withPerform = true) {
        PalvenorOnboardingKeyMonitor::Perform perform;
        // Without this assignment the function stays empty, which is how a test attaches a monitor
        // that has nothing to call.
        if (withPerform) perform = [this](Action action) { performed << action; };
        palvenorOnboardingKeyMonitor(view, page, count, true, escapeDismisses, perform);
    }

    // Presses the key where the focus is and tells what became of it.
    QList<Action> press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        performed.clear();
        passedOn = 0;
        // No widget may hold the focus, in which case the key goes to the window.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
        QTest::keyClick(target, key, modifiers);
        return performed;
    }

    QWidget window;
    QWidget* view = nullptr;
    QLineEdit* field = nullptr;
    QTableWidget* table = nullptr;
    QList<Action> performed;
    int passedOn = 0;
};

// Page 1 of 3 has a neighbour on each side, so both arrows have an action. Return yields none,
// since the monitor leaves it alone.
TEST_F(KeyMonitorTest, ArrowsAndEscapeActAndAreSwallowed) {
    EXPECT_EQ(press(Qt::Key_Left), QList<Action>{Action::back});
    EXPECT_EQ(press(Qt::Key_Right), QList<Action>{Action::next});
    EXPECT_EQ(press(Qt::Key_Escape), QList<Action>{Action::dismiss});
    EXPECT_EQ(passedOn, 0);
    EXPECT_TRUE(press(Qt::Key_Return).isEmpty());
    // Attaching again only brings the settings up to date.
    monitor(2, 3);
    EXPECT_EQ(view->findChildren<PalvenorOnboardingKeyMonitor*>().size(), 1);
}

TEST_F(KeyMonitorTest, KeysItDoesNotTakePassOn) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    // The window's shortcuts are bare keys, so this loop looks only at the missing action and not
    // at passedOn.
    for (const Case& row : {Case{Qt::Key_Left, Qt::ControlModifier}, Case{Qt::Key_Right, Qt::ShiftModifier},
                            Case{Qt::Key_Escape, Qt::AltModifier}, Case{Qt::Key_Left, Qt::MetaModifier}}) {
        EXPECT_TRUE(press(row.key, row.modifiers).isEmpty()) << row.key;
    }
    // Page 0 has nothing before it: Left gives no action and fires the window's shortcut instead.
    monitor(0, 3);
    EXPECT_TRUE(press(Qt::Key_Left).isEmpty());
    EXPECT_EQ(passedOn, 1);
    monitor(2, 3);
    EXPECT_TRUE(press(Qt::Key_Right).isEmpty());
    EXPECT_EQ(passedOn, 1);
    monitor(1, 3, false);
    EXPECT_TRUE(press(Qt::Key_Escape).isEmpty());
    EXPECT_EQ(passedOn, 1);
    // Right would mean next on page 1, but with no function to call the key has to pass on.
    monitor(1, 3, true, false);
    EXPECT_TRUE(press(Qt::Key_Right).isEmpty());
    EXPECT_EQ(passedOn, 1);
}

// A table uses the arrows itself but lets Escape through to the monitor; a text field keeps both
// Left and Escape.
TEST_F(KeyMonitorTest, FocusedControlsKeepTheirKeys) {
    table->setFocus();
    EXPECT_TRUE(press(Qt::Key_Right).isEmpty());
    EXPECT_EQ(press(Qt::Key_Escape), QList<Action>{Action::dismiss});
    field->setFocus();
    EXPECT_TRUE(press(Qt::Key_Left).isEmpty());
    EXPECT_TRUE(press(Qt::Key_Escape).isEmpty());
}

TEST_F(KeyMonitorTest, OnlyTheActiveWindowWithoutASheet) {
    QDialog sheet(&window);
    sheet.setWindowModality(Qt::WindowModal);
    sheet.setAttribute(Qt::WA_DontShowOnScreen);
    sheet.show();
    // Showing the sheet may have moved the activation. Making the window active again leaves the
    // sheet as the only reason for the key to be ignored.
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(press(Qt::Key_Right).isEmpty());
    sheet.hide();

    QWidget other;
    testing::render(&other);
    QApplication::setActiveWindow(&other);
    performed.clear();
    // The key goes straight to the view, because press() would follow the focus and might pick
    // another widget. That is also why the record is cleared by hand above.
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_TRUE(performed.isEmpty());
}

} // namespace
} // namespace palvenor
