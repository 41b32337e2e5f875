/*
 * Decides from focus and keyboard state whether a ring is due, and paints it as two strokes, the
 * second inset by the width of the first so that they touch without overlapping.
 */
#include "kit/ui/HazelFocusRing.hpp"

#include "kit/ui/HazelSurfaces.hpp"

#include <QPainter>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>

namespace palvenor {

namespace {

constexpr double kRingWidth = 2;
constexpr double kIncreasedContrastRingWidth = 3;
constexpr double kSeparatorWidth = 1;

void strokeInside(QPainter& painter, const QRectF& shape, double radius, double inset, double width,
                  const QColor& color) {
    // A pen is centred on its path, so the path runs along the middle of the stroke: a ring of
    // width 2 runs at 1, and the separator at 2.5, covering 2 to 3. The corner radius shrinks by
    // the same amount, down to 0.
    const double middle = inset + width / 2;
    painter.setPen(QPen(color, width));
    painter.drawPath(roundedPath(shape.adjusted(middle, middle, -middle, -middle), std::max(0.0, radius - middle)));
}

} // namespace

bool showsFocusRing(const QWidget* widget) {
    return widget->hasFocus() && widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

bool showsFocusRing(const QStyleOption& option) {
    return option.state.testFlag(QStyle::State_HasFocus) && option.state.testFlag(QStyle::State_KeyboardFocusChange);
}

void paintFocusRing(QPainter& painter, const QRectF& shape, double radius, const KitEnvironment& environment) {
    const double width = environment.increasedContrast ? kIncreasedContrastRingWidth : kRingWidth;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    strokeInside(painter, shape, radius, 0, width, environment.accentColor());
    strokeInside(painter, shape, radius, width, kSeparatorWidth,
                 systemColor(SystemColor::windowBackground, environment.dark()));
    painter.restore();
}

} // namespace palvenor
