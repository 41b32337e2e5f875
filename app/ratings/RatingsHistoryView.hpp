#pragma once

#include <QWidget>

class QComboBox;
class QStackedWidget;
class QTableView;

namespace palvenor {
class HazelCapsuleButton;
class HazelSegmented;
class KitLabel;
}

namespace kestravo {

class RatingsChart;
class RatingsViewModel;

// The ratings screen's right pane: the metric, the time frame and the charted storefront, the
// history chart and the history table.
class RatingsHistoryView : public QWidget {
    Q_OBJECT

public:
    explicit RatingsHistoryView(RatingsViewModel& model, QWidget* parent = nullptr);

Q_SIGNALS:
    // The time frame changed or "Show all" was pressed: the app must be read again.
    void reloadNeeded();

private:
    QWidget* timeframeRow();
    void showChartCountry();
    void showSeries();

    RatingsViewModel& model_;
    palvenor::HazelSegmented* metric_;
    QComboBox* timeframe_ = nullptr;
    palvenor::KitLabel* storefront_ = nullptr;
    palvenor::HazelCapsuleButton* showAll_ = nullptr;
    QStackedWidget* chartArea_;
    RatingsChart* chart_;
    QTableView* table_;
};

}
