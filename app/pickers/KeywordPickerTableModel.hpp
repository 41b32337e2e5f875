#pragma once

#include <optional>

#include "app/pickers/KeywordPickerModel.hpp"
#include "app/pickers/RowTableModel.hpp"

namespace kestravo {

// The picker's visible rows as a table, in the chosen sort: the tick box, the keyword, its
// popularity and difficulty, the app's rank and the number of apps. Ticking a row writes the
// picker's selection.
class KeywordPickerTableModel : public RowTableModel<KeywordEvaluation> {
    Q_OBJECT

public:
    enum Column { tick, keyword, popularity, difficulty, rank, apps, columnTotal };

    explicit KeywordPickerTableModel(KeywordPickerModel& picker, QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Sorts stably from the picker's order; the tick column does not sort.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    int sortColumn() const { return sortColumn_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }

private:
    void refresh();

    KeywordPickerModel& picker_;
    // Popularity, highest first, until a header is clicked.
    int sortColumn_ = popularity;
    Qt::SortOrder sortOrder_ = Qt::DescendingOrder;
};

}
