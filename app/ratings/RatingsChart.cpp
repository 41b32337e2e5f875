/*
 * Draws the history from two series that hold the same points, one for the line and one for the
 * upper edge of the area, on a shared day axis and value axis. The constructor assembles the chart
 * once. After that setPoints() changes only the data, ranges, label format and description, while
 * restyle() changes only colours, fonts and axis titles. Either can therefore run again without
 * the other.
 */
#include "app/ratings/RatingsChart.hpp"

#include <QAreaSeries>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QValueAxis>

#include <algorithm>
#include <chrono>

#include "app/design/AccessibleChart.hpp"
#include "app/design/DesignKit.hpp"
#include "app/ratings/RatingsText.hpp"
#include "models/DayKey.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

constexpr double kAreaOpacity = 0.12;

// Midnight UTC of the day; a day that does not read is placed now.
qint64 dayMilliseconds(const std::string& day) {
    const auto date = DayKey::date(day);
    if (!date) return QDateTime::currentMSecsSinceEpoch();
    // The day axis counts milliseconds since 1970, so 2 January 1970 lies at 86400000.
    return std::chrono::duration_cast<std::chrono::milliseconds>(date->time_since_epoch()).count();
}

void styleAxis(QAbstractAxis* axis, const QString& title, const KitEnvironment& environment) {
    const bool dark = environment.dark();
    axis->setTitleText(title);
    axis->setTitleFont(rampFont(PalvenorType::Style::caption));
    axis->setTitleBrush(systemColor(SystemColor::secondaryLabel, dark));
    axis->setLabelsFont(rampFont(PalvenorType::Style::caption, true));
    axis->setLabelsBrush(systemColor(SystemColor::secondaryLabel, dark));
    axis->setGridLineColor(systemColor(SystemColor::separator, dark));
    axis->setLinePenColor(systemColor(SystemColor::separator, dark));
}

}

RatingsChart::RatingsChart(QWidget* parent)
    : QChartView(parent),
      line_(new QLineSeries(this)),
      areaTop_(new QLineSeries(this)),
      area_(new QAreaSeries(areaTop_)),
      days_(new QDateTimeAxis(this)),
      values_(new QValueAxis(this)) {
    auto* chart = new QChart();
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->addSeries(area_);
    chart->addSeries(line_);
    days_->setFormat(QStringLiteral("MMM d"));
    chart->addAxis(days_, Qt::AlignBottom);
    chart->addAxis(values_, Qt::AlignLeft);
    // An axis can be attached only when it and the series already belong to the chart, so this
    // loop follows the addSeries and addAxis calls.
    for (QAbstractSeries* series : chart->series()) {
        series->attachAxis(days_);
        series->attachAxis(values_);
    }
    setChart(chart);
    setRenderHint(QPainter::Antialiasing);
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("background: transparent"));
    AccessibleChart::setUp(this, QStringLiteral("Ratings history"));
    restyle();
}

void RatingsChart::setPoints(const std::vector<RatingsPoint>& points, bool average) {
    QList<QPointF> values;
    values.reserve(qsizetype(points.size()));
    for (const auto& point : points) {
        // Present-day values are near 1.7e12, far below 2^53, so a double holds the milliseconds
        // exactly.
        values.append({double(dayMilliseconds(point.day)),
                       average ? point.averageRating : static_cast<double>(point.ratingCount)});
    }
    line_->replace(values);
    setAccessibleDescription(RatingsText::historyDescription(points, average));
    // The area draws from its own series; without the same points its edge would part from the
    // line.
    areaTop_->replace(values);
    values_->setLabelFormat(average ? QStringLiteral("%.2f") : QStringLiteral("%.0f"));
    // Without points there is no smallest or largest value to take, so the axes keep their earlier
    // range while the series and the description are already up to date.
    if (values.isEmpty()) return;
    // The ends are found by comparing x and y separately, so the ranges do not depend on the
    // points' order.
    const auto [lowX, highX] = std::ranges::minmax(values, {}, &QPointF::x);
    const auto [lowY, highY] = std::ranges::minmax(values, {}, &QPointF::y);
    days_->setRange(QDateTime::fromMSecsSinceEpoch(qint64(lowX.x()), Qt::UTC),
                    QDateTime::fromMSecsSinceEpoch(qint64(highX.x()), Qt::UTC));
    // The range fits the values, with a little room; it need not reach zero.
    const double room = std::max((highY.y() - lowY.y()) * 0.1, average ? 0.05 : 1.0);
    // Counts from 100 to 150 get a room of 5 and an axis from 95 to 155. When every average is 4.5
    // the minimum of 0.05 applies, giving 4.45 to 4.55 and not an axis of no height.
    values_->setRange(lowY.y() - room, highY.y() + room);
}

bool RatingsChart::event(QEvent* event) {
    // Colours and fonts are copied into the series and axes, so they have to be set again when the
    // environment changes. The event still goes on to the base class.
    if (takesEnvironmentAgain(event)) restyle();
    return QChartView::event(event);
}

void RatingsChart::restyle() {
    const KitEnvironment environment = KitEnvironment::of(this);
    const QColor accent = appAccentColor().resolve(environment);
    QPen pen(accent, 2);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    line_->setPen(pen);
    // The line already traces the upper edge, so the area is fill alone.
    area_->setPen(Qt::NoPen);
    area_->setBrush(withOpacity(accent, kAreaOpacity));
    styleAxis(days_, QStringLiteral("Day"), environment);
    styleAxis(values_, QStringLiteral("Value"), environment);
}

}
