#include "app/keywords/KeywordTableModel.hpp"

#include <QDateTime>

#include <algorithm>
#include <unordered_set>

#include "app/keywords/KeywordCellTexts.hpp"
#include "app/keywords/KeywordsViewModel.hpp"

namespace kestravo {

KeywordTableModel::KeywordTableModel(KeywordsViewModel& keywords, std::shared_ptr<const NowProvider> now,
                                     QObject* parent)
    : QAbstractTableModel(parent), keywords_(keywords), now_(std::move(now)) {
    for (auto signal :
         {&KeywordsViewModel::rowsChanged, &KeywordsViewModel::queryChanged, &KeywordsViewModel::filtersChanged}) {
        connect(&keywords_, signal, this, &KeywordTableModel::rebuild);
    }
    connect(&keywords_, &KeywordsViewModel::rowsUpdated, this, &KeywordTableModel::updateRows);
    connect(&keywords_, &KeywordsViewModel::refreshingChanged, this, &KeywordTableModel::refreshKeywordColumn);
    keywords_.setRowOrder(sortOrder_);
    rebuild();
}

int KeywordTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(visible_.size());
}

int KeywordTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kKeywordColumnCount;
}

QVariant KeywordTableModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const TrackedKeywordRow& row = rowAt(index.row());
    const auto column = static_cast<KeywordColumn>(index.column());
    switch (role) {
        case Qt::DisplayRole: return cellText(row, column, now());
        case Qt::AccessibleTextRole:
            // The trend is drawn alone: its text says what the line shows.
            if (column == KeywordColumn::trend) {
                return trendDescription(trendWindow(trendAt(index.row()), trendDays_, now()), trendDays_);
            }
            return cellAccessibleText(row, column, now(), keywords_.refreshing().contains(row.keywordId));
        case Qt::ToolTipRole:
            if (column == KeywordColumn::notes) return QString::fromStdString(notesHelp(row.notes));
            return {};
        case SortKeyRole: return sortKey(row, column);
        case KeywordIdRole: return QVariant::fromValue<qint64>(row.keywordId);
        case RefreshingRole: return keywords_.refreshing().contains(row.keywordId);
        default: return {};
    }
}

QVariant KeywordTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kKeywordColumnCount) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        return columnSpec(static_cast<KeywordColumn>(section)).title;
    }
    return {};
}

void KeywordTableModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= kKeywordColumnCount) return;
    setSortOrder(withPrimaryKey(sortOrder_, static_cast<KeywordColumn>(column), order == Qt::AscendingOrder));
}

void KeywordTableModel::setSortOrder(KeywordSortOrder order) {
    if (order == sortOrder_) return;
    sortOrder_ = std::move(order);
    keywords_.setRowOrder(sortOrder_);
    sorted_.clear();
    rebuild();
    Q_EMIT sortOrderChanged();
}

std::vector<TrackedKeywordRow> KeywordTableModel::visibleRows() const {
    std::vector<TrackedKeywordRow> rows;
    rows.reserve(visible_.size());
    for (const auto* row : visible_) rows.push_back(*row);
    return rows;
}

std::vector<TrackedKeywordRow> KeywordTableModel::rowsFor(const std::set<std::int64_t>& keywordIds) const {
    std::vector<TrackedKeywordRow> rows;
    for (const auto* row : visible_) {
        if (keywordIds.contains(row->keywordId)) rows.push_back(*row);
    }
    return rows;
}

const std::vector<TrendPair>& KeywordTableModel::trendAt(int row) const {
    return keywords_.trend(rowAt(row).keywordId);
}

void KeywordTableModel::setTrendDays(int days) {
    if (days == trendDays_) return;
    trendDays_ = days;
    if (rowCount() > 0) {
        const int column = int(KeywordColumn::trend);
        Q_EMIT dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::AccessibleTextRole});
    }
}

int KeywordTableModel::rowOf(std::int64_t keywordId) const {
    const auto found = rowById_.find(keywordId);
    return found == rowById_.end() ? -1 : found->second;
}

