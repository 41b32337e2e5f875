#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QWidget>

#include <cstdint>
#include <vector>

#include "app/design/CellInk.hpp"
#include "app/format/TrendSeries.hpp"
#include "kit/ui/KitEnvironment.hpp"

class QPainter;

namespace kestravo {

// Better or unchanged at the end: green; worse: red.
bool trendImproved(const std::vector<TrendPair>& series);

// A line through the points (x the date, y the position, better ranks higher) fitted to the
// rectangle, with monotone cubic segments so that it never overshoots a point.
QPainterPath trendPath(const std::vector<TrendPair>& series, const QRectF& rect);

// Draws the cell: the line in green or red, or "—" for fewer than two points (for delegates too).
void paintTrend(QPainter& painter, const QRectF& rect, const std::vector<TrendPair>& series, const CellInk& ink);

// A keyword's rank movement over a window of days, 80 × 22 points.
class TrendCell : public QWidget {
    Q_OBJECT

public:
    TrendCell(const std::vector<TrendPoint>& points, std::int64_t days, Date now, QWidget* parent = nullptr);

    const std::vector<TrendPair>& series() const { return series_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<TrendPair> series_;
};

}
