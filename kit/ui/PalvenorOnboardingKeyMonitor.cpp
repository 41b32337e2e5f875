/*
 * Filters the whole application's key events and turns arrows and Escape into pager actions. For
 * one key, eventFilter may first see a ShortcutOverride, which it only claims, and then the
 * KeyPress, which runs the handler; both are judged by actionFor, and events without an action
 * pass on. The settings hold a copy of the pager, so they must be set again after a page change or
 * the keys are judged by the old page.
 */
#include "kit/ui/PalvenorOnboardingKeyMonitor.hpp"

#include "kit/ui/HazelSegmented.hpp"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace palvenor {

namespace {

using Action = PalvenorOnboardingPager::Action;
using Key = PalvenorOnboardingPager::Key;

// A null widget matches nothing, so a window with no focus widget keeps no key back. Subclasses
// match too, since qobject_cast follows inheritance.
template <typename... Types> bool isAny(const QWidget* widget) {
    return widget && (... || (qobject_cast<const Types*>(widget) != nullptr));
}

bool isTextObject(const QWidget* widget) { return isAny<QLineEdit, QTextEdit, QPlainTextEdit>(widget); }

// A window-modal dialog over the window plays the part of an attached sheet.
bool hasSheet(const QWidget* window) {
    // The search covers all descendants, so a dialog parented to a nested widget is found as well.
    // Application-modal dialogs count like window-modal ones.
    for (const QWidget* child : window->findChildren<QWidget*>()) {
        if (child->isWindow() && child->isVisible() && child->windowModality() != Qt::NonModal) return true;
    }
    return false;
}

} // namespace

PalvenorOnboardingKeyMonitor::PalvenorOnboardingKeyMonitor(QWidget* view) : QObject(view), view_(view) {
    // A filter on the application sees events for other windows too, hence the window checks in
    // actionFor.
    qApp->installEventFilter(this);
}

PalvenorOnboardingKeyMonitor::~PalvenorOnboardingKeyMonitor() {
    // qApp is null when the application object was destroyed before the view.
    if (qApp) qApp->removeEventFilter(this);
}

void PalvenorOnboardingKeyMonitor::setSettings(Settings settings) { settings_ = std::move(settings); }

bool PalvenorOnboardingKeyMonitor::arrowsBelongToFocus(const QWidget* focus) const {
    return isAny<HazelSegmented, QAbstractSlider, QAbstractSpinBox, QComboBox, QAbstractItemView>(focus);
}

std::optional<Action> PalvenorOnboardingKeyMonitor::actionFor(const QKeyEvent& event, const QWidget* receiver) const {
    if (!settings_.isEnabled || !view_ || !view_->isVisible() || !receiver) return std::nullopt;
    QWidget* window = view_->window();
    if (receiver->window() != window || QApplication::activeWindow() != window || hasSheet(window)) {
        return std::nullopt;
    }
    // The keypad flag is not in the mask, because macOS sets it on ordinary arrow keys and they
    // would be ignored.
    constexpr auto modifiers = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (event.modifiers() & modifiers) return std::nullopt;

    std::optional<Key> key;
    if (event.key() == Qt::Key_Escape && settings_.escapeDismisses) key = Key::escape;
    if (event.key() == Qt::Key_Left) key = Key::leftArrow;
    if (event.key() == Qt::Key_Right) key = Key::rightArrow;
    if (!key) return std::nullopt;

    const QWidget* focus = window->focusWidget();
    // Escape is still taken from a slider or list, but a focused text widget, tested next, keeps
    // the arrows and Escape alike.
    if (*key != Key::escape && arrowsBelongToFocus(focus)) return std::nullopt;
    if (isTextObject(focus)) return std::nullopt;
    const Action action = settings_.pager.action(*key);
    // On the first page the left arrow maps to none, so the key goes on to the focused widget.
    if (action == Action::none || !settings_.perform) return std::nullopt;
    return action;
}

bool PalvenorOnboardingKeyMonitor::eventFilter(QObject* watched, QEvent* event) {
    const bool press = event->type() == QEvent::KeyPress;
    if (!press && event->type() != QEvent::ShortcutOverride) return false;
    // Key events reach the window object before its widgets; the widgets' turn is the one to judge.
    const auto* receiver = qobject_cast<const QWidget*>(watched);
    if (!receiver) return false;
    const auto action = actionFor(*static_cast<QKeyEvent*>(event), receiver);
    if (!action) return false;
    if (!press) {
        // Keeps the window's shortcuts from taking the key, so that the press comes here.
        event->accept();
        return true;
    }
    // The action may close the window and destroy this monitor.
    const Perform perform = settings_.perform;
    perform(*action);
    return true;
}

PalvenorOnboardingKeyMonitor* palvenorOnboardingKeyMonitor(QWidget* view, std::int64_t page, std::int64_t pageCount,
                                                           bool isEnabled, bool escapeDismisses,
                                                           PalvenorOnboardingKeyMonitor::Perform perform) {
    // Direct children only, so the monitor of a nested view is not taken for this one's. Reusing
    // it keeps one filter per view; a second would leave the older one listening with old
    // settings.
    auto* monitor = view->findChild<PalvenorOnboardingKeyMonitor*>(QString(), Qt::FindDirectChildrenOnly);
    if (!monitor) monitor = new PalvenorOnboardingKeyMonitor(view);
    // The pager takes the count first and then the page, the reverse of this function's
    // parameters, and clamps both.
    monitor->setSettings({PalvenorOnboardingPager(pageCount, page), isEnabled, escapeDismisses, std::move(perform)});
    return monitor;
}

} // namespace palvenor
