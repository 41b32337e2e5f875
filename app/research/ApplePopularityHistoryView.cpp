/*
 * Shows the weekly popularity held by ApplePopularityHistoryModel as a small line chart with
 * marks, a change line below and a fetch link above. The constructor builds the widgets once, and
 * refresh() then derives everything visible from the model whenever it signals a change. With
 * fewer than two weeks a message takes the place of the chart and the change line. The fetch link
 * calls the model directly, and its result comes back through the same signal.
 */
#include "app/research/ApplePopularityHistoryView.hpp"

#include <QDateTime>
#include <QDateTimeAxis>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/design/AccessibleChart.hpp"
#include "app/design/BusySpinner.hpp"
#include "app/design/DesignKit.hpp"
#include "app/design/HistoryChart.hpp"
#include "app/format/HistoryText.hpp"
#include "app/format/InspectorText.hpp"
#include "app/research/ApplePopularityHistoryModel.hpp"
#include "app/design/TonePaint.hpp"
#include "kit/ui/KitLabel.hpp"
#include "kit/ui/PalvenorLinkButton.hpp"
#include "models/DayKey.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

// The link starts without text, because refresh() chooses its wording from whether there are
// points.
PalvenorLinkButton* actionLink(QWidget* parent) {
    auto* link = new PalvenorLinkButton(QString(), rampFont(PalvenorType::Style::footnote), parent);
    link->setColor(appAccentColor());
    return link;
}

}

