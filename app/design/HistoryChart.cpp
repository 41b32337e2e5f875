#include "app/design/HistoryChart.hpp"

#include <QDateTimeAxis>
#include <QGraphicsLayout>
#include <QTimeZone>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <chrono>

#include "app/design/DesignKit.hpp"
#include "app/design/MonotoneCurve.hpp"
#include "models/DayKey.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

constexpr double kDayMilliseconds = 86'400'000.0;
// The curve's polyline stays near this many points whatever the number of days: a chart is a few
// hundred points wide, and more points only cost time to draw.
constexpr std::size_t kCurvePoints = 240;
constexpr int kMostSteps = 8;
constexpr int kMostTickSteps = 5;
// Between two date labels.
constexpr double kDateLabelGap = 14;
// Between a value mark and the plot.
constexpr double kMarkGap = 6;

}

HistoryChart::HistoryChart(QWidget* parent) : QChartView(parent), dateAxis_(new QDateTimeAxis()) {
    setRenderHint(QPainter::Antialiasing);
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("background: transparent"));
    setBackgroundBrush(Qt::NoBrush);
    QChart* chart = this->chart();
    chart->setBackgroundVisible(false);
    chart->setPlotAreaBackgroundVisible(false);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->legend()->hide();
    // Styled before it joins the chart, which sizes the axis by its labels then.
    styleAxis(dateAxis_, KitEnvironment::of(this));
    chart->addAxis(dateAxis_, Qt::AlignBottom);
}

void HistoryChart::setValueAxis(QAbstractAxis* axis) {
    valueAxis_ = axis;
    styleAxis(axis, KitEnvironment::of(this));
    chart()->addAxis(axis, Qt::AlignLeft);
}

void HistoryChart::setStyler(std::function<void(const KitEnvironment&)> styler) {
    styler_ = std::move(styler);
    restyle();
}

double HistoryChart::dayX(std::string_view day) {
    const Date date = DayKey::date(day).value_or(Date{});
    return double(std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count());
}

HistoryChart::DayTicks HistoryChart::dayTicks(double first, double last, int mostSteps) {
    first = std::floor(first / kDayMilliseconds) * kDayMilliseconds;
    last = std::ceil(last / kDayMilliseconds) * kDayMilliseconds;
    const auto span = std::int64_t(std::llround((last - first) / kDayMilliseconds));
    // A lone day sits between the days either side of it.
    if (span == 0) return {first - kDayMilliseconds, last + kDayMilliseconds, 3};
    if (span == 1) return {first, last, 2};
    // Steps of whole days: the range reaches back past the first day as little as it can, with as
    // many steps as fit when several reach back as little.
    std::int64_t bestSteps = 0, bestPad = 0;
    for (std::int64_t steps = std::min<std::int64_t>(span, std::max(mostSteps, 2)); steps >= 2; --steps) {
        const std::int64_t stride = (span + steps - 1) / steps;
        const std::int64_t pad = stride * steps - span;
        if (bestSteps == 0 || pad < bestPad) {
            bestSteps = steps;
            bestPad = pad;
        }
    }
    return {first - double(bestPad) * kDayMilliseconds, last, int(bestSteps) + 1};
}

void HistoryChart::coverDates(double first, double last) {
    covered_ = {first, last};
    tickCoveredDates();
}

void HistoryChart::tickCoveredDates() {
    const auto [first, last] = *covered_;
    const bool spansYears = last - first > 365 * kDayMilliseconds;
    dateAxis_->setFormat(spansYears ? QStringLiteral("MMM yyyy") : QStringLiteral("MMM d"));
    const DayTicks ticks = dayTicks(first, last, fittingTickSteps());
    dateAxis_->setTickCount(ticks.count);
    dateAxis_->setRange(QDateTime::fromMSecsSinceEpoch(qint64(ticks.first), QTimeZone::utc()),
                        QDateTime::fromMSecsSinceEpoch(qint64(ticks.last), QTimeZone::utc()));
}

