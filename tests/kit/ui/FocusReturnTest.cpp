// When a window opened over another closes, the keyboard's focus is back on the control that opened
// it, in an active window: keys work again without a click.

#include "kit/ui/FocusReturn.hpp"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace palvenor {
namespace {

class FocusReturnTest : public ::testing::Test {
protected:
    FocusReturnTest() {
        FocusReturn::install();
        auto* column = new QVBoxLayout(&window_);
        column->addWidget(field_);
        column->addWidget(opener_);
        window_.show();
        window_.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window_));
        opener_->setFocus(Qt::TabFocusReason);
    }

    // Runs the event loop until the focus has come back, or a while has passed.
    bool focusCameBack() {
        for (int round = 0; round < 50; ++round) {
            if (QApplication::focusWidget() == opener_ && QApplication::activeWindow() == &window_) return true;
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return false;
    }

    QWidget window_;
    QLineEdit* field_ = new QLineEdit(&window_);
    QPushButton* opener_ = new QPushButton(QStringLiteral("Open"), &window_);
};

TEST_F(FocusReturnTest, EscapeOnASheetGivesTheFocusBackToItsOpener) {
    QDialog sheet(&window_);
    sheet.setWindowModality(Qt::WindowModal);
    auto* inside = new QLineEdit(&sheet);
    sheet.open();
    sheet.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    inside->setFocus();
    QTest::keyClick(inside, Qt::Key_Escape);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_TRUE(focusCameBack());
}

} // namespace
} // namespace palvenor
