/*
 * Answers assistive technology for a QAbstractButton: what it is, its state, its name and what can
 * be done to it. The factory gives Qt one interface per button, and role, state and names are read
 * from the live widget at each call, so nothing here is cached. An action goes through doAction,
 * which either opens the menu by way of ButtonMenu or queues a real click. What this class does
 * not decide falls through to QAccessibleWidget.
 */
#include "kit/ui/AccessibleButton.hpp"

#include "kit/ui/ButtonMenu.hpp"

#include <QAbstractButton>
#include <QCheckBox>
#include <QKeySequence>
#include <QPushButton>
#include <QToolButton>

namespace palvenor {

namespace {

// The label as spoken: "&&" is an ampersand, a single "&" marks the mnemonic.
QString withoutMnemonic(const QString& label) {
    // One pass, stepping over the character after each "&": "&Open" gives "Open", "Save && Quit"
    // gives "Save & Quit", and a lone "&" at the end is dropped.
    QString spoken;
    spoken.reserve(label.size());
    for (qsizetype index = 0; index < label.size(); ++index) {
        if (label[index] == QLatin1Char('&')) {
            if (index + 1 < label.size() && label[index + 1] == QLatin1Char('&')) spoken += QLatin1Char('&');
            ++index;
            if (index < label.size() && label[index] != QLatin1Char('&')) spoken += label[index];
            continue;
        }
        spoken += label[index];
    }
    return spoken;
}

// Null for anything but a button lets Qt go on to the factories installed before this one.
QAccessibleInterface* buttonInterface(const QString&, QObject* object) {
    auto* button = qobject_cast<QAbstractButton*>(object);
    return button ? new AccessibleButton(button) : nullptr;
}

} // namespace

AccessibleButton::AccessibleButton(QAbstractButton* button) : QAccessibleWidget(button) {}

QAbstractButton* AccessibleButton::button() const { return static_cast<QAbstractButton*>(widget()); }

bool AccessibleButton::clickOpensMenu() const {
    // A menu given with setButtonMenu opens from the click itself.
    if (const auto* tool = qobject_cast<const QToolButton*>(button())) {
        // InstantPopup alone counts: in the other modes a click runs the tool button's command,
        // and its menu is reached by ShowMenu.
        return tool->menu() && tool->popupMode() == QToolButton::InstantPopup;
    }
    const auto* push = qobject_cast<const QPushButton*>(button());
    return push && push->menu();
}

QAccessible::Role AccessibleButton::role() const {
    if (const auto* tool = qobject_cast<const QToolButton*>(button()); tool && tool->menu()) {
        return tool->popupMode() == QToolButton::DelayedPopup ? QAccessible::ButtonDropDown : QAccessible::ButtonMenu;
    }
    // Reached by push buttons with a menu and by buttons given one with setButtonMenu. The menu
    // outranks checkable, so such a button is not announced as a check box.
    if (buttonMenu(button())) return QAccessible::ButtonMenu;
    if (button()->isCheckable()) return button()->autoExclusive() ? QAccessible::RadioButton : QAccessible::CheckBox;
    return QAccessible::Button;
}

QAccessible::State AccessibleButton::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    const QAbstractButton* shown = button();
    state.checkable = shown->isCheckable();
    state.checked = shown->isChecked();
    if (const auto* box = qobject_cast<const QCheckBox*>(shown)) {
        state.checkStateMixed = box->checkState() == Qt::PartiallyChecked;
    }
    state.pressed = shown->isDown();
    if (const auto* push = qobject_cast<const QPushButton*>(shown)) state.defaultButton = push->isDefault();
    state.hasPopup = buttonMenu(shown) != nullptr;
    return state;
}

QString AccessibleButton::text(QAccessible::Text kind) const {
    QString text;
    switch (kind) {
        case QAccessible::Name:
            // A name set by the application wins over the label, which may be empty on a button
            // that shows a symbol.
            text = widget()->accessibleName();
            if (text.isEmpty()) text = withoutMnemonic(button()->text());
            break;
        case QAccessible::Accelerator:
            if (const auto* push = qobject_cast<const QPushButton*>(button()); push && push->isDefault()) {
                text = QKeySequence(Qt::Key_Enter).toString(QKeySequence::NativeText);
            } else {
                text = QKeySequence::mnemonic(button()->text()).toString(QKeySequence::NativeText);
            }
            break;
        default: break;
    }
    return text.isEmpty() ? QAccessibleWidget::text(kind) : text;
}

QStringList AccessibleButton::actionNames() const {
    if (!button()->isEnabled()) return {};
    QStringList names{pressAction()};
    if (button()->isCheckable()) names << toggleAction();
    if (buttonMenu(button())) names << showMenuAction();
    return names + QAccessibleWidget::actionNames();
}

void AccessibleButton::doAction(const QString& action) {
    if (!button()->isEnabled()) return;
    QAbstractButton* target = button();
    // Press and Toggle open the menu where the click itself would. A tool button in
    // MenuButtonPopup mode is therefore clicked on Press and opens its menu on ShowMenu. ShowMenu
    // on a button without a menu does nothing.
    if (action == showMenuAction() || ((action == pressAction() || action == toggleAction()) && clickOpensMenu())) {
        if (buttonMenu(target)) showButtonMenu(target);
    } else if (action == pressAction() || action == toggleAction()) {
        // As Qt's own press, the click comes once the caller has its answer, so that a dialog it
        // opens does not hold the screen reader up.
        QMetaObject::invokeMethod(target, [target] { target->click(); }, Qt::QueuedConnection);
    } else {
        QAccessibleWidget::doAction(action);
    }
}

QStringList AccessibleButton::keyBindingsForAction(const QString& action) const {
    if (action == pressAction() && !button()->shortcut().isEmpty()) {
        return {button()->shortcut().toString(QKeySequence::NativeText)};
    }
    return QAccessibleWidget::keyBindingsForAction(action);
}

void installAccessibleButtons() {
    // The factory installed last is asked first: Qt's own for widgets may have come after this one.
    QAccessible::removeFactory(buttonInterface);
    // Qt ignores a factory it already holds, so without the removal a second call would not move
    // this one to the end.
    QAccessible::installFactory(buttonInterface);
}

} // namespace palvenor