// The steps whose date labels, the widest month's, fit side by side under the plot.
int HistoryChart::fittingTickSteps() const {
    const QFontMetricsF metrics(dateAxis_->labelsFont());
    double widest = 0;
    for (int month = 1; month <= 12; ++month) {
        widest = std::max(widest, metrics.horizontalAdvance(QDate(2025, month, 28).toString(dateAxis_->format())));
    }
    const QMargins margins = chart()->margins();
    const double plot = width() - margins.left() - margins.right();
    return std::clamp(int(plot / (widest + kDateLabelGap)), 2, kMostTickSteps);
}

void HistoryChart::resizeEvent(QResizeEvent* event) {
    QChartView::resizeEvent(event);
    if (covered_) tickCoveredDates();
}

QList<QPointF> HistoryChart::curve(const std::vector<QPointF>& points) {
    const std::vector<QPointF> kept = shapeKeepingPoints(points, kCurvePoints);
    const int steps = std::clamp(int(kCurvePoints / std::max<std::size_t>(kept.size(), 1)), 1, kMostSteps);
    const std::vector<QPointF> samples = monotoneSamples(kept, steps);
    return QList<QPointF>(samples.begin(), samples.end());
}

void HistoryChart::setValueMarks(std::vector<std::pair<double, QString>> marks) {
    marks_ = std::move(marks);
    valueAxis_->setLabelsVisible(false);
    const QFontMetricsF metrics(rampFont(PalvenorType::Style::caption, true));
    double widest = 0;
    for (const auto& [value, text] : marks_) widest = std::max(widest, metrics.horizontalAdvance(text));
    chart()->setMargins(QMargins(int(std::ceil(widest + kMarkGap)), 0, 0, 0));
    viewport()->update();
}

void HistoryChart::drawForeground(QPainter* painter, const QRectF& rect) {
    QChartView::drawForeground(painter, rect);
    auto* axis = qobject_cast<QValueAxis*>(valueAxis_);
    if (marks_.empty() || !axis || axis->max() <= axis->min()) return;
    const QRectF plot = chart()->plotArea();
    const QFont font = rampFont(PalvenorType::Style::caption, true);
    const double height = QFontMetricsF(font).height();
    painter->save();
    painter->setFont(font);
    painter->setPen(systemColor(SystemColor::secondaryLabel, KitEnvironment::of(this).dark()));
    // In the given order, leaving out a mark that would overlap one drawn before it.
    std::vector<QRectF> drawn;
    for (const auto& [value, text] : marks_) {
        const double y = plot.bottom() - (value - axis->min()) / (axis->max() - axis->min()) * plot.height();
        QRectF box(0, y - height / 2, plot.left() - kMarkGap, height);
        // A mark on the plot's edge stays inside the chart.
        box.moveTop(std::clamp(box.top(), 0.0, std::max(0.0, chart()->size().height() - height)));
        if (std::ranges::any_of(drawn, [&](const QRectF& other) { return other.intersects(box); })) continue;
        painter->drawText(box, Qt::AlignRight | Qt::AlignVCenter, text);
        drawn.push_back(box);
    }
    painter->restore();
}

bool HistoryChart::event(QEvent* event) {
    if (takesEnvironmentAgain(event)) restyle();
    return QChartView::event(event);
}

void HistoryChart::styleAxis(QAbstractAxis* axis, const KitEnvironment& environment) const {
    const bool dark = environment.dark();
    axis->setLabelsFont(rampFont(PalvenorType::Style::caption, true));
    axis->setLabelsBrush(systemColor(SystemColor::secondaryLabel, dark));
    QPen hairline(systemColor(SystemColor::separator, dark), 1);
    hairline.setCosmetic(true);
    axis->setGridLinePen(hairline);
    axis->setLinePen(hairline);
    axis->setMinorGridLineVisible(false);
}

void HistoryChart::restyle() {
    const KitEnvironment environment = KitEnvironment::of(this);
    styleAxis(dateAxis_, environment);
    if (valueAxis_) styleAxis(valueAxis_, environment);
    if (styler_) styler_(environment);
}

}
