#pragma once

#include <QAbstractTableModel>

namespace kestravo {

class RatingsViewModel;

// The charted series as a Qt table, newest day first, its value column in the chosen metric.
class RatingsHistoryTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { date, value };
    static constexpr int kColumns = 2;

    explicit RatingsHistoryTableModel(RatingsViewModel& ratings, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    RatingsViewModel& ratings_;
};

}
