#pragma once

#include <QWidget>

class QStackedWidget;
class QTableView;

namespace palvenor {
class KitLabel;
class PalvenorEmptyState;
}

namespace kestravo {

class RatingsCountryTableModel;
class RatingsTileView;
class RatingsViewModel;

// The ratings screen's left pane: the two summary tiles, the storefront table (its selection is
// the charted storefront) with its empty states, and the footnote.
class RatingsStorefrontsView : public QWidget {
    Q_OBJECT

public:
    explicit RatingsStorefrontsView(RatingsViewModel& model, QWidget* parent = nullptr);

Q_SIGNALS:
    // The user chose another storefront to chart (or none): the app's series must be read again.
    void chartCountryChosen();

private:
    void showSummary();
    void showEmptyState();
    QWidget* collectingPanel();
    void selectChartCountry();
    void selectionEdited();

    RatingsViewModel& model_;
    RatingsTileView* total_;
    RatingsTileView* average_;
    QStackedWidget* stack_;
    QTableView* table_;
    RatingsCountryTableModel* rows_;
    palvenor::PalvenorEmptyState* empty_;
    palvenor::KitLabel* footnote_;
};

}
