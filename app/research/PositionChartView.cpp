/*
 * Draws rank history as negated positions, so that a better rank sits higher on an ordinary rising
 * axis. The constructor sets up the axis marks, three series on shared axes and a styler for their
 * colours. setPoints() then splits the days into ranked points, which feed both line_ and marks_,
 * and unranked ones, which go to unranked_. Each call replaces the contents of all three series,
 * and an empty history swaps the chart for a message.
 */
#include "app/research/PositionChartView.hpp"

#include <QCategoryAxis>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QPainter>
#include <QScatterSeries>
#include <QVBoxLayout>

#include <algorithm>

#include "app/design/AccessibleChart.hpp"
#include "app/design/DesignKit.hpp"
#include "app/design/HistoryChart.hpp"
#include "app/design/MonotoneCurve.hpp"
#include "app/format/HistoryText.hpp"
#include "kit/ui/KitLabel.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

constexpr double kMarkSize = 6;
// The most dots marks_ is asked to show; the line is still built from the full list of ranked
// points.
constexpr std::size_t kMostDots = 400;
constexpr double kCrossSize = 7;

// A cross, as scatter series draw no such shape of their own.
QImage crossMark(const QColor& color, double devicePixelRatio) {
    // Sized in device pixels and rounded up: 7 at a ratio of 1, 11 at 1.5, 14 at 2.
    const int side = int(std::ceil(kCrossSize * devicePixelRatio));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before the strokes are drawn.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1.5 * devicePixelRatio, Qt::SolidLine, Qt::RoundCap));
    // The round caps reach half the pen's width, 0.75 units, past the line ends; an inset of 1
    // keeps them inside the image.
    const double inset = 1.0 * devicePixelRatio;
    painter.drawLine(QPointF(inset, inset), QPointF(side - inset, side - inset));
    painter.drawLine(QPointF(inset, side - inset), QPointF(side - inset, inset));
    return image;
}

}

PositionChartView::PositionChartView(QWidget* parent)
    : QWidget(parent),
      empty_(new KitLabel(QStringLiteral("History builds up with each daily refresh."),
                          rampFont(PalvenorType::Style::callout), Paint::system(SystemColor::secondaryLabel), this)),
      chart_(new HistoryChart(this)),
      axis_(new QCategoryAxis()),
      line_(new QLineSeries()),
      marks_(new QScatterSeries()),
      unranked_(new QScatterSeries()) {
    setObjectName(QStringLiteral("positionChart"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setMinimumHeight(80);
    column->addWidget(empty_);
    chart_->setFixedHeight(180);
    AccessibleChart::setUp(chart_, QStringLiteral("Rank history"));
    column->addWidget(chart_);

    // Grid lines at the marked positions; the labels are the chart's own marks.
    axis_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis_->setStartValue(kLowest);
    // QCategoryAxis accepts a category only if its end value is above the last one's. Negated, the
    // marks rise when walked backwards, from -200 to -1.
    for (auto mark = std::rbegin(kAxisMarks); mark != std::rend(kAxisMarks); ++mark) {
        axis_->append(QString::number(*mark), -*mark);
    }
    // Ending at 0 leaves a little room above position 1, which lies at -1.
    axis_->setRange(kLowest, 0);
    chart_->setValueAxis(axis_);
    // The best position and the last first, where the top marks crowd.
    std::vector<std::pair<double, QString>> marks{{-1, QStringLiteral("1")}};
    // Gives 1, 200, 100, 50, 25, 10, 5. Only the mark 1 ends this walk, so kAxisMarks must contain
    // it.
    for (auto mark = std::rbegin(kAxisMarks); *mark != 1; ++mark) marks.emplace_back(-*mark, QString::number(*mark));
    chart_->setValueMarks(std::move(marks));

    marks_->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    marks_->setMarkerSize(kMarkSize);
    unranked_->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    unranked_->setMarkerSize(kCrossSize);
    for (QXYSeries* series : std::initializer_list<QXYSeries*>{line_, marks_, unranked_}) {
        chart_->chart()->addSeries(series);
        series->attachAxis(chart_->dateAxis());
        series->attachAxis(axis_);
    }
    chart_->setStyler([this](const KitEnvironment& environment) {
        const QColor accent = appAccentColor().resolve(environment);
        line_->setPen(QPen(accent, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        marks_->setColor(accent);
        marks_->setBorderColor(accent);
        // The rectangle marker only carries the cross: the image fills it as a brush and the
        // outline is switched off. It is drawn for the pixel ratio in force when the styler runs.
        unranked_->setBrush(
            crossMark(systemColor(SystemColor::secondaryLabel, environment.dark()), devicePixelRatioF()));
        unranked_->setPen(Qt::NoPen);
    });
    // An empty list draws no cross, so the row given here has no effect yet.
    setPoints({}, kLowest + 5);
}

void PositionChartView::setPoints(const std::vector<RankPoint>& points, double unrankedY) {
    empty_->setVisible(points.empty());
    chart_->setVisible(!points.empty());
    chart_->setAccessibleDescription(rankHistoryDescription(points));
    std::vector<QPointF> ranked;
    QList<QPointF> crosses;
    double first = 0, last = 0;
    for (const RankPoint& point : points) {
        const double x = HistoryChart::dayX(point.day);
        // Each point goes into one of the two lists before the next is read, so both are empty
        // only for the first point, whose day then starts the range in place of the 0.
        first = ranked.empty() && crosses.empty() ? x : std::min(first, x);
        last = ranked.empty() && crosses.empty() ? x : std::max(last, x);
        if (point.position) {
            ranked.emplace_back(x, -double(*point.position));
        } else {
            crosses.append(QPointF(x, unrankedY));
        }
    }
    line_->replace(HistoryChart::curve(ranked));
    // Years of daily dots overlap on a chart this wide; those that keep the line's shape stay.
    const std::vector<QPointF> dots = shapeKeepingPoints(ranked, kMostDots);
    marks_->replace(QList<QPointF>(dots.begin(), dots.end()));
    unranked_->replace(crosses);
    // Unranked days count in the range too, so a history of crosses alone is still covered.
    // Without points the range is left as it was.
    if (!points.empty()) chart_->coverDates(first, last);
}

}
