#pragma once

#include <QWidget>

#include <vector>

#include "models/TrackedKeyword.hpp"

class QLabel;
class QCategoryAxis;
class QLineSeries;
class QScatterSeries;

namespace kestravo {

class HistoryChart;

// An app's search position for one keyword day by day, the best position on top: ranked days as
// dots joined by the line (an unranked day between two ranked ones leaves no gap in it), unranked
// days as crosses on their own row below position 200. Without points, one line saying that
// the history grows with each refresh.
class PositionChartView : public QWidget {
    Q_OBJECT

public:
    // The positions labelled on the value axis.
    static constexpr int kAxisMarks[] = {1, 5, 10, 25, 50, 100, 200};
    // Where the value axis ends below position 200.
    static constexpr double kLowest = -215;

    explicit PositionChartView(QWidget* parent = nullptr);

    // A position p is drawn at -p, an unranked day at `unrankedY`.
    void setPoints(const std::vector<RankPoint>& points, double unrankedY);

    HistoryChart* chart() const { return chart_; }
    QLineSeries* rankedLine() const { return line_; }
    QScatterSeries* rankedMarks() const { return marks_; }
    QScatterSeries* unrankedMarks() const { return unranked_; }
    QCategoryAxis* positionAxis() const { return axis_; }

private:
    QLabel* empty_;
    HistoryChart* chart_;
    QCategoryAxis* axis_;
    QLineSeries* line_;
    QScatterSeries* marks_;
    QScatterSeries* unranked_;
};

}