void KeywordTableModel::rebuild() {
    auto rows = keywords_.rowsSnapshot();
    const auto& sorted = sortedRows(rows);
    const auto kept = keywords_.filteredIndices();
    std::vector<const TrackedKeywordRow*> next;
    if (kept.size() == rows->size()) {
        next = sorted;
    } else {
        // The stable sort of all rows, narrowed, is the stable sort of the rows kept.
        std::vector<bool> keeps(rows->size());
        for (const std::size_t index : kept) keeps[index] = true;
        next.reserve(kept.size());
        for (const auto* row : sorted) {
            if (keeps[std::size_t(row - rows->data())]) next.push_back(row);
        }
    }
    apply(std::move(next), std::move(rows));
}

const std::vector<const TrackedKeywordRow*>& KeywordTableModel::sortedRows(
    const std::shared_ptr<const std::vector<TrackedKeywordRow>>& rows) {
    if (rows != rows_ || sorted_.size() != rows->size()) {
        sorted_.clear();
        sorted_.reserve(rows->size());
        if (const auto* positions = keywords_.sortedPositions(sortOrder_)) {
            for (const std::size_t position : *positions) sorted_.push_back(&(*rows)[position]);
        } else {
            for (const auto& row : *rows) sorted_.push_back(&row);
            sortRows(sorted_, sortOrder_);
        }
    }
    return sorted_;
}

void KeywordTableModel::updateRows(const std::vector<std::int64_t>& keywordIds) {
    // The shown rows point at the new values already. Rows that leave the search and filters go,
    // rows that sort elsewhere move one by one, and rows that come in are inserted at their place,
    // so the views keep their selection and scroll position and redraw only what changed.
    // Their values changed in place, so their places among all rows may have.
    sorted_.clear();
    std::vector<int> leaving;
    std::vector<const TrackedKeywordRow*> unsettled;
    std::vector<const TrackedKeywordRow*> entering;
    for (const std::int64_t keywordId : keywordIds) {
        const int row = rowOf(keywordId);
        const TrackedKeywordRow* values = keywords_.row(keywordId);
        const bool shown = values && keywords_.shows(*values);
        if (row >= 0 && !shown) leaving.push_back(row);
        if (row >= 0 && shown) unsettled.push_back(visible_[std::size_t(row)]);
        if (row < 0 && shown) entering.push_back(values);
    }
    dropRows(std::move(leaving));
    std::unordered_set<const TrackedKeywordRow*> pending(unsettled.begin(), unsettled.end());
    for (const auto* row : unsettled) {
        placeRow(row, pending);
        pending.erase(row);
    }
    for (const auto* row : entering) addRow(row);
    for (const auto* row : unsettled) {
        const int at = rowOf(row->keywordId);
        Q_EMIT dataChanged(index(at, 0), index(at, kKeywordColumnCount - 1));
    }
}

bool KeywordTableModel::before(const TrackedKeywordRow* a, const TrackedKeywordRow* b) const {
    // Rows the keys do not tell apart keep the order of the view model's rows, which the pointers
    // into them follow.
    return sortsBefore(*a, *b, sortOrder_) || (!sortsBefore(*b, *a, sortOrder_) && a < b);
}

int KeywordTableModel::placeFor(const TrackedKeywordRow* row,
                                const std::unordered_set<const TrackedKeywordRow*>& unplaced) const {
    // A binary search over the placed rows, which are in order; unplaced rows between them may
    // stay on either side. Placed rows in [0, low) sort before the row, those in [high, end) after.
    int low = 0;
    int high = rowCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        int placed = middle;
        while (placed < high && unplaced.contains(visible_[std::size_t(placed)])) ++placed;
        if (placed == high) {
            high = middle;
        } else if (before(row, visible_[std::size_t(placed)])) {
            high = placed;
        } else {
            low = placed + 1;
        }
    }
    return low;
}

void KeywordTableModel::dropRows(std::vector<int> rows) {
    if (rows.empty()) return;
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (const int row : rows) {
        beginRemoveRows({}, row, row);
        visible_.erase(visible_.begin() + row);
        endRemoveRows();
    }
    indexRows();
}

