#pragma once

#include <QRectF>
#include <QWidget>

#include "kit/ui/KitEnvironment.hpp"

class QPainter;

namespace kestravo {

// The filled length of a bar for a value on a 0–100 scale: the share of the width, at least 3
// points, never beyond the width.
double metricBarLength(double value, double width);
void paintMetricBar(QPainter& painter, const QRectF& rect, double value, const QColor& tint,
                    const palvenor::KitEnvironment& environment);

// A thin capsule gauge; decoration only, so assistive technology skips it.
class MetricBar : public QWidget {
    Q_OBJECT

public:
    MetricBar(double value, palvenor::Paint tint, double width, QWidget* parent = nullptr);

    double value() const { return value_; }
    void setValue(double value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double value_;
    palvenor::Paint tint_;
};

}
