/*
 * Turns elapsed time into animation progress and hands it to callbacks. MotionClock keeps the
 * running entries by id and moves them on in advanceBy, fed by its timer through tick() or by
 * advance(); an entry first waits out its delay, then receives progress, and is removed at rest
 * unless it repeats. AnimatedValue keeps at most one such entry and maps its progress onto the
 * range from its present value to the target.
 */
#include "kit/ui/Motion.hpp"

#include <QEasingCurve>
#include <QPointF>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace palvenor {

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Position of a damped oscillator that starts at 0 at rest and is drawn to 1. The response is a
// divisor and must not be zero. Below a damping of 1 it overshoots: at 0.5 the first peak is about
// 1.16.
double springProgress(const HazelSpring& spring, double t) {
    const double omega = 2 * std::numbers::pi / spring.response;
    const double zeta = spring.dampingFraction;
    // Higher damping is treated as exactly 1, which also keeps the square root and the division
    // below valid. At omega * t = 1 this gives 1 - 2/e, about 0.26.
    if (zeta >= 1) return 1 - std::exp(-omega * t) * (1 + omega * t);
    const double damped = omega * std::sqrt(1 - zeta * zeta);
    return 1 - std::exp(-zeta * omega * t) * (std::cos(damped * t) + zeta * omega / damped * std::sin(damped * t));
}

QEasingCurve bezier(double x1, double y1, double x2, double y2) {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

double easedProgress(const QEasingCurve& curve, double duration, double t) {
    if (duration <= 0) return 1;
    return curve.valueForProgress(std::clamp(t / duration, 0.0, 1.0));
}

} // namespace

Animation Animation::delayed(double seconds) const {
    Animation copy = *this;
    copy.delay = seconds;
    return copy;
}

Animation Animation::repeatingForever() const {
    Animation copy = *this;
    copy.repeatsForever = true;
    return copy;
}

double Animation::duration() const {
    if (auto spring = std::get_if<HazelSpring>(&curve)) return spring->settleDuration();
    if (auto ease = std::get_if<HazelEaseOut>(&curve)) return ease->duration;
    return std::get<HazelEaseInOut>(curve).duration;
}

double Animation::progress(double t) const {
    // A spring only approaches 1 without reaching it, so the end is set here. This also answers
    // for animations of zero length.
    if (t >= duration()) return 1;
    if (auto spring = std::get_if<HazelSpring>(&curve)) return springProgress(*spring, t);
    static const QEasingCurve easeOutCurve = bezier(0, 0, 0.58, 1);
    static const QEasingCurve easeInOutCurve = bezier(0.42, 0, 0.58, 1);
    if (std::holds_alternative<HazelEaseOut>(curve)) return easedProgress(easeOutCurve, duration(), t);
    return easedProgress(easeInOutCurve, duration(), t);
}

namespace Hazelmere {

Animation animation(const HazelMotionCurve& curve) { return Animation{curve}; }

Animation animation(HazelMotionRole role, bool reduceMotion) { return animation(curve(role, reduceMotion)); }

} // namespace Hazelmere

MotionClock::MotionClock() {
    timer_.setInterval(16);
    connect(&timer_, &QTimer::timeout, this, &MotionClock::tick);
}

MotionClock& MotionClock::instance() {
    // Never deleted, so the clock is still there for AnimatedValue destructors that run during
    // shutdown.
    static MotionClock* clock = new MotionClock();
    return *clock;
}

// Ids begin at 1, which leaves 0 free to mean "no animation". The step is not called here but on a
// later frame. An entry whose owner is gone is dropped without its done being called.
quint64 MotionClock::start(QObject* owner, const Animation& animation, Step step, std::function<void()> done) {
    const quint64 id = nextID_++;
    entries_[id] = Entry{owner, animation, 0, std::move(step), std::move(done)};
    if (!manual_ && !timer_.isActive()) {
        wallClock_.restart();
        timer_.start();
    }
    return id;
}

