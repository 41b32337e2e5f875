/*
 * Draws a small curve of positions over time, in a widget of its own or through paintTrend with
 * another painter. TrendCell reduces its points to a window of days once, when built, and draws
 * and describes that same series. The path gives the shape, and the first and last positions
 * decide the colour.
 */
#include "app/design/TrendCell.hpp"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "app/design/DesignKit.hpp"
#include "app/design/MonotoneCurve.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

constexpr int kWidth = 80;
constexpr int kHeight = 22;
constexpr double kLineWidth = 1.5;

}

// A lower position is better, and the series must run from oldest to newest. From 12 to 5 is an
// improvement, and so is staying at 5; from 5 to 9 is not.
bool trendImproved(const std::vector<TrendPair>& series) {
    return !series.empty() && series.back().position <= series.front().position;
}

QPainterPath trendPath(const std::vector<TrendPair>& series, const QRectF& rect) {
    if (series.size() < 2) return {};
    const auto [earliest, latest] =
        std::minmax_element(series.begin(), series.end(), [](const auto& a, const auto& b) { return a.date < b.date; });
    const auto [best, worst] = std::minmax_element(
        series.begin(), series.end(), [](const auto& a, const auto& b) { return a.position < b.position; });
    const double span = std::chrono::duration<double>(latest->date - earliest->date).count();
    const double range = double(worst->position - best->position);
    // The inset leaves room for the stroke at the extremes: 80 by 22 becomes 77 by 19.
    const QRectF area = rect.adjusted(kLineWidth, kLineWidth, -kLineWidth, -kLineWidth);
    std::vector<QPointF> points;
    for (const TrendPair& pair : series) {
        const double x = span > 0 ? std::chrono::duration<double>(pair.date - earliest->date).count() / span : 0.5;
        // The best position lies at the top: 3, 8 and 13 give 0, 0.5 and 1. Equal positions, like
        // equal dates above, go in the middle instead of dividing by zero.
        const double y = range > 0 ? double(pair.position - best->position) / range : 0.5;
        points.emplace_back(area.left() + x * area.width(), area.top() + y * area.height());
    }
    return monotonePath(points);
}

void paintTrend(QPainter& painter, const QRectF& rect, const std::vector<TrendPair>& series, const CellInk& ink) {
    // Pen, font and antialiasing are put back at the end, so a painter shared with other cells is
    // not changed.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = ink.environment().dark();
    if (series.size() < 2) {
        painter.setFont(rampFont(PalvenorType::Style::body));
        painter.setPen(ink.text(CellColor::quaternary));
        painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral(u"\u2014"));
    } else {
        const QColor color = systemColor(trendImproved(series) ? SystemColor::green : SystemColor::red, dark);
        painter.setPen(QPen(color, kLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(trendPath(series, rect));
    }
    painter.restore();
}

TrendCell::TrendCell(const std::vector<TrendPoint>& points, std::int64_t days, Date now, QWidget* parent)
    : QWidget(parent), series_(trendWindow(trendPairs(points), days, now)) {
    // The window is fixed against the given time, so a later one needs a new cell.
    setFixedSize(kWidth, kHeight);
    setHelp(this, trendDescription(series_, days));
}

void TrendCell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintTrend(painter, rect(), series_, KitEnvironment::of(this));
}

}
