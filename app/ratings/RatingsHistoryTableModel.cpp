/*
 * Presents the view model's chart points as a two-column table without storing them, so each read
 * reflects the current series and metric. A new series resets all rows, while a new metric only
 * refreshes the value column.
 */
#include "app/ratings/RatingsHistoryTableModel.hpp"

#include "app/ratings/RatingsText.hpp"
#include "app/ratings/RatingsViewModel.hpp"

namespace kestravo {

RatingsHistoryTableModel::RatingsHistoryTableModel(RatingsViewModel& ratings, QObject* parent)
    : QAbstractTableModel(parent), ratings_(ratings) {
    // Nothing is selected in the table, so a new series simply replaces the rows.
    connect(&ratings_, &RatingsViewModel::chartPointsChanged, this, [this] {
        beginResetModel();
        endResetModel();
    });
    connect(&ratings_, &RatingsViewModel::metricChanged, this, [this] {
        // The dates don't depend on the metric, so they are left alone. Without the row check an
        // empty series would ask for row -1 and announce invalid indexes.
        if (rowCount() > 0) Q_EMIT dataChanged(index(0, value), index(rowCount() - 1, value));
    });
}

int RatingsHistoryTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(ratings_.chartPoints().size());
}

int RatingsHistoryTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant RatingsHistoryTableModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    if (role != Qt::DisplayRole) return {};
    const auto& points = ratings_.chartPoints();
    // Reverses the series: with five points, row 0 reads points[4] and row 4 reads points[0]. The
    // index check above keeps the row below the size, so the unsigned subtraction cannot wrap.
    const RatingsPoint& point = points[points.size() - 1 - static_cast<std::size_t>(index.row())];
    if (index.column() == date) return QString::fromStdString(point.day);
    return RatingsText::historyValue(point, ratings_.metric() == RatingsViewModel::Metric::average);
}

QVariant RatingsHistoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return section == date ? QStringLiteral("Date") : QStringLiteral("Value");
}

}
