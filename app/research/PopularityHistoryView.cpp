/*
 * Turns daily scores into a popularity chart or, when no score carries a popularity, a message in
 * its place. setScores() filters the scores through points(), switches between the two widgets and
 * refills line_. The area in the chart takes line_ as its upper edge, so refilling the line is
 * enough. The constructor wires up the axes and colours.
 */
#include "app/research/PopularityHistoryView.hpp"

#include <QAreaSeries>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

#include "app/design/AccessibleChart.hpp"
#include "app/design/DesignKit.hpp"
#include "app/design/HistoryChart.hpp"
#include "app/format/HistoryText.hpp"
#include "kit/ui/KitLabel.hpp"

namespace kestravo {

using namespace palvenor;

PopularityHistoryView::PopularityHistoryView(QWidget* parent)
    : QWidget(parent),
      empty_(new KitLabel(QStringLiteral("Popularity history appears after a few daily refreshes."),
                          rampFont(PalvenorType::Style::callout), Paint::system(SystemColor::secondaryLabel), this)),
      chart_(new HistoryChart(this)),
      axis_(new QValueAxis()),
      line_(new QLineSeries()),
      area_(new QAreaSeries(line_)) {
    setObjectName(QStringLiteral("popularityChart"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    empty_->setWordWrap(true);
    column->addWidget(empty_);
    chart_->setFixedHeight(120);
    AccessibleChart::setUp(chart_, QStringLiteral("Popularity history"));
    column->addWidget(chart_);

    axis_->setRange(0, 100);
    axis_->setLabelFormat(QStringLiteral("%d"));
    chart_->setValueAxis(axis_);
    // The area carries the line as its upper edge, so both follow one curve.
    chart_->chart()->addSeries(area_);
    // A series can be attached to an axis only once both are in the chart, so this follows
    // setValueAxis() and addSeries().
    area_->attachAxis(chart_->dateAxis());
    area_->attachAxis(axis_);
    chart_->setStyler([this](const KitEnvironment& environment) {
        const QColor accent = appAccentColor().resolve(environment);
        area_->setPen(QPen(accent, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        area_->setBrush(withOpacity(accent, 0.12));
    });
    // Starts in the empty state, with the message showing until scores arrive.
    setScores({});
}

std::vector<std::pair<std::string, std::int64_t>> PopularityHistoryView::points(
    const std::vector<KeywordScore>& scores) {
    std::vector<std::pair<std::string, std::int64_t>> points;
    for (const KeywordScore& score : scores) {
        // A day without a popularity is left out, not counted as 0, while a recorded 0 stays: 48,
        // none, 52 gives two points.
        if (score.popularity) points.emplace_back(score.day, *score.popularity);
    }
    return points;
}

void PopularityHistoryView::setScores(const std::vector<KeywordScore>& scores) {
    const auto days = points(scores);
    // Goes by the filtered days, so scores that all lack a popularity still show the message.
    empty_->setVisible(days.empty());
    chart_->setVisible(!days.empty());
    chart_->setAccessibleDescription(popularityHistoryDescription(days));
    std::vector<QPointF> values;
    for (const auto& [day, popularity] : days) values.emplace_back(HistoryChart::dayX(day), double(popularity));
    line_->replace(HistoryChart::curve(values));
    // The line is already cleared by now. With no values the iterators below would be past the end
    // and must not be read.
    if (values.empty()) return;
    // Searches for the earliest and latest day instead of taking the ends, so the date range does
    // not depend on the order of the scores.
    const auto [first, last] = std::minmax_element(values.begin(), values.end(),
                                                   [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
    chart_->coverDates(first->x(), last->x());
}

}
