#pragma once

#include <QChartView>
#include <QList>
#include <QPointF>

#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/ui/KitEnvironment.hpp"

class QAbstractAxis;
class QDateTimeAxis;

namespace kestravo {

// A chart of values over days on the kit's look: transparent, without legend or margins, axis
// labels in the caption style and the secondary colour, hairline grid lines in the separator
// colour, in light and dark. Days sit on the time axis at midnight UTC.
class HistoryChart : public QChartView {
    Q_OBJECT

public:
    explicit HistoryChart(QWidget* parent = nullptr);

    QDateTimeAxis* dateAxis() const { return dateAxis_; }
    // Adds the value axis on the left, styled as the date axis is.
    void setValueAxis(QAbstractAxis* axis);
    // Colours the series of the chart for an environment; runs now and whenever it changes.
    void setStyler(std::function<void(const palvenor::KitEnvironment&)> styler);

    // The time axis value of a day key: its midnight UTC, the epoch for a key that is no day.
    static double dayX(std::string_view day);
    // A time axis range over whole days whose ticks all fall on midnights, each on another day:
    // the first day may move back a little so that the days divide into equal steps.
    struct DayTicks {
        double first;
        double last;
        int count;
    };
    static DayTicks dayTicks(double first, double last, int mostSteps);
    // Lets the time axis cover the values, ticked at whole days (a lone day gets the day before
    // and after it), with no more ticks than their dates fit side by side at the chart's width.
    void coverDates(double first, double last);
    // The application's one curve through the points, as a series takes it; a long series is first
    // thinned to the points that keep its shape at the chart's size.
    static QList<QPointF> curve(const std::vector<QPointF>& points);

    // Labels the value axis with these texts at these values instead of its own labels, which
    // give up (and show "…") in a small chart; a mark that would overlap one before it in the
    // list is left out. The axis keeps its grid lines.
    void setValueMarks(std::vector<std::pair<double, QString>> marks);
    const std::vector<std::pair<double, QString>>& valueMarks() const { return marks_; }

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void drawForeground(QPainter* painter, const QRectF& rect) override;

private:
    void restyle();
    void tickCoveredDates();
    int fittingTickSteps() const;
    void styleAxis(QAbstractAxis* axis, const palvenor::KitEnvironment& environment) const;

    QDateTimeAxis* dateAxis_;
    QAbstractAxis* valueAxis_ = nullptr;
    std::function<void(const palvenor::KitEnvironment&)> styler_;
    std::vector<std::pair<double, QString>> marks_;
    std::optional<std::pair<double, double>> covered_;
};

}
