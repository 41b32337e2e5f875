#pragma once

#include "app/library/CompetitorViewModel.hpp"
#include "app/pickers/RowTableModel.hpp"

namespace kestravo {

// The competitor screen's visible rows as a table: keyword, both ranks, popularity and
// difficulty. In the analysis's order until a header sorts it; absent ranks and difficulties
// sort after every value, an absent popularity before.
class CompetitorTableModel : public RowTableModel<CompetitorKeywordRow> {
    Q_OBJECT

public:
    enum Column { keyword, theirRank, yourRank, popularity, difficulty, columnTotal };

    explicit CompetitorTableModel(CompetitorViewModel& competitor, QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // A column outside the table goes back to the analysis's order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    void refresh();

    CompetitorViewModel& competitor_;
    // None: the analysis's order.
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

}
