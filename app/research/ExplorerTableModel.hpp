#pragma once

#include <QAbstractTableModel>

#include <vector>

#include "app/research/ExplorerRows.hpp"

namespace kestravo {

// The explorer's rows as a table for the view, handed out in pages as it scrolls. Each cell's
// display text is what a screen reader reads; the delegate draws the badges.
class ExplorerTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int kPage = 200;

    explicit ExplorerTableModel(QObject* parent = nullptr);

    // New rows: the same terms in the same order only refresh their cells (selection and scroll
    // stay); anything else starts the table anew.
    void setRows(std::vector<ExplorerRow> rows);
    const std::vector<ExplorerRow>& rows() const { return rows_; }
    const ExplorerRow& row(int index) const { return rows_[std::size_t(index)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    std::vector<ExplorerRow> rows_;
    int fetched_ = 0;
    bool fetching_ = false;
};

}
