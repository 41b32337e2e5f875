/*
 * Paints a capsule track and, over its left end, a bar whose length stands for a value. The widget
 * keeps only the value and the tint, and resolves the tint for the environment at each paint. The
 * drawing itself is a free function that works with any painter and rectangle.
 */
#include "app/design/MetricBar.hpp"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "app/design/DesignKit.hpp"
#include "kit/ui/HazelSurfaces.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

constexpr double kHeight = 5;
constexpr double kMinimumLength = 3;

}

double metricBarLength(double value, double width) {
    // NaN compares false with both bounds and would pass through the clamp, so it counts as 0.
    const double share = std::isnan(value) ? 0 : std::clamp(value, 0.0, 100.0);
    // At a width of 60, a value of 50 gives 30, while 2 gives 1.2 and is raised to 3.
    return std::max(kMinimumLength, width * share / 100);
}

void paintMetricBar(QPainter& painter, const QRectF& rect, double value, const QColor& tint,
                    const KitEnvironment& environment) {
    // Saved and restored so that the caller's painter keeps its own render hints.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Centred vertically in the given rectangle: in one 20 high from 0, the track runs from 7.5 to
    // 12.5.
    const QRectF track(rect.left(), rect.center().y() - kHeight / 2, rect.width(), kHeight);
    painter.fillPath(roundedPath(track, kHeight / 2), systemColor(SystemColor::quaternaryLabel, environment.dark()));
    QRectF bar = track;
    bar.setWidth(metricBarLength(value, rect.width()));
    painter.fillPath(roundedPath(bar, kHeight / 2), tint);
    painter.restore();
}

MetricBar::MetricBar(double value, Paint tint, double width, QWidget* parent)
    : QWidget(parent), value_(value), tint_(std::move(tint)) {
    setFixedSize(int(std::lround(width)), int(kHeight));
    hideFromAccessibility(this);
}

void MetricBar::setValue(double value) {
    if (value == value_) return;
    value_ = value;
    update();
}

void MetricBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const KitEnvironment environment = KitEnvironment::of(this);
    paintMetricBar(painter, rect(), value_, tint_.resolve(environment), environment);
}

}
