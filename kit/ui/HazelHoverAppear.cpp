/*
 * Animates a widget's first appearance, its insertion and removal, and its hover state. Each of
 * these turns a progress value into a transform on its own channel of the widget's shared
 * HazelEffect, so they can run at once without overwriting one another. Hovering also sets a fill
 * decoration there. The functions that attach a modifier replace an earlier one of the same type,
 * while the transitions are one-off runs on the motion clock.
 */
#include "kit/ui/HazelHoverAppear.hpp"

#include "kit/ui/HazelEffect.hpp"

#include <QEvent>
#include <QWidget>

#include <cmath>

namespace palvenor {

namespace {

// Searches direct children only, so that a modifier belonging to a nested widget is not taken for
// this one's. Returns null if there is none, which the callers may pass to delete.
template <typename Modifier> Modifier* existing(QWidget* widget) {
    return widget->findChild<Modifier*>(QString(), Qt::FindDirectChildrenOnly);
}

Animation reducedOr(const Animation& animation, bool reduceMotion) {
    return reduceMotion ? Animation::easeInOut(Hazelmere::Motion::reducedDuration) : animation;
}

} // namespace

HazelAppearModifier::HazelAppearModifier(QWidget* widget, double delay, QPointF anchor)
    : FirstAppearanceModifier(widget), delay_(delay), anchor_(anchor) {
    // Has to run in this constructor's body: during the base constructor, virtual calls would not
    // yet reach the overrides below, and the delay and anchor would not be set.
    start();
}

Animation HazelAppearModifier::animation(const KitEnvironment& environment) const {
    // The delay is added after the choice of curve, so it also holds with reduced motion.
    return reducedOr(Animation::spring(Hazelmere::Motion::appear), environment.reduceMotion).delayed(delay_);
}

HazelEffect::Transform HazelAppearModifier::transform(double progress, const KitEnvironment& environment) const {
    // Progress serves directly as the opacity. From a starting scale of 0.9, a progress of 0.5
    // gives scale 0.95 at half opacity.
    return {progress, std::lerp(Hazelmere::appearScale(environment.reduceMotion), 1, progress), 0, anchor_};
}

HazelAppearModifier* hazelAppear(QWidget* widget, double delay, QPointF anchor) {
    // The old modifier goes first, so that two never drive the appear channel together.
    delete existing<HazelAppearModifier>(widget);
    return new HazelAppearModifier(widget, delay, anchor);
}

HazelTransition HazelTransition::hazelAppear(bool reduceMotion) {
    if (reduceMotion) return {1, 1};
    return {Hazelmere::Motion::appearScale, Hazelmere::Motion::dismissScale};
}

namespace {

void runTransition(QWidget* widget, double scale, const Animation& animation, bool inserting) {
    HazelEffect* effect = HazelEffect::of(widget);
    auto step = [effect, scale, inserting](double progress) {
        // How far the widget is present: it rises when inserting and falls when removing, and the
        // given scale belongs to the absent end. Removing towards 0.97, a progress of 0.25 gives
        // 0.75 here and a scale of 0.9925.
        const double shown = inserting ? progress : 1 - progress;
        effect->setTransform(HazelEffect::Channel::transition, {shown, std::lerp(scale, 1.0, shown), 0, {0.5, 0.5}});
    };
    // Applied before show(), or an inserted widget could be painted once at full size and opacity.
    step(0);
    if (inserting) widget->show();
    MotionClock::instance().start(widget, animation, step, [widget, inserting] {
        // Hiding waits for the end of the run, since a hidden widget would not show its removal.
        if (!inserting) widget->hide();
    });
}

} // namespace

void insertWithTransition(QWidget* widget, const HazelTransition& transition, const Animation& animation) {
    runTransition(widget, transition.insertionScale, animation, true);
}

void removeWithTransition(QWidget* widget, const HazelTransition& transition, const Animation& animation) {
    runTransition(widget, transition.removalScale, animation, false);
}

double hoverEffectScale(const HazelHoverEffect& effect, bool active, bool reduceMotion) {
    if (!active) return 1;
    return Hazelmere::hoverScale(effect.lifts() ? effect.scale : 1.0, reduceMotion);
}

std::optional<QColor> hoverEffectFill(const HazelHoverEffect& effect, const KitEnvironment& environment) {
    if (!effect.fills()) return std::nullopt;
    return Hazelmere::fill(HazelFillRole::hover, environment.dark(), environment.increasedContrast);
}

HazelHoverModifier::HazelHoverModifier(QWidget* widget, HazelHoverEffect effect, bool isEnabled)
    : QObject(widget), widget_(widget), effect_(effect), enabled_(isEnabled), progress_(this, 0, [this] { apply(); }) {
    widget->installEventFilter(this);
    // A pointer already resting on the widget may send no Enter event, so the starting state is
    // asked for.
    hovering_ = widget->underMouse();
    progress_.animateTo(isActive() ? 1 : 0, std::nullopt);
}

// The progress is left alone, so a new effect takes over at the present stage of the hover without
// a fresh animation.
void HazelHoverModifier::setEffect(const HazelHoverEffect& effect) {
    effect_ = effect;
    apply();
}

void HazelHoverModifier::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    activeChanged();
}

bool HazelHoverModifier::eventFilter(QObject* watched, QEvent* event) {
    if (watched != widget_) return false;
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        hovering_ = event->type() == QEvent::Enter;
        activeChanged();
    } else if (event->type() == environmentChangeEvent()) {
        // The full scale depends on reduced motion, so it is worked out again even when the
        // pointer has not moved.
        apply();
    }
    return false;
}

void HazelHoverModifier::activeChanged() {
    const bool reduceMotion = KitEnvironment::of(widget_).reduceMotion;
    progress_.animateTo(isActive() ? 1 : 0, reducedOr(Animation::spring(Hazelmere::Motion::hover), reduceMotion));
}

void HazelHoverModifier::apply() {
    const double p = progress_.value();
    const bool reduceMotion = KitEnvironment::of(widget_).reduceMotion;
    HazelEffect* effect = HazelEffect::of(widget_);
    // The scale is taken for a fully active effect and then blended by progress: a full scale of
    // 1.02 at progress 0.5 gives 1.01.
    effect->setTransform(HazelEffect::Channel::hover,
                         {1, std::lerp(1.0, hoverEffectScale(effect_, true, reduceMotion), p), 0, {0.5, 0.5}});
    // The function reads the effect and progress when it is called, not when it is set. Setting it
    // again on each step also makes the effect refresh its bounds and repaint.
    effect->setDecoration(HazelEffect::Layer::hoverFill, [this](const KitEnvironment& environment) {
        auto fill = hoverEffectFill(effect_, environment);
        if (!fill || progress_.value() <= 0) return std::optional<SurfaceLook>();
        SurfaceLook look;
        look.radius = effect_.radius;
        look.fill = withOpacity(*fill, progress_.value());
        return std::optional<SurfaceLook>(look);
    });
}

HazelHoverModifier* hazelHover(QWidget* widget, HazelHoverEffect effect, bool isEnabled) {
    delete existing<HazelHoverModifier>(widget);
    return new HazelHoverModifier(widget, effect, isEnabled);
}

} // namespace palvenor