quint64 MotionClock::after(QObject* owner, double seconds, std::function<void()> action) {
    // A zero-length animation is at rest as soon as its delay is over. Even with 0 seconds the
    // action waits for the next frame.
    return start(owner, Animation::easeInOut(0).delayed(seconds), {}, std::move(action));
}

void MotionClock::cancel(quint64 id) { entries_.erase(id); }

bool MotionClock::isRunning(quint64 id) const { return entries_.contains(id); }

void MotionClock::setManual(bool manual) {
    manual_ = manual;
    if (manual) {
        timer_.stop();
    } else if (!entries_.empty()) {
        // Entries survive manual mode; restarting the clock keeps the time spent there from
        // arriving as one large step.
        wallClock_.restart();
        timer_.start();
    }
}

void MotionClock::advance(double seconds) {
    // advance(0.05) makes three frames, advance(0.02) a full one and a short one. The threshold
    // keeps a rounding remainder from becoming an extra frame.
    while (seconds > 1e-9) {
        const double step = std::min(kFrame, seconds);
        advanceBy(step);
        seconds -= step;
    }
}

void MotionClock::tick() {
    advanceBy(wallClock_.restart() / 1000.0);
    // Checked after the callbacks, so an animation started by one of them keeps the timer going.
    if (entries_.empty()) timer_.stop();
}

void MotionClock::advanceBy(double seconds) {
    // Callbacks may start or cancel entries, so the walk uses a copy of the ids: cancelled ones
    // are skipped by the lookup, new ones wait for the next frame.
    std::vector<quint64> ids;
    ids.reserve(entries_.size());
    for (const auto& [id, entry] : entries_) ids.push_back(id);
    for (quint64 id : ids) {
        auto found = entries_.find(id);
        if (found == entries_.end()) continue;
        Entry& entry = found->second;
        if (!entry.owner) {
            entries_.erase(found);
            continue;
        }
        entry.elapsed += seconds;
        const double t = entry.elapsed - entry.animation.delay;
        if (t < 0) continue;
        const double duration = entry.animation.duration();
        if (entry.animation.repeatsForever && duration > 0) {
            // Each round starts over from 0 without the delay: with a duration of 2, t = 5 gives
            // progress(1). A zero duration cannot repeat and falls through to the end.
            if (entry.step) entry.step(entry.animation.progress(std::fmod(t, duration)));
            continue;
        }
        if (t < duration) {
            if (entry.step) entry.step(entry.animation.progress(t));
            continue;
        }
        // Taken out and erased before the calls, so the callbacks find the id no longer running
        // and may start a successor.
        Step step = std::move(entry.step);
        std::function<void()> done = std::move(entry.done);
        entries_.erase(found);
        if (step) step(1);
        if (done) done();
    }
}

AnimatedValue::AnimatedValue(QObject* owner, double initial, std::function<void()> changed)
    : owner_(owner), value_(initial), target_(initial), changed_(std::move(changed)) {}

// The running step captures this, so it must not outlive the value.
AnimatedValue::~AnimatedValue() { MotionClock::instance().cancel(running_); }

bool AnimatedValue::isAnimating() const { return MotionClock::instance().isRunning(running_); }

void AnimatedValue::animateTo(double target, const std::optional<Animation>& animation) {
    MotionClock& clock = MotionClock::instance();
    clock.cancel(running_);
    running_ = 0;
    target_ = target;
    if (!animation || value_ == target) {
        value_ = target;
        // Called even if the value already equals the target.
        if (changed_) changed_();
        return;
    }
    // A change of target midway starts from the present value: at 4 on the way from 0 to 10, a new
    // target of 0 runs from 4 to 0. Progress above 1 carries the value past the target.
    const double from = value_;
    running_ = clock.start(owner_, *animation, [this, from, target](double progress) {
        value_ = std::lerp(from, target, progress);
        if (changed_) changed_();
    });
}

} // namespace palvenor
