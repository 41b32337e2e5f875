#pragma once

#include <QWidget>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "models/KeywordScore.hpp"

class QAreaSeries;
class QLabel;
class QLineSeries;
class QValueAxis;

namespace kestravo {

class HistoryChart;

// A keyword's daily popularity as its scores recorded it: a line over a faint area on a fixed
// 0–100 scale, or a line saying that the history appears after a few refreshes.
class PopularityHistoryView : public QWidget {
    Q_OBJECT

public:
    explicit PopularityHistoryView(QWidget* parent = nullptr);

    // The (day, popularity) of each score that has a popularity, in the given order.
    static std::vector<std::pair<std::string, std::int64_t>> points(const std::vector<KeywordScore>& scores);

    void setScores(const std::vector<KeywordScore>& scores);

    HistoryChart* chart() const { return chart_; }
    QLineSeries* line() const { return line_; }
    QValueAxis* popularityAxis() const { return axis_; }

private:
    QLabel* empty_;
    HistoryChart* chart_;
    QValueAxis* axis_;
    QLineSeries* line_;
    QAreaSeries* area_;
};

}
