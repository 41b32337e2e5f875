#pragma once

#include <QAbstractTableModel>

#include <string>
#include <vector>

#include "models/Ratings.hpp"

namespace kestravo {

class RatingsViewModel;

// The storefront lines that match the search, as a Qt table in the summary's order.
class RatingsCountryTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { country, ratings, average };
    static constexpr int kColumns = 3;
    enum Role { CodeRole = Qt::UserRole + 1, ChangeRole, ChangeUpRole };

    explicit RatingsCountryTableModel(RatingsViewModel& ratings, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The row of a storefront, -1 when it is not listed.
    int rowOf(const std::string& code) const;

private:
    void refresh();

    RatingsViewModel& ratings_;
    std::vector<CountryRatings> lines_;
};

}
