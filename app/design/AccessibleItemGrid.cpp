/*
 * Translates between the flat child numbers of an accessible interface and the headers and model
 * indexes of a list, table or tree. Numbers run row by row, with header cells counted in, so
 * slot() divides by the row width and childOf() multiplies by it; both must keep the same layout.
 * A tree's shown rows are captured at construction, so a grid is meant for immediate use and not
 * for keeping across model changes or folding.
 */
#include "app/design/AccessibleItemGrid.hpp"

#include <QHeaderView>
#include <QListView>
#include <QTableView>
#include <QTreeView>

#include <algorithm>

namespace kestravo {

AccessibleItemGrid::AccessibleItemGrid(const QAbstractItemView& view) : view_(view) {
    const auto* tree = qobject_cast<const QTreeView*>(&view);
    if (!tree || !tree->model()) return;
    std::vector<QModelIndex> rows;
    // indexBelow steps through the rows as drawn, into expanded folders and past the contents of
    // collapsed ones. An empty tree ends the loop at once and leaves an empty list, not an unset
    // one.
    for (QModelIndex at = tree->model()->index(0, 0, tree->rootIndex()); at.isValid(); at = tree->indexBelow(at)) {
        rows.push_back(at);
    }
    treeRows_ = std::move(rows);
}

QHeaderView* AccessibleItemGrid::columnHeader() const {
    if (const auto* table = qobject_cast<const QTableView*>(&view_)) return table->horizontalHeader();
    if (const auto* tree = qobject_cast<const QTreeView*>(&view_)) return tree->header();
    return nullptr;
}

QHeaderView* AccessibleItemGrid::rowHeader() const {
    const auto* table = qobject_cast<const QTableView*>(&view_);
    return table ? table->verticalHeader() : nullptr;
}

int AccessibleItemGrid::rowCount() const {
    if (!view_.model()) return 0;
    return treeRows_ ? int(treeRows_->size()) : view_.model()->rowCount(view_.rootIndex());
}

int AccessibleItemGrid::columnCount() const {
    if (!view_.model()) return 0;
    // A list shows one column of its model.
    return qobject_cast<const QListView*>(&view_) ? 1 : view_.model()->columnCount(view_.rootIndex());
}

QModelIndex AccessibleItemGrid::index(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return {};
    // The captured rows are column 0 indexes, so other columns are reached as siblings.
    if (treeRows_) return (*treeRows_)[std::size_t(row)].siblingAtColumn(column);
    // The grid's only column, 0, stands for whichever model column the list shows.
    if (const auto* list = qobject_cast<const QListView*>(&view_)) column = list->modelColumn();
    return view_.model()->index(row, column, view_.rootIndex());
}

int AccessibleItemGrid::row(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != view_.model()) return -1;
    if (treeRows_) {
        // Compared at column 0, since that is what treeRows_ holds; an index inside a collapsed
        // folder is not found.
        const auto found = std::ranges::find(*treeRows_, index.siblingAtColumn(0));
        return found == treeRows_->end() ? -1 : int(found - treeRows_->begin());
    }
    // Lists and tables show only direct children of the root index.
    return index.parent() == view_.rootIndex() ? index.row() : -1;
}

// A table of 3 rows and 2 columns has (3 + 1) * (2 + 1) = 12 children, while a list has one per
// row.
int AccessibleItemGrid::childCount() const { return (rowCount() + headerRows()) * columnsWithHeader(); }

std::optional<AccessibleItemGrid::Slot> AccessibleItemGrid::slot(int child) const {
    // This also protects the divisions below: a row width of zero makes childCount() zero, so
    // every number is turned away here.
    if (child < 0 || child >= childCount()) return std::nullopt;
    // In that table of 3 rows and 2 columns, child 5 gives row 5 / 3 = 1 and column 5 % 3 = 2.
    // Taking off the row header and the header row leaves the item at row 0, column 1.
    const int row = child / columnsWithHeader();
    int column = child % columnsWithHeader();
    if (rowHeader()) {
        if (column == 0 && row < headerRows()) return Slot{Kind::corner, -1, {}};
        if (column == 0) return Slot{Kind::rowHeader, row - headerRows(), {}};
        // From here on the column counts items only, without the row header's place.
        --column;
    }
    if (row < headerRows()) return Slot{Kind::columnHeader, column, {}};
    return Slot{Kind::item, -1, index(row - headerRows(), column)};
}

int AccessibleItemGrid::childOf(const QModelIndex& index) const {
    const int at = row(index);
    if (at < 0) return -1;
    int column = index.column();
    if (const auto* list = qobject_cast<const QListView*>(&view_)) {
        // Other columns of a list's model are not shown and have no child number.
        if (column != list->modelColumn()) return -1;
        column = 0;
    }
    // The inverse of slot(): the item at row 0, column 1 of a table with 2 columns gives (0 + 1) *
    // 3 + 1 + 1 = 5.
    return (at + headerRows()) * columnsWithHeader() + column + (rowHeader() ? 1 : 0);
}

int AccessibleItemGrid::childOf(Kind kind, int section) const {
    switch (kind) {
        case Kind::corner: return rowHeader() && columnHeader() ? 0 : -1;
        case Kind::columnHeader:
            return columnHeader() && section >= 0 && section < columnCount() ? section + (rowHeader() ? 1 : 0) : -1;
        case Kind::rowHeader:
            return rowHeader() && section >= 0 && section < rowCount() ? (section + headerRows()) * columnsWithHeader()
                                                                        : -1;
        // An item needs its model index, which the other overload takes; a section number cannot
        // name it.
        case Kind::item: return -1;
    }
    return -1;
}

}
