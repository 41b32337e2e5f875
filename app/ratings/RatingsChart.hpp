#pragma once

#include <QChartView>

#include <vector>

#include "models/Ratings.hpp"

class QAreaSeries;
class QDateTimeAxis;
class QLineSeries;
class QValueAxis;

namespace kestravo {

// The ratings history as a line over a faint area in the accent, by day, on a value axis that
// fits the values; drawn in the kit's colours and type.
class RatingsChart : public QChartView {
    Q_OBJECT

public:
    explicit RatingsChart(QWidget* parent = nullptr);

    // The count or the average of each point, in the points' order.
    void setPoints(const std::vector<RatingsPoint>& points, bool average);
    const QLineSeries* line() const { return line_; }

protected:
    bool event(QEvent* event) override;

private:
    void restyle();

    QLineSeries* line_;
    // The area's upper edge: the same values as the line.
    QLineSeries* areaTop_;
    QAreaSeries* area_;
    QDateTimeAxis* days_;
    QValueAxis* values_;
};

}
