/*
 * Plays a widget's appear transform once, by watching its events and writing each step of the
 * progress to its HazelEffect.
 */
#include "kit/ui/FirstAppearanceModifier.hpp"

#include <QEvent>
#include <QWidget>

namespace palvenor {

FirstAppearanceModifier::FirstAppearanceModifier(QWidget* widget)
    : QObject(widget), widget_(widget), progress_(this, 0, [this] { apply(); }) {}

void FirstAppearanceModifier::start() {
    widget_->installEventFilter(this);
    // Sets the transform for progress 0 before the first paint. It calls a pure virtual, so the
    // subclass must be fully built.
    apply();
    // A widget already on screen has had its Show event.
    if (widget_->isVisible()) appear();
}

bool FirstAppearanceModifier::eventFilter(QObject* watched, QEvent* event) {
    if (watched != widget_) return false;
    if (event->type() == QEvent::Show) appear();
    if (event->type() == environmentChangeEvent()) apply();
    return false;
}

void FirstAppearanceModifier::appear() {
    if (shown_) return;
    shown_ = true;
    progress_.animateTo(1, animation(KitEnvironment::of(widget_)));
}

void FirstAppearanceModifier::apply() {
    HazelEffect::of(widget_)->setTransform(HazelEffect::Channel::appear,
                                           transform(progress_.value(), KitEnvironment::of(widget_)));
}

} // namespace palvenor
