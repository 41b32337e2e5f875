#pragma once

#include "kit/ui/Hazelmere.hpp"
#include "kit/ui/KitEnvironment.hpp"
#include "kit/ui/Motion.hpp"

#include <QAbstractButton>

#include <optional>

class QPainter;

namespace palvenor {

// The state a kit button is drawn in.
struct ButtonState {
    bool hovering = false;
    bool pressed = false;
    bool enabled = true;
};

// How a button is drawn in one state.
struct HazelButtonLook {
    QColor fill;
    QColor foreground;
    // A border inside the shape's edge, where there is one.
    std::optional<HazelHairline> border;
    HazelShadow shadow = HazelShadow::none;
    double scale = 1;
    double opacity = 1;
};

// The curve a change of the pressed flag animates with, for the design system's buttons.
Animation hazelPressAnimation(bool pressedNow, bool reduceMotion);

// The common part of the kit's buttons: pointer tracking and the animated hover and press
// progress (0 at rest, 1 fully hovered or pressed) that their drawing blends between.
class KitButton : public QAbstractButton {
    Q_OBJECT

public:
    // True only while the pointer is inside and the button was enabled when it came in.
    bool isHovering() const { return hovering_; }
    // How the button is drawn now, between its states.
    virtual HazelButtonLook currentLook() const = 0;
    // The corner radius of the button's rounded shape, which is also where it takes clicks.
    virtual double cornerRadius() const = 0;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    explicit KitButton(QWidget* parent = nullptr);

    double hoverProgress() const { return hover_.value(); }
    double pressProgress() const { return press_.value(); }
    KitEnvironment environment() const { return KitEnvironment::of(this); }

    virtual std::optional<Animation> hoverAnimation(const KitEnvironment& environment) const;
    // By default the design system's press curve.
    virtual std::optional<Animation> pressAnimation(bool pressedNow, const KitEnvironment& environment) const;
    // Brings the widget's effect (shadow, scale, opacity) up to date with the current look.
    void refreshEffect();
    // The focus ring around the button's shape, while the keyboard's focus is on it.
    void paintKeyboardFocus(QPainter& painter) const;

    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    void setHovering(bool hovering);
    void pressChanged(bool pressed);
    void progressChanged();

    bool hovering_ = false;
    AnimatedValue hover_;
    AnimatedValue press_;
};

} // namespace palvenor
