/*
 * Watches the whole application's Show and Hide events to hand the keyboard's focus back. A
 * window's Show stores the control focused in another window; its Hide takes that entry out and
 * queues giveBack, which checks afresh whether returning the focus still makes sense.
 */
#include "kit/ui/FocusReturn.hpp"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace palvenor {

namespace {

// Tooltips and splash screens come and go without taking the user's place.
bool opensOverOthers(const QWidget& window) {
    const Qt::WindowType type = window.windowType();
    return window.isWindow() && type != Qt::ToolTip && type != Qt::SplashScreen && type != Qt::Desktop;
}

} // namespace

FocusReturn::FocusReturn(QObject* parent) : QObject(parent) {}

void FocusReturn::install() {
    // A second filter would queue each return twice.
    if (qApp->findChild<FocusReturn*>(QString(), Qt::FindDirectChildrenOnly)) return;
    qApp->installEventFilter(new FocusReturn(qApp));
}

bool FocusReturn::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type != QEvent::Show && type != QEvent::Hide) || !watched->isWidgetType()) return false;
    auto* window = static_cast<QWidget*>(watched);
    if (!opensOverOthers(*window)) return false;
    if (type == QEvent::Show) {
        QWidget* focus = QApplication::focusWidget();
        // Focus already inside the window being shown is no opener.
        if (focus && focus->window() != window) openers_.insert(window, focus);
    } else if (const auto opener = openers_.take(window); opener) {
        // Once the window has gone and whatever its closing set off (a command from a menu) has run.
        QMetaObject::invokeMethod(opener, [opener] { giveBack(opener); }, Qt::QueuedConnection);
    }
    return false;
}

void FocusReturn::giveBack(const QPointer<QWidget>& opener) {
    // The opener may have been deleted, hidden or disabled since.
    if (!opener || !opener->isVisible() || !opener->isEnabled()) return;
    // Another window opened meanwhile (a sheet from a menu's command) keeps the focus.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) return;
    QWidget* active = QApplication::activeWindow();
    QWidget* home = opener->window();
    // The user has moved on to a third window, which keeps the focus.
    if (active && active != home && active->isVisible()) return;
    if (active != home) home->activateWindow();
    opener->setFocus(Qt::OtherFocusReason);
}

} // namespace palvenor
