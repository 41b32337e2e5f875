#pragma once

#include "kit/ui/FirstAppearanceModifier.hpp"
#include "kit/ui/KitEnvironment.hpp"
#include "kit/ui/Motion.hpp"

#include <QObject>
#include <QPointF>
#include <QPointer>

#include <optional>

class QWidget;

namespace palvenor {

// Fades and grows a widget into place the first time it comes on screen, after a delay.
class HazelAppearModifier : public FirstAppearanceModifier {
    Q_OBJECT

public:
    HazelAppearModifier(QWidget* widget, double delay, QPointF anchor);

    double delay() const { return delay_; }
    QPointF anchor() const { return anchor_; }

protected:
    Animation animation(const KitEnvironment& environment) const override;
    HazelEffect::Transform transform(double progress, const KitEnvironment& environment) const override;

private:
    double delay_;
    QPointF anchor_;
};

HazelAppearModifier* hazelAppear(QWidget* widget, double delay = 0, QPointF anchor = {0.5, 0.5});

// Inserting fades in while growing from 0.96; removing fades out while shrinking to 0.97. With
// reduce motion both only fade.
struct HazelTransition {
    double insertionScale = 1;
    double removalScale = 1;

    static HazelTransition hazelAppear(bool reduceMotion);
    bool operator==(const HazelTransition&) const = default;
};

// Shows the widget and runs the insertion; runs the removal, then hides the widget.
void insertWithTransition(QWidget* widget, const HazelTransition& transition, const Animation& animation);
void removeWithTransition(QWidget* widget, const HazelTransition& transition, const Animation& animation);

struct HazelHoverEffect {
    enum class Kind { lift, fill, liftAndFill };

    Kind kind = Kind::lift;
    double scale = 1;
    double radius = 0;

    static HazelHoverEffect lift(double scale) { return {Kind::lift, scale, 0}; }
    static HazelHoverEffect fill(double radius) { return {Kind::fill, 1, radius}; }
    static HazelHoverEffect liftAndFill(double scale, double radius) { return {Kind::liftAndFill, scale, radius}; }

    bool lifts() const { return kind != Kind::fill; }
    bool fills() const { return kind != Kind::lift; }
    bool operator==(const HazelHoverEffect&) const = default;
};

// The scale of a hover effect, fully active or not.
double hoverEffectScale(const HazelHoverEffect& effect, bool active, bool reduceMotion);
// The fill laid behind the widget while the effect is fully active; none for a lift.
std::optional<QColor> hoverEffectFill(const HazelHoverEffect& effect, const KitEnvironment& environment);

// Lifts a widget and/or lays a neutral rounded fill behind it while the pointer is over it.
// The pointer is tracked whether or not the effect is enabled.
class HazelHoverModifier : public QObject {
    Q_OBJECT

public:
    HazelHoverModifier(QWidget* widget, HazelHoverEffect effect, bool isEnabled);

    HazelHoverEffect effect() const { return effect_; }
    void setEffect(const HazelHoverEffect& effect);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isHovering() const { return hovering_; }
    bool isActive() const { return hovering_ && enabled_; }
    double progress() const { return progress_.value(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void activeChanged();
    void apply();

    QWidget* widget_;
    HazelHoverEffect effect_;
    bool enabled_;
    bool hovering_ = false;
    AnimatedValue progress_;
};

HazelHoverModifier* hazelHover(QWidget* widget, HazelHoverEffect effect = HazelHoverEffect::lift(1.02),
                               bool isEnabled = true);

} // namespace palvenor
