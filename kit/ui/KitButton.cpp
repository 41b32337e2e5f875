/*
 * Turns pointer and press events into two animated values and keeps the button's drawing in step
 * with them. Entering, leaving, pressing and releasing set new targets for hover_ and press_,
 * whose callbacks run progressChanged(). That refreshes the effect from the subclass's
 * currentLook() and asks for a repaint; a change of the enabled state or the environment takes the
 * same path.
 */
#include "kit/ui/KitButton.hpp"

#include "kit/ui/AccessibleButton.hpp"
#include "kit/ui/HazelEffect.hpp"
#include "kit/ui/HazelFocusRing.hpp"
#include "kit/ui/HazelSurfaces.hpp"

#include <QEnterEvent>

namespace palvenor {

KitButton::KitButton(QWidget* parent)
    : QAbstractButton(parent),
      hover_(this, 0, [this] { progressChanged(); }),
      press_(this, 0, [this] { progressChanged(); }) {
    installAccessibleButtons();
    setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractButton::pressed, this, [this] { pressChanged(true); });
    connect(this, &QAbstractButton::released, this, [this] { pressChanged(false); });
}

Animation hazelPressAnimation(bool pressedNow, bool reduceMotion) {
    // Reduced motion is tested first, so it overrides the difference between pressing and
    // releasing.
    if (reduceMotion) return Animation::easeInOut(Hazelmere::Motion::reducedDuration);
    if (pressedNow) return Animation::easeOut(Hazelmere::Motion::pressDuration);
    return Animation::spring(Hazelmere::Motion::hover);
}

std::optional<Animation> KitButton::pressAnimation(bool pressedNow, const KitEnvironment& environment) const {
    return hazelPressAnimation(pressedNow, environment.reduceMotion);
}

std::optional<Animation> KitButton::hoverAnimation(const KitEnvironment&) const {
    return Animation::easeOut(Hazelmere::Motion::pressDuration);
}

void KitButton::enterEvent(QEnterEvent* event) {
    setHovering(isEnabled());
    QAbstractButton::enterEvent(event);
}

void KitButton::leaveEvent(QEvent* event) {
    setHovering(false);
    QAbstractButton::leaveEvent(event);
}

void KitButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) progressChanged();
    QAbstractButton::changeEvent(event);
}

bool KitButton::event(QEvent* event) {
    if (event->type() == environmentChangeEvent()) {
        // The environment may alter the size hint as well as the look, so the layout is told to
        // ask again.
        updateGeometry();
        progressChanged();
    }
    return QAbstractButton::event(event);
}

bool KitButton::hitButton(const QPoint& position) const {
    return roundedPath(QRectF(rect()), cornerRadius()).contains(position);
}

void KitButton::refreshEffect() {
    const HazelButtonLook look = currentLook();
    HazelEffect* effect = HazelEffect::of(this);
    effect->setTransform(HazelEffect::Channel::press, {look.opacity, look.scale, 0, {0.5, 0.5}});
    // The function reads radius and shadow whenever it is called, so it gives the look of that
    // moment, not a stored copy.
    effect->setDecoration(HazelEffect::Layer::surface, [this](const KitEnvironment&) {
        SurfaceLook surface;
        surface.radius = cornerRadius();
        surface.shadow = currentLook().shadow;
        return std::optional<SurfaceLook>(surface);
    });
}

void KitButton::paintKeyboardFocus(QPainter& painter) const {
    if (showsFocusRing(this)) paintFocusRing(painter, QRectF(rect()), cornerRadius(), environment());
}

void KitButton::setHovering(bool hovering) {
    // A repeated report of the same state must not start the animation anew.
    if (hovering == hovering_) return;
    hovering_ = hovering;
    hover_.animateTo(hovering ? 1 : 0, hoverAnimation(environment()));
}

void KitButton::pressChanged(bool pressed) {
    press_.animateTo(pressed ? 1 : 0, pressAnimation(pressed, environment()));
}

void KitButton::progressChanged() {
    refreshEffect();
    update();
}

} // namespace palvenor
