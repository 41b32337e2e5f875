#pragma once

// A table model over a list of value rows. New rows are applied without a reset while the old
// ones are still there in the same order (as when rows stream in), so that the view keeps its
// scroll position and current row; any other change resets the model.

#include <QAbstractTableModel>

#include <cstddef>
#include <vector>

namespace kestravo {

template <typename Row> class RowTableModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    const std::vector<Row>& rows() const { return rows_; }

protected:
    const Row& rowAt(const QModelIndex& index) const { return rows_[static_cast<std::size_t>(index.row())]; }

    // Rows with the same `identity` are the same row.
    template <typename Identity> void replaceRows(std::vector<Row> next, Identity identity) {
        std::size_t kept = 0;
        for (const Row& row : next) {
            if (kept < rows_.size() && identity(rows_[kept]) == identity(row)) ++kept;
        }
        if (kept != rows_.size()) {
            beginResetModel();
            rows_ = std::move(next);
            endResetModel();
            return;
        }
        for (std::size_t i = 0; i < next.size(); ++i) {
            if (i < rows_.size() && identity(rows_[i]) == identity(next[i])) {
                rows_[i] = std::move(next[i]);
                continue;
            }
            const int at = static_cast<int>(i);
            beginInsertRows(QModelIndex(), at, at);
            rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(i), std::move(next[i]));
            endInsertRows();
        }
        if (!rows_.empty()) Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }

private:
    std::vector<Row> rows_;
};

}