void KeywordTableModel::placeRow(const TrackedKeywordRow* row,
                                 const std::unordered_set<const TrackedKeywordRow*>& unplaced) {
    // The row itself counts among the unplaced ones.
    const int from = rowOf(row->keywordId);
    const int to = placeFor(row, unplaced);
    if (to == from || to == from + 1) return;
    beginMoveRows({}, from, from, {}, to);
    const auto at = visible_.begin();
    if (to > from) {
        std::rotate(at + from, at + from + 1, at + to);
    } else {
        std::rotate(at + to, at + from, at + from + 1);
    }
    for (int i = std::min(from, to); i <= std::max(from, to - 1); ++i)
        rowById_[visible_[std::size_t(i)]->keywordId] = i;
    endMoveRows();
}

void KeywordTableModel::addRow(const TrackedKeywordRow* row) {
    // An id named twice in one update comes in once.
    if (rowOf(row->keywordId) >= 0) return;
    const int to = placeFor(row, {});
    beginInsertRows({}, to, to);
    visible_.insert(visible_.begin() + to, row);
    indexRows();
    endInsertRows();
}

void KeywordTableModel::apply(std::vector<const TrackedKeywordRow*> next,
                              std::shared_ptr<const std::vector<TrackedKeywordRow>> rows) {
    if (visible_.empty() && !next.empty()) {
        // Nothing shown to keep: the first rows come in whole.
        beginResetModel();
        visible_ = std::move(next);
        rows_ = std::move(rows);
        indexRows();
        endResetModel();
        return;
    }
    std::unordered_map<std::int64_t, const TrackedKeywordRow*> nextById;
    nextById.reserve(next.size());
    for (const auto* row : next) nextById.emplace(row->keywordId, row);

    // Rows that went, in runs from the bottom; the old rows stay alive until the end.
    for (int i = static_cast<int>(visible_.size()) - 1; i >= 0;) {
        if (nextById.contains(visible_[static_cast<std::size_t>(i)]->keywordId)) {
            --i;
            continue;
        }
        const int last = i;
        while (i >= 0 && !nextById.contains(visible_[static_cast<std::size_t>(i)]->keywordId)) --i;
        beginRemoveRows({}, i + 1, last);
        visible_.erase(visible_.begin() + i + 1, visible_.begin() + last + 1);
        endRemoveRows();
    }

    // The rows that stay take their new values; new rows come in at the end.
    std::unordered_set<std::int64_t> shown;
    shown.reserve(visible_.size());
    for (auto& row : visible_) {
        shown.insert(row->keywordId);
        row = nextById.at(row->keywordId);
    }
    std::vector<const TrackedKeywordRow*> added;
    for (const auto* row : next) {
        if (!shown.contains(row->keywordId)) added.push_back(row);
    }
    if (!added.empty()) {
        const int first = static_cast<int>(visible_.size());
        beginInsertRows({}, first, first + static_cast<int>(added.size()) - 1);
        visible_.insert(visible_.end(), added.begin(), added.end());
        endInsertRows();
    }
    // The old rows stay alive until the pointers into them are gone.
    [[maybe_unused]] const auto previous = std::exchange(rows_, std::move(rows));

    // One reordering into the sorted order, carrying the selection along by id.
    if (visible_ != next) {
        Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        const QModelIndexList before = persistentIndexList();
        std::vector<std::int64_t> ids;
        ids.reserve(static_cast<std::size_t>(before.size()));
        for (const QModelIndex& index : before) ids.push_back(rowAt(index.row()).keywordId);
        visible_ = std::move(next);
        indexRows();
        QModelIndexList after;
        after.reserve(before.size());
        for (qsizetype i = 0; i < before.size(); ++i) {
            after.push_back(index(rowById_.at(ids[static_cast<std::size_t>(i)]), before[i].column()));
        }
        changePersistentIndexList(before, after);
        Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    } else {
        indexRows();
    }
    if (!visible_.empty()) Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, kKeywordColumnCount - 1));
}

void KeywordTableModel::indexRows() {
    rowById_.clear();
    rowById_.reserve(visible_.size());
    for (std::size_t i = 0; i < visible_.size(); ++i) rowById_.emplace(visible_[i]->keywordId, static_cast<int>(i));
}

void KeywordTableModel::refreshKeywordColumn() {
    if (visible_.empty()) return;
    Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0), {RefreshingRole, Qt::AccessibleTextRole});
}

}