ApplePopularityHistoryView::ApplePopularityHistoryView(ApplePopularityHistoryModel& model, QWidget* parent)
    : QWidget(parent),
      model_(model),
      fetch_(actionLink(this)),
      busy_(new BusySpinner(12, this)),
      message_(new KitLabel(QString(), rampFont(PalvenorType::Style::footnote),
                            Paint::system(SystemColor::secondaryLabel), this)),
      chart_(new HistoryChart(this)),
      axis_(new QValueAxis()),
      line_(new QLineSeries()),
      marks_(new QScatterSeries()),
      change_(new KitLabel(QString(), rampFont(PalvenorType::Style::footnote),
                           Paint::system(SystemColor::green).asText(), this)) {
    setObjectName(QStringLiteral("applePopularityHistory"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto* header = new QHBoxLayout();
    QFont title = rampFont(PalvenorType::Style::callout);
    title.setWeight(QFont::Medium);
    header->addWidget(
        new KitLabel(QStringLiteral("Apple weekly popularity"), title, Paint::system(SystemColor::label), this));
    header->addStretch();
    fetch_->setObjectName(QStringLiteral("appleHistoryFetch"));
    header->addWidget(fetch_);
    busy_->setObjectName(QStringLiteral("appleHistoryBusy"));
    header->addWidget(busy_);
    column->addLayout(header);

    message_->setObjectName(QStringLiteral("appleHistoryMessage"));
    message_->setWordWrap(true);
    column->addWidget(message_);
    chart_->setFixedHeight(100);
    AccessibleChart::setUp(chart_, QStringLiteral("Apple weekly popularity history"));
    // Three marks are all that fit in the chart's height.
    axis_->setTickCount(3);
    // The axis goes to the chart before the loop below attaches series to it.
    chart_->setValueAxis(axis_);
    marks_->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    marks_->setMarkerSize(5);
    for (QXYSeries* series : std::initializer_list<QXYSeries*>{line_, marks_}) {
        // Qt Charts attaches an axis to a series only once that series belongs to a chart, so
        // adding comes before both attachAxis() calls.
        chart_->chart()->addSeries(series);
        series->attachAxis(chart_->dateAxis());
        series->attachAxis(axis_);
    }
    // The green depends on whether the environment is dark, so the colours are set in a callback
    // that receives the environment and not once here.
    chart_->setStyler([this](const KitEnvironment& environment) {
        const QColor green = systemColor(SystemColor::green, environment.dark());
        line_->setPen(QPen(green, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        marks_->setColor(green);
        marks_->setBorderColor(green);
    });
    column->addWidget(chart_);
    change_->setObjectName(QStringLiteral("appleHistoryChange"));
    column->addWidget(change_);

    connect(fetch_, &QAbstractButton::clicked, &model_, &ApplePopularityHistoryModel::fetch);
    connect(&model_, &ApplePopularityHistoryModel::changed, this, &ApplePopularityHistoryView::refresh);
    // The model may already hold points, and its signal reports later changes only, so the first
    // state is drawn by hand.
    refresh();
}

void ApplePopularityHistoryView::refresh() {
    const auto& points = model_.points();
    busy_->setVisible(model_.isLoading());
    // The link and the spinner are never visible together, but both can be hidden: for a Mac
    // market, or when Apple's data cannot be fetched.
    fetch_->setVisible(!model_.isLoading() && model_.canFetch());
    fetch_->setText(points.empty() ? QStringLiteral("Load history") : QStringLiteral("Refresh"));
    fetch_->updateGeometry();

    // A line and a change both need two points; a single week still shows the message, which is
    // given the number of points for its wording.
    const bool charted = points.size() >= 2;
    message_->setVisible(!charted);
    message_->setText(
        QString::fromUtf8(applePopularityMessage(model_.isMac(), model_.hasAppleData(), points.size()).data()));
    chart_->setVisible(charted);
    change_->setVisible(charted);
    // Everything below relies on this return: front(), back() and the dereferenced minimum and
    // maximum are invalid for an empty list.
    if (!charted) return;

    std::vector<std::pair<std::string, std::int64_t>> weeks;
    for (const auto& point : points) weeks.emplace_back(point.week, point.popularity);
    // The drawn curve says nothing to a screen reader, so the same weeks are also given as text.
    chart_->setAccessibleDescription(popularityHistoryDescription(weeks));
    std::vector<QPointF> values;
    for (const auto& point : points) {
        // A week that is no day sits at the current time, as the chart has nowhere better for it.
        const double x =
            DayKey::date(point.week) ? HistoryChart::dayX(point.week) : double(QDateTime::currentMSecsSinceEpoch());
        values.emplace_back(x, double(point.popularity));
    }
    // The line is drawn through points derived by curve(), while the marks sit on the weekly
    // values themselves.
    line_->replace(HistoryChart::curve(values));
    marks_->replace(QList<QPointF>(values.begin(), values.end()));
    const auto [low, high] = std::minmax_element(values.begin(), values.end(),
                                                 [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
    // The values with a little room, zero not forced in; an even span puts the middle mark on a
    // whole number.
    const double room = std::max(1.0, std::ceil((high->y() - low->y()) * 0.1));
    const double bottom = low->y() - room;
    double top = high->y() + room;
    // Popularity and room are whole numbers, so the span is either even or odd. In the example 66
    // - 37 = 29 is odd; the top becomes 67 and the middle mark 52, not 51.5.
    if (std::fmod(top - bottom, 2) != 0) top += 1;
    axis_->setRange(bottom, top);
    // These three labels stand at the places of the three evenly spaced axis ticks, so they must
    // change together with the tick count.
    chart_->setValueMarks({{bottom, QString::number(bottom)},
                           {(bottom + top) / 2, QString::number((bottom + top) / 2)},
                           {top, QString::number(top)}});
    // Searched by x and not taken from the ends of the list, because a week that is no day was
    // placed at the current time and may lie beyond its neighbours.
    const auto [first, last] = std::minmax_element(values.begin(), values.end(),
                                                   [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
    chart_->coverDates(first->x(), last->x());
    // Compares the ends of the list as the model holds it, so this relies on the oldest week
    // coming first and the latest one last.
    const auto [text, tone] =
        applePopularityChange(points.front().popularity, points.back().popularity, points.front().week);
    change_->setText(QString::fromStdString(text));
    // Replaces the green given in the constructor, as the colour follows the tone of the current
    // change.
    change_->setColor(tonePaint(tone).asText());
}

}
