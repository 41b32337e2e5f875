#pragma once

#include "kit/ui/HazelEffect.hpp"
#include "kit/ui/KitEnvironment.hpp"
#include "kit/ui/Motion.hpp"

#include <QObject>

class QWidget;

namespace palvenor {

// What the appear modifiers share: the first time the widget comes on screen, a progress runs
// from 0 to 1 with the subclass's animation, and the subclass turns it into the widget's appear
// transform. A widget that comes back on screen does not replay it.
class FirstAppearanceModifier : public QObject {
    Q_OBJECT

public:
    bool isShown() const { return shown_; }

protected:
    explicit FirstAppearanceModifier(QWidget* widget);

    // Subclasses call this last in their constructor.
    void start();
    virtual Animation animation(const KitEnvironment& environment) const = 0;
    virtual HazelEffect::Transform transform(double progress, const KitEnvironment& environment) const = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void appear();
    void apply();

    QWidget* widget_;
    bool shown_ = false;
    AnimatedValue progress_;
};

} // namespace palvenor
