#pragma once

#include "kit/ui/Hazelmere.hpp"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <map>
#include <optional>

namespace palvenor {

// What the framework calls an animation: a curve, an optional delay, and whether it repeats.
struct Animation {
    HazelMotionCurve curve;
    double delay = 0;
    bool repeatsForever = false;

    static Animation spring(HazelSpring spring) { return {spring}; }
    static Animation easeOut(double duration) { return {HazelEaseOut{duration}}; }
    static Animation easeInOut(double duration) { return {HazelEaseInOut{duration}}; }

    Animation delayed(double seconds) const;
    Animation repeatingForever() const;

    // Seconds from the end of the delay to rest; a spring runs for its settling time.
    double duration() const;
    // How far the animated value has come, t seconds after the delay: 0 at the start, 1 at
    // rest; a spring may pass 1 on its way.
    double progress(double t) const;

    bool operator==(const Animation&) const = default;
};

namespace Hazelmere {
Animation animation(const HazelMotionCurve& curve);
Animation animation(HazelMotionRole role, bool reduceMotion);
} // namespace Hazelmere

// Drives every animation and delayed step of the kit. Normally time follows the wall clock;
// in manual mode it moves only through advance(), so tests and snapshot rendering see the
// same frames every time without waiting.
class MotionClock : public QObject {
    Q_OBJECT

public:
    using Step = std::function<void(double progress)>;

    static MotionClock& instance();

    // Runs step with the animation's progress on every frame and done once at rest. Both stop
    // when the owner is destroyed or the animation is cancelled.
    quint64 start(QObject* owner, const Animation& animation, Step step, std::function<void()> done = {});
    quint64 after(QObject* owner, double seconds, std::function<void()> action);
    void cancel(quint64 id);
    bool isRunning(quint64 id) const;

    void setManual(bool manual);
    bool isManual() const { return manual_; }
    // Moves manual time on, in frames of a sixtieth of a second.
    void advance(double seconds);

private:
    struct Entry {
        QPointer<QObject> owner;
        Animation animation;
        double elapsed = 0;
        Step step;
        std::function<void()> done;
    };

    MotionClock();
    void tick();
    void advanceBy(double seconds);

    std::map<quint64, Entry> entries_;
    quint64 nextID_ = 1;
    QTimer timer_;
    QElapsedTimer wallClock_;
    bool manual_ = false;
};

// A number that moves to its targets through MotionClock animations, telling its owner
// after every change.
class AnimatedValue {
public:
    AnimatedValue(QObject* owner, double initial, std::function<void()> changed);
    ~AnimatedValue();
    AnimatedValue(const AnimatedValue&) = delete;
    AnimatedValue& operator=(const AnimatedValue&) = delete;

    double value() const { return value_; }
    double target() const { return target_; }
    bool isAnimating() const;

    // Without an animation the value jumps to the target at once.
    void animateTo(double target, const std::optional<Animation>& animation);

private:
    QObject* owner_;
    double value_;
    double target_;
    std::function<void()> changed_;
    quint64 running_ = 0;
};

} // namespace palvenor
