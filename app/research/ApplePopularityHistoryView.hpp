#pragma once

#include <QWidget>

class QAbstractButton;
class QLabel;
class QLineSeries;
class QScatterSeries;
class QValueAxis;

namespace palvenor {
class KitLabel;
}

namespace kestravo {

class ApplePopularityHistoryModel;
class BusySpinner;
class HistoryChart;

// Apple's weekly popularity of the inspected term in the market's country: a small green chart of
// the stored weeks with the change since the first, or a line saying why there is none; and the
// button that fetches the missing weeks.
class ApplePopularityHistoryView : public QWidget {
    Q_OBJECT

public:
    explicit ApplePopularityHistoryView(ApplePopularityHistoryModel& model, QWidget* parent = nullptr);

    QAbstractButton* fetchButton() const { return fetch_; }
    HistoryChart* chart() const { return chart_; }

private:
    void refresh();

    ApplePopularityHistoryModel& model_;
    QAbstractButton* fetch_;
    BusySpinner* busy_;
    palvenor::KitLabel* message_;
    HistoryChart* chart_;
    QValueAxis* axis_;
    QLineSeries* line_;
    QScatterSeries* marks_;
    palvenor::KitLabel* change_;
};

}
