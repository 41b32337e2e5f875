/*
 * Draws a row of checkable segments over a capsule track and animates a pill that marks the
 * selected one. A click goes from the button group to choose, which stores the option, starts the
 * motion and then emits the signal; setSelection takes the same path without animation or signal.
 * Both set selection_ before calling selectionMoved, because pillRect finds its target from
 * selection_. Progress runs from 0 to 1 in motion_ and rests at 1; its callback requests a
 * repaint, and paintEvent turns the progress into a slide or a cross-fade.
 */
#include "kit/ui/HazelSegmented.hpp"

#include "kit/ui/AccessibleButton.hpp"
#include "kit/ui/HazelFocusRing.hpp"
#include "kit/ui/HazelHoverAppear.hpp"
#include "kit/ui/HazelSurfaces.hpp"
#include "kit/ui/PalvenorType.hpp"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace palvenor {

namespace {

constexpr double kMargin = 3;
constexpr double kSpacing = 2;
constexpr double kSegmentPadding = 12;
// Half of the 26 high segment, so the hover fill has the same capsule outline that hitButton
// tests.
constexpr double kHoverRadius = 13;

QFont segmentFont() { return kitFont(13, PalvenorFontWeight::medium); }

QPainterPath capsule(const QRectF& rect) { return roundedPath(rect, rect.height() / 2); }

QRectF lerpRect(const QRectF& a, const QRectF& b, double t) {
    return {std::lerp(a.x(), b.x(), t), std::lerp(a.y(), b.y(), t), std::lerp(a.width(), b.width(), t),
            std::lerp(a.height(), b.height(), t)};
}

// One option of the control: its label in a plain button with no chrome of its own.
class HazelSegment : public QAbstractButton {
public:
    HazelSegment(const QString& label, QWidget* parent) : QAbstractButton(parent) {
        setText(label);
        setCheckable(true);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override {
        // Rounded up so that a fractional text width is not cut: an advance of 40.3 plus 24 of
        // padding gives 64.3, hence 65.
        const double width = QFontMetricsF(segmentFont()).horizontalAdvance(text()) + 2 * kSegmentPadding;
        return {int(std::ceil(width)), int(Hazelmere::Size::segmentHeight)};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const KitEnvironment environment = KitEnvironment::of(this);
        // The checked label is the strongest; increased contrast raises just the unchecked ones,
        // from 0.55 to 0.72.
        const double opacity = isChecked() ? 0.88 : (environment.increasedContrast ? 0.72 : 0.55);
        QPainter painter(this);
        painter.setFont(segmentFont());
        painter.setPen(environment.dark() ? white(opacity) : black(opacity));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
        if (showsFocusRing(this)) paintFocusRing(painter, QRectF(rect()), height() / 2.0, environment);
    }

    // Limits clicks to the capsule, so a press in a corner of the bounding rectangle does not
    // choose the segment.
    bool hitButton(const QPoint& position) const override { return capsule(QRectF(rect())).contains(position); }
};

} // namespace

HazelSegmented::HazelSegmented(QVariantList options, Label label, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), motion_(this, 1, [this] { update(); }) {
    installAccessibleButtons();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(kSpacing);
    // Reads options_ because the parameter has already been moved from.
    for (int index = 0; index < options_.size(); ++index) {
        auto* segment = new HazelSegment(label(options_[index]), this);
        // The button's id is its option's index; choose, selectionMoved and segmentRect all rely
        // on that match.
        group_.addButton(segment, index);
        layout->addWidget(segment);
        hazelHover(segment, HazelHoverEffect::fill(kHoverRadius), true);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&group_, &QButtonGroup::idClicked, this, &HazelSegmented::choose);
    // No option was selected before, so the first one is normally shown without animation. With an
    // empty list the selection stays an invalid QVariant.
    if (!options_.isEmpty()) setSelection(options_.front());
}

HazelSegmented::HazelSegmented(const QStringList& options, QWidget* parent)
    : HazelSegmented(
          QVariantList(options.begin(), options.end()), [](const QVariant& option) { return option.toString(); },
          parent) {}

QList<QAbstractButton*> HazelSegmented::segments() const { return group_.buttons(); }

void HazelSegmented::setSelection(const QVariant& selection) {
    // The old index must be looked up before selection_ is overwritten.
    const int from = int(options_.indexOf(selection_));
    selection_ = selection;
    selectionMoved(from, int(options_.indexOf(selection)), false);
}

void HazelSegmented::choose(int index) {
    const int from = int(options_.indexOf(selection_));
    // Clicking the segment that is already selected neither restarts the motion nor emits the
    // signal.
    if (index == from) return;
    selection_ = options_[index];
    selectionMoved(from, index, true);
    emit selectionChanged(selection_);
}

void HazelSegmented::selectionMoved(int from, int to, bool animated) {
    for (QAbstractButton* button : group_.buttons()) {
        const int index = group_.id(button);
        button->setChecked(index == to);
        if (auto* hover = button->findChild<HazelHoverModifier*>(QString(), Qt::FindDirectChildrenOnly)) {
            // The selected segment shows the pill, so its hover effect is switched off and the
            // other segments get theirs back.
            hover->setEnabled(index != to);
        }
    }
    const bool reduceMotion = KitEnvironment::of(this).reduceMotion;
    pillFrom_ = from >= 0 && motion_.isAnimating() && !crossFade_ ? pillRect() : segmentRect(from);
    previous_ = from;
    crossFade_ = reduceMotion;
    // With nothing to move from, or no animation wanted, the progress goes straight to its resting
    // value of 1.
    if (!animated || from < 0) {
        motion_.animateTo(1, std::nullopt);
        return;
    }
    // The progress rests at 1 after the previous change, so it is put back to 0 before it runs to
    // 1 again.
    motion_.animateTo(0, std::nullopt);
    motion_.animateTo(1, Hazelmere::animation(HazelMotionRole::selection, reduceMotion));
}

QRectF HazelSegmented::segmentRect(int index) const {
    QAbstractButton* button = group_.button(index);
    // An id without a button, such as the -1 of a value not found, gives an empty rectangle, and
    // paintPill draws nothing for it.
    return button ? QRectF(button->geometry()) : QRectF();
}

QRectF HazelSegmented::pillRect() const {
    const QRectF target = segmentRect(int(options_.indexOf(selection_)));
    // A cross-fade keeps the new pill in its final place, and an empty starting rectangle leaves
    // nothing to slide from.
    if (crossFade_ || !motion_.isAnimating() || pillFrom_.isEmpty()) return target;
    // Halfway from x 3 to x 68 the pill stands at 35.5; its width changes in the same proportion,
    // so it fits labels of different lengths.
    return lerpRect(pillFrom_, target, motion_.value());
}

void HazelSegmented::paintPill(QPainter& painter, const QRectF& rect, double opacity) const {
    if (rect.isEmpty() || opacity <= 0) return;
    const KitEnvironment environment = KitEnvironment::of(this);
    const bool dark = environment.dark();
    SurfaceLook pill;
    pill.radius = rect.height() / 2;
    pill.fill = dark ? white(0.16) : white(1);
    pill.shadow = {{dark ? 0.25 : 0.08, 1.5, 0.5}, HazelShadowLayer::none};
    if (environment.increasedContrast) {
        pill.hairline = {1, dark ? HazelRGBA::white(0.28) : HazelRGBA::black(0.22), std::nullopt};
    }
    painter.save();
    // Multiplied rather than set, so the dimming of a disabled control carries over: 0.45 at half
    // a fade gives 0.225.
    painter.setOpacity(painter.opacity() * opacity);
    paintSurfaceBackground(painter, rect, pill);
    paintHairline(painter, rect, pill.radius, pill.hairline);
    painter.restore();
}

void HazelSegmented::paintEvent(QPaintEvent*) {
    const KitEnvironment environment = KitEnvironment::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) painter.setOpacity(0.45);
    painter.fillPath(capsule(QRectF(rect())),
                     Hazelmere::fill(HazelFillRole::track, environment.dark(), environment.increasedContrast));
    // Clamped because both fade opacities derive from it and must stay between 0 and 1.
    const double progress = std::clamp(motion_.value(), 0.0, 1.0);
    if (crossFade_) {
        // At rest the progress is 1, so the old pill has opacity 0 and is skipped.
        paintPill(painter, segmentRect(previous_), 1 - progress);
        paintPill(painter, pillRect(), progress);
    } else {
        paintPill(painter, pillRect(), 1);
    }
}

void HazelSegmented::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    update();
}

bool HazelSegmented::event(QEvent* event) {
    // The pill's place comes from the segments' geometry, which a new layout can change without
    // resizing this widget.
    if (event->type() == QEvent::LayoutRequest) update();
    return QWidget::event(event);
}

} // namespace palvenor
