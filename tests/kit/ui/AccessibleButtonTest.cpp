// Buttons as a screen reader acts on them: every action is the click, and a menu hanging on a
// button opens with ShowMenu.

#include "kit/ui/AccessibleButton.hpp"

#include "kit/ui/ButtonMenu.hpp"

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace palvenor {
namespace {

using Action = QAccessibleActionInterface;

// Qt keeps the interface and owns it, so callers must not delete it.
QAccessibleInterface* accessible(QWidget* widget) { return QAccessible::queryAccessibleInterface(widget); }

// Performs the action and runs what it posted; the menu it opened, if any, closed once seen (also
// from inside the loop a tool button's menu runs).
QString act(QWidget* button, const QString& action) {
    // Stays empty when no menu appears, and act() then returns an empty string, which is how a
    // test sees that a press opened nothing.
    QString opened;
    // A menu counts as seen by its object name, so each menu under test needs one. Once a name is
    // recorded, later calls still answer true, although the menu is closed.
    const auto seen = [&opened] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            opened = menu->objectName();
            menu->close();
        }
        return !opened.isEmpty();
    };
    // Has to run before the action: a tool button's menu may hold doAction() in its own event
    // loop, and then this timer is what closes the menu and lets the call return.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, seen);
    watch.start(1);
    accessible(button)->actionInterface()->doAction(action);
    // Covers an action that was posted and runs after doAction() has returned. Without a menu the
    // full 200 ms pass; with one already seen it returns at once.
    QTest::qWaitFor(seen, 200);
    return opened;
}

// As the application does, before the first button is made.
class AccessibleButtonTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { installAccessibleButtons(); }
};

TEST_F(AccessibleButtonTest, EveryActionOfACheckableButtonIsItsClick) {
    for (const QString& action : {Action::toggleAction(), Action::pressAction()}) {
        // A new button for each action starts unchecked. The click count is needed beside the
        // checked state, since three clicks would also leave it checked.
        QPushButton button(QStringLiteral("Dark"));
        button.setCheckable(true);
        QSignalSpy clicked(&button, &QAbstractButton::clicked);
        EXPECT_EQ(accessible(&button)->role(), QAccessible::CheckBox);
        act(&button, action);
        EXPECT_EQ(clicked.count(), 1) << action.toStdString();
        EXPECT_TRUE(button.isChecked());
        EXPECT_TRUE(accessible(&button)->state().checked);
    }
}

TEST_F(AccessibleButtonTest, AMenuOpensWithShowMenuAndWithThePressOfAButtonWhoseClickOpensIt) {
    QToolButton instant;
    auto* menu = new QMenu(&instant);
    menu->setObjectName(QStringLiteral("instantMenu"));
    menu->addAction(QStringLiteral("One"));
    instant.setMenu(menu);
    instant.setPopupMode(QToolButton::InstantPopup);
    instant.show();
    // Compares the first two names and their order; others may follow them.
    EXPECT_EQ(accessible(&instant)->actionInterface()->actionNames().mid(0, 2),
              (QStringList{Action::pressAction(), Action::showMenuAction()}));
    EXPECT_EQ(act(&instant, Action::showMenuAction()), QStringLiteral("instantMenu"));
    // Works a second time because act() closed the menu after the first.
    EXPECT_EQ(act(&instant, Action::pressAction()), QStringLiteral("instantMenu"));
}

TEST_F(AccessibleButtonTest, ASplitButtonsPressRunsItsCommandAndShowMenuItsMenu) {
    QToolButton split;
    auto* menu = new QMenu(&split);
    menu->setObjectName(QStringLiteral("splitMenu"));
    menu->addAction(QStringLiteral("Deep Scan"));
    split.setMenu(menu);
    // In this mode the arrow part has the menu and the rest of the button is a command of its own,
    // so the two actions must differ.
    split.setPopupMode(QToolButton::MenuButtonPopup);
    split.show();
    QSignalSpy clicked(&split, &QAbstractButton::clicked);
    EXPECT_EQ(act(&split, Action::pressAction()), QString());
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(act(&split, Action::showMenuAction()), QStringLiteral("splitMenu"));
    // Still one click: opening the menu must not run the command too.
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(AccessibleButtonTest, AMenuGivenToAButtonIsItsPopUp) {
    // A single ampersand marks the shortcut letter and a doubled one stands for itself, so the
    // name read out is "More & Less".
    QPushButton more(QStringLiteral("&More && Less"));
    auto* menu = new QMenu(&more);
    menu->setObjectName(QStringLiteral("givenMenu"));
    menu->addAction(QStringLiteral("One"));
    // The menu goes in through setButtonMenu() and not QPushButton::setMenu(), yet role, state and
    // both actions must still tell of it.
    setButtonMenu(&more, menu);
    more.show();
    QAccessibleInterface* button = accessible(&more);
    EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("More & Less"));
    EXPECT_EQ(button->role(), QAccessible::ButtonMenu);
    EXPECT_TRUE(button->state().hasPopup);
    EXPECT_EQ(act(&more, Action::showMenuAction()), QStringLiteral("givenMenu"));
    EXPECT_EQ(act(&more, Action::pressAction()), QStringLiteral("givenMenu"));
}

TEST_F(AccessibleButtonTest, ADisabledButtonOffersAndDoesNothing) {
    QPushButton button(QStringLiteral("Go"));
    button.setEnabled(false);
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    EXPECT_TRUE(accessible(&button)->actionInterface()->actionNames().isEmpty());
    // The action is performed although it is not offered, as a caller may not have looked at the
    // names first.
    act(&button, Action::pressAction());
    EXPECT_EQ(clicked.count(), 0);
}

} // namespace
} // namespace palvenor
