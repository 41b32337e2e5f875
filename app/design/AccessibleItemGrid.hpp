#pragma once

// Where each child of an item view's accessible interface sits, numbered as Qt's views number them
// in the focus and selection events they send: a table has a corner, a row of column headers and a
// row header before each row's items; a tree has a row of column headers and then its shown rows in
// the order they are drawn, folders' rows included; a list has its rows alone.

#include <QModelIndex>

#include <optional>
#include <vector>

class QAbstractItemView;
class QHeaderView;

namespace kestravo {

class AccessibleItemGrid {
public:
    enum class Kind { corner, columnHeader, rowHeader, item };
    struct Slot {
        Kind kind;
        // The header's section; unused for the corner and items.
        int section = -1;
        QModelIndex index;
    };

    explicit AccessibleItemGrid(const QAbstractItemView& view);

    QHeaderView* columnHeader() const;
    QHeaderView* rowHeader() const;
    int rowCount() const;
    int columnCount() const;
    // The item at a row in drawing order; invalid outside the grid.
    QModelIndex index(int row, int column) const;
    // The item's row in drawing order; -1 when it is not shown.
    int row(const QModelIndex& index) const;

    int childCount() const;
    std::optional<Slot> slot(int child) const;
    // The child number of an item, a header section or the corner; -1 when there is none.
    int childOf(const QModelIndex& index) const;
    int childOf(Kind kind, int section) const;

private:
    int columnsWithHeader() const { return columnCount() + (rowHeader() ? 1 : 0); }
    int headerRows() const { return columnHeader() ? 1 : 0; }

    const QAbstractItemView& view_;
    // A tree's shown rows in drawing order; lists and tables take the model's rows.
    std::optional<std::vector<QModelIndex>> treeRows_;
};

}
