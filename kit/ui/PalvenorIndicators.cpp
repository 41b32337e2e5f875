/*
 * Draws small animated indicators and gives widgets an entrance effect. The dot, the check mark
 * and the number each keep a progress value that the motion code advances; every step asks for a
 * repaint, and painting derives size, position and opacity from that value. The entrance effect
 * works on another widget instead, turning progress into a transform. Reduce motion is looked up
 * where a pulse, a check mark or an entrance needs it.
 */
#include "kit/ui/PalvenorIndicators.hpp"

#include "kit/ui/HazelEffect.hpp"
#include "kit/ui/PalvenorAccent.hpp"
#include "kit/ui/PalvenorSymbols.hpp"
#include "kit/ui/PalvenorType.hpp"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace palvenor {

namespace {

constexpr double kPulseDuration = 1.4;
constexpr double kCheckSize = 18;
constexpr double kCheckHoldSeconds = 1.2;
constexpr double kAppearOffset = 10;

// An empty result tells animateTo() to go to its target without animating.
std::optional<Animation> unlessReduced(const Animation& animation, bool reduceMotion) {
    return reduceMotion ? std::nullopt : std::optional<Animation>(animation);
}

} // namespace

PalvenorPulseDot::PalvenorPulseDot(const QColor& color, double size, QWidget* parent)
    : QWidget(parent), color_(color), size_(size) {
    // The halo grows to a radius of size, so the widget must be twice that wide: a size of 8 gives
    // a side of 16 around a dot 8 across.
    const int side = int(std::ceil(2 * size));
    setFixedSize(side, side);
}

double PalvenorPulseDot::haloScale() const { return std::lerp(0.5, 1.0, phase_); }

// The halo fades as it grows. Halfway through, its scale is 0.75 and this is 0.45, which painting
// multiplies by 0.35 to an alpha of about 0.16.
double PalvenorPulseDot::haloOpacity() const { return std::lerp(0.9, 0.0, phase_); }

void PalvenorPulseDot::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A widget can be shown many times, and the check on pulse_ keeps a later show from starting a
    // second endless animation.
    if (pulse_ || KitEnvironment::of(this).reduceMotion) return;
    pulse_ = MotionClock::instance().start(this, Animation::easeOut(kPulseDuration).repeatingForever(),
                                           [this](double progress) {
                                               phase_ = progress;
                                               update();
                                           });
}

void PalvenorPulseDot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    const double halo = size_ * haloScale();
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(color_, 0.35 * haloOpacity()));
    painter.drawEllipse(centre, halo, halo);
    painter.setBrush(color_);
    painter.drawEllipse(centre, size_ / 2, size_ / 2);
}

// The first trigger value is only remembered, so the check mark stays hidden until the value
// changes.
PalvenorCheckPop::PalvenorCheckPop(int trigger, const QColor& color, QWidget* parent)
    : QWidget(parent), trigger_(trigger), color_(color), progress_(this, 0, [this] { update(); }) {
    setFixedSize(int(kCheckSize), int(kCheckSize));
}

double PalvenorCheckPop::opacity() const { return std::clamp(progress_.value(), 0.0, 1.0); }

// Unlike the opacity, the scale is left unclamped so that a bouncy overshoot shows: a progress of
// 1.1 gives 1.08.
double PalvenorCheckPop::scale() const { return std::lerp(0.2, 1.0, progress_.value()); }

void PalvenorCheckPop::setTrigger(int trigger) {
    // Only a difference counts, so a lower trigger value pops the mark just as a higher one does.
    if (trigger == trigger_) return;
    trigger_ = trigger;
    setShown(true);
    // Every change schedules its own hiding; none cancels an earlier one.
    MotionClock::instance().after(this, kCheckHoldSeconds, [this] { setShown(false); });
}

void PalvenorCheckPop::setShown(bool shown) {
    shown_ = shown;
    const bool reduceMotion = KitEnvironment::of(this).reduceMotion;
    progress_.animateTo(shown ? 1 : 0,
                        unlessReduced(shown ? PalvenorMotion::bouncy : PalvenorMotion::smooth, reduceMotion));
}

