#include "app/keywords/KeywordTableModel.hpp"

#include <QDateTime>

#include <algorithm>
#include <unordered_set>

#include "app/keywords/KeywordCellTexts.hpp"
#include "app/keywords/KeywordsViewModel.hpp"

namespace kestravo {

namespace {

// Beyond this many runs of rows that go or come, or rows that move, the views are told of the new
// rows at once: each run or move sets off work in the views over all their rows.
constexpr std::size_t kFewRuns = 4;

}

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
        case Qt::AccessibleDescriptionRole: return cellAccessibleDescription(row, column, now());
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

void KeywordTableModel::timeMoved(int firstRow, int lastRow) {
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, rowCount() - 1);
    if (firstRow > lastRow) return;
    for (const KeywordColumn column : {KeywordColumn::last, KeywordColumn::trend}) {
        Q_EMIT dataChanged(index(firstRow, int(column)), index(lastRow, int(column)),
                           {Qt::DisplayRole, Qt::AccessibleTextRole});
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
    const bool newValues = rows != rows_;
    apply(std::move(next), std::move(rows), newValues);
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
    // rows that sort elsewhere move, and rows that come in are inserted at their places, so the
    // views keep their selection and scroll position and redraw only what changed. A few rows do
    // so one by one; more reach the views in one change, as a search does.
    std::vector<int> leaving;
    std::vector<const TrackedKeywordRow*> unsettled;
    std::vector<const TrackedKeywordRow*> entering;
    std::vector<const TrackedKeywordRow*> changed;
    for (const std::int64_t keywordId : keywordIds) {
        const int row = rowOf(keywordId);
        const TrackedKeywordRow* values = keywords_.row(keywordId);
        if (values) changed.push_back(values);
        const bool shown = values && keywords_.shows(*values);
        if (row >= 0 && !shown) leaving.push_back(row);
        if (row >= 0 && shown) unsettled.push_back(visible_[std::size_t(row)]);
        if (row < 0 && shown) entering.push_back(values);
    }
    // Their values changed in place, so their places among all rows may have.
    if (!sorted_.empty()) sorted_ = reordered(sorted_, changed, changed);
    if (leaving.size() + unsettled.size() + entering.size() > kFewRuns) {
        std::vector<const TrackedKeywordRow*> out = unsettled;
        for (const int row : leaving) out.push_back(visible_[std::size_t(row)]);
        unsettled.insert(unsettled.end(), entering.begin(), entering.end());
        apply(reordered(visible_, out, std::move(unsettled)), rows_, true);
        return;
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

std::vector<const TrackedKeywordRow*> KeywordTableModel::reordered(const std::vector<const TrackedKeywordRow*>& rows,
                                                                   const std::vector<const TrackedKeywordRow*>& out,
                                                                   std::vector<const TrackedKeywordRow*> in) const {
    const std::unordered_set<const TrackedKeywordRow*> taken(out.begin(), out.end());
    std::vector<const TrackedKeywordRow*> staying;
    staying.reserve(rows.size());
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(staying),
                 [&taken](const TrackedKeywordRow* row) { return !taken.contains(row); });
    const auto order = [this](const TrackedKeywordRow* a, const TrackedKeywordRow* b) { return before(a, b); };
    std::sort(in.begin(), in.end(), order);
    // An id named twice in one update comes in once.
    in.erase(std::unique(in.begin(), in.end()), in.end());
    std::vector<const TrackedKeywordRow*> result;
    result.reserve(staying.size() + in.size());
    std::merge(staying.begin(), staying.end(), in.begin(), in.end(), std::back_inserter(result), order);
    return result;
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
                              std::shared_ptr<const std::vector<TrackedKeywordRow>> rows, bool newValues) {
    // The old rows stay alive until the pointers into them are gone.
    const auto previous = std::exchange(rows_, std::move(rows));
    if (visible_.empty() && !next.empty()) {
        // Nothing shown to keep: the first rows come in whole.
        beginResetModel();
        visible_ = std::move(next);
        indexRows();
        endResetModel();
        return;
    }
    const RowChanges changes = changesTo(next);
    if (changes.reordered || changes.runs.size() > kFewRuns) {
        replaceInOneLayoutChange(std::move(next));
        if (!changes.runs.empty()) Q_EMIT shownRowsReplaced();
    } else {
        replaceRunByRun(std::move(next), changes.runs);
    }
    if (newValues && !visible_.empty()) {
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, kKeywordColumnCount - 1));
    }
}

KeywordTableModel::RowChanges KeywordTableModel::changesTo(const std::vector<const TrackedKeywordRow*>& next) const {
    std::unordered_map<std::int64_t, int> nextRow;
    nextRow.reserve(next.size());
    for (std::size_t i = 0; i < next.size(); ++i) nextRow.emplace(next[i]->keywordId, static_cast<int>(i));
    RowChanges changes;
    // Runs of rows that go, from the bottom, so that each leaves the rows above it where they are.
    int lastKept = static_cast<int>(next.size());
    for (int i = static_cast<int>(visible_.size()) - 1; i >= 0; --i) {
        const auto found = nextRow.find(visible_[std::size_t(i)]->keywordId);
        if (found != nextRow.end()) {
            changes.reordered = changes.reordered || found->second > lastKept;
            lastKept = found->second;
            continue;
        }
        if (!changes.runs.empty() && !changes.runs.back().comes && changes.runs.back().first == i + 1) {
            changes.runs.back().first = i;
        } else {
            changes.runs.push_back({false, i, i});
        }
    }
    // Runs of rows that come, from the top, each at its place among the rows above it.
    for (int i = 0; i < static_cast<int>(next.size()); ++i) {
        if (rowById_.contains(next[std::size_t(i)]->keywordId)) continue;
        if (!changes.runs.empty() && changes.runs.back().comes && changes.runs.back().last == i - 1) {
            changes.runs.back().last = i;
        } else {
            changes.runs.push_back({true, i, i});
        }
    }
    return changes;
}

void KeywordTableModel::replaceRunByRun(std::vector<const TrackedKeywordRow*> next, const std::vector<RowRun>& runs) {
    for (const RowRun& run : runs) {
        if (run.comes) {
            beginInsertRows({}, run.first, run.last);
            visible_.insert(visible_.begin() + run.first, next.begin() + run.first, next.begin() + run.last + 1);
            endInsertRows();
        } else {
            beginRemoveRows({}, run.first, run.last);
            visible_.erase(visible_.begin() + run.first, visible_.begin() + run.last + 1);
            endRemoveRows();
        }
    }
    // The rows that stayed are in their places and take their new values.
    visible_ = std::move(next);
    indexRows();
}

void KeywordTableModel::replaceInOneLayoutChange(std::vector<const TrackedKeywordRow*> next) {
    // Only the rows change: the columns, with their widths and the sort indicator, stay.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<std::int64_t> ids;
    ids.reserve(static_cast<std::size_t>(before.size()));
    for (const QModelIndex& index : before) ids.push_back(rowAt(index.row()).keywordId);
    visible_ = std::move(next);
    indexRows();
    // The selection, the current row and whatever else is held stays on its keyword, or goes with it.
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const int row = rowOf(ids[static_cast<std::size_t>(i)]);
        after.push_back(row < 0 ? QModelIndex() : index(row, before[i].column()));
    }
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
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
