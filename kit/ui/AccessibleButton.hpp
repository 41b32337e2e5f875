#pragma once

// Every button as assistive technology meets it, whatever draws it (the kit's buttons, swatches and
// segments, and the desktop's push, tool and check buttons): each of its actions does what a click
// does. Qt's own interface toggles a checkable button without clicking it, so nothing wired to the
// click happens; shows nothing for a tool button whose menu opens at once; and offers a split
// button's menu alone, though a click on it runs its command. Here:
// - Press, and Toggle on a checkable button, click it, as the mouse does;
// - a button with a menu (a tool or push button's own, or one given with setButtonMenu) also offers
//   ShowMenu, which opens that menu;
// - nothing waits for what the click opens: a screen reader's call comes back at once.

#include <QAccessibleWidget>

class QAbstractButton;

namespace palvenor {

class AccessibleButton : public QAccessibleWidget {
public:
    explicit AccessibleButton(QAbstractButton* button);

    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text kind) const override;

    QStringList actionNames() const override;
    void doAction(const QString& action) override;
    QStringList keyBindingsForAction(const QString& action) const override;

private:
    QAbstractButton* button() const;
    // Whether a click opens the menu rather than running a command.
    bool clickOpensMenu() const;
};

// Gives every button the interface above; the application does it before its first window, and
// the kit's buttons when the first of them is made.
void installAccessibleButtons();

} // namespace palvenor
