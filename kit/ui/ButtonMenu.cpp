#include "kit/ui/ButtonMenu.hpp"

#include <QAbstractButton>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace palvenor {

namespace {

constexpr const char* kMenuProperty = "palvenorButtonMenu";

QMenu* attachedMenu(const QAbstractButton* button) {
    return qobject_cast<QMenu*>(button->property(kMenuProperty).value<QObject*>());
}

} // namespace

void setButtonMenu(QAbstractButton* button, QMenu* menu) {
    button->setProperty(kMenuProperty, QVariant::fromValue<QObject*>(menu));
    QObject::connect(button, &QAbstractButton::clicked, menu, [button] { showButtonMenu(button); });
}

QMenu* buttonMenu(const QAbstractButton* button) {
    if (QMenu* menu = attachedMenu(button)) return menu;
    if (const auto* tool = qobject_cast<const QToolButton*>(button)) return tool->menu();
    if (const auto* push = qobject_cast<const QPushButton*>(button)) return push->menu();
    return nullptr;
}

void showButtonMenu(QAbstractButton* button) {
    if (QMenu* menu = attachedMenu(button)) {
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
        return;
    }
    // A tool or push button's own menu runs a loop of its own until it closes: it opens once the
    // caller (a screen reader waiting for its answer) has gone on.
    QMetaObject::invokeMethod(
        button,
        [button] {
            if (auto* tool = qobject_cast<QToolButton*>(button)) tool->showMenu();
            if (auto* push = qobject_cast<QPushButton*>(button)) push->showMenu();
        },
        Qt::QueuedConnection);
}

} // namespace palvenor