void PalvenorCheckPop::paintEvent(QPaintEvent*) {
    if (opacity() <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity());
    const QPointF centre = QRectF(rect()).center();
    // Scaling works from the origin, so the centre is moved there and back; otherwise the mark
    // would grow out of the top left corner.
    painter.translate(centre);
    painter.scale(scale(), scale());
    painter.translate(-centre);
    PalvenorSymbols::paint(painter, QStringLiteral("checkmark.circle.fill"), QRectF(rect()), color_);
}

// The roll starts at 1, its settled state, so the first value appears without moving.
PalvenorRollingNumber::PalvenorRollingNumber(double value, Format format, QWidget* parent)
    : QWidget(parent), value_(value), format_(std::move(format)), roll_(this, 1, [this] { update(); }) {
    palvenorTabularDigits(this);
}

void PalvenorRollingNumber::setValue(double value) {
    if (value == value_) return;
    // The outgoing text has to be taken before value_ changes, or both halves of the roll would
    // show the new number.
    previousText_ = text();
    value_ = value;
    // The jump back to 0 comes without animation, so that the second call has the full way from 0
    // to 1 to travel. A change in mid-roll also starts over from 0.
    roll_.animateTo(0, std::nullopt);
    roll_.animateTo(1, PalvenorMotion::smooth);
    updateGeometry();
}

// A new format redraws the same value in place, without a roll, but may need another width.
void PalvenorRollingNumber::setFormat(Format format) {
    format_ = std::move(format);
    updateGeometry();
    update();
}

QSize PalvenorRollingNumber::sizeHint() const {
    const QFontMetricsF metrics(font());
    return {int(std::ceil(metrics.horizontalAdvance(text()))), int(std::ceil(metrics.height()))};
}

void PalvenorRollingNumber::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    const QColor color = palette().color(foregroundRole());
    const double progress = std::clamp(roll_.value(), 0.0, 1.0);
    // Old and new text each travel half the height while they cross-fade. At a height of 20 and a
    // progress of 0.25, the old text is 2.5 up at 75% opacity and the new one 7.5 down at 25%.
    const double travel = height() / 2.0;
    if (roll_.isAnimating()) {
        painter.setPen(withOpacity(color, 1 - progress));
        painter.drawText(QRectF(rect()).translated(0, -travel * progress), Qt::AlignLeft | Qt::AlignVCenter,
                         previousText_);
    }
    painter.setPen(withOpacity(color, roll_.isAnimating() ? progress : 1.0));
    painter.drawText(QRectF(rect()).translated(0, roll_.isAnimating() ? travel * (1 - progress) : 0),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
}

PalvenorAppearModifier::PalvenorAppearModifier(QWidget* widget, int index)
    : FirstAppearanceModifier(widget), index_(index) {
    // Starting comes after index_ is set, because the delay is worked out from it.
    start();
}

// Items follow one another by 0.04 seconds: index 3 waits 0.12, and from index 12 on the wait
// stays at 0.48, so a long list does not keep its end waiting.
double PalvenorAppearModifier::delayFor(int index) { return std::min(index, 12) * 0.04; }

Animation PalvenorAppearModifier::animation(const KitEnvironment&) const {
    return PalvenorMotion::smooth.delayed(delayFor(index_));
}

HazelEffect::Transform PalvenorAppearModifier::transform(double progress, const KitEnvironment& environment) const {
    // With reduce motion the content is fully there from the start.
    const double shown = environment.reduceMotion ? 1.0 : progress;
    // At a progress of 0.5 the content is still 5 points from its place. The first value is
    // clamped but the offset is not, so an overshoot carries the content slightly past its place.
    return {std::clamp(shown, 0.0, 1.0), 1, kAppearOffset * (1 - shown), {0.5, 0.5}};
}

PalvenorAppearModifier* palvenorAppear(QWidget* widget, int index) {
    // An earlier modifier is removed first, so calling this again replays the entrance instead of
    // stacking two. The search stops at direct children, which leaves the modifiers of nested
    // widgets alone.
    delete widget->findChild<PalvenorAppearModifier*>(QString(), Qt::FindDirectChildrenOnly);
    return new PalvenorAppearModifier(widget, index);
}

QWidget* palvenorShimmer(QWidget* widget) { return widget; }

PalvenorGlowBackground::PalvenorGlowBackground(QWidget* parent) : QWidget(parent) {
    // Clicks pass through to whatever lies beneath, so the background can cover an area without
    // blocking it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

} // namespace palvenor
