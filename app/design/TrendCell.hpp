#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QWidget>

#include <cstdint>
#include <vector>

#include "kit/ui/KitEnvironment.hpp"
#include "models/Clock.hpp"
#include "models/TrackedKeyword.hpp"

class QPainter;

namespace kestravo {

struct TrendPair {
    Date date;
    std::int64_t position = 0;

    friend bool operator==(const TrendPair&, const TrendPair&) = default;
};

// The ranked points of the last `days` days up to `now`, in the given order: points dated before
// the window's first day are left out (later ones stay in), so are unranked points and days
// that do not parse.
std::vector<TrendPair> trendSeries(const std::vector<TrendPoint>& points, std::int64_t days, Date now);

// "#3 → #4 over 30 days": the first and last position and the window (not the number of points).
QString trendHelp(const std::vector<TrendPair>& series, std::int64_t days);
// Better or unchanged at the end: green; worse: red.
bool trendImproved(const std::vector<TrendPair>& series);

// A line through the points (x the date, y the position, better ranks higher) fitted to the
// rectangle, with monotone cubic segments so that it never overshoots a point.
QPainterPath trendPath(const std::vector<TrendPair>& series, const QRectF& rect);

// Draws the cell: the line in green or red, or "—" for fewer than two points (for delegates too).
void paintTrend(QPainter& painter, const QRectF& rect, const std::vector<TrendPair>& series,
                const palvenor::KitEnvironment& environment);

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
