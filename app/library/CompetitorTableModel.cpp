/*
 * Presents the competitor model's visible rows to a table view and sorts them itself. Whenever the
 * rows, the gaps filter or the sort column change, refresh() fetches the visible rows anew, sorts
 * that copy if a column is chosen and replaces the table's rows. The analysis's order is therefore
 * never lost and needs no undoing. data() answers per role, giving the raw number, the sort key
 * and the texts separately.
 */
#include "app/library/CompetitorTableModel.hpp"

#include <algorithm>

#include "app/format/KeywordCellText.hpp"
#include "app/pickers/KeywordCellRoles.hpp"

namespace kestravo {

namespace {

// An absent value becomes an invalid QVariant, so a reader can tell it from 0.
QVariant number(const std::optional<std::int64_t>& value) {
    return value ? QVariant::fromValue<qlonglong>(*value) : QVariant();
}

// Difficulty is the fallback, so the keyword column must be handled before calling this; lessBy
// and data() both do so.
std::int64_t sortKey(const CompetitorKeywordRow& row, int column) {
    switch (column) {
        case CompetitorTableModel::theirRank: return row.theirRankSortKey();
        case CompetitorTableModel::yourRank: return row.ownRankSortKey();
        case CompetitorTableModel::popularity: return row.popularitySortKey();
        default: return row.difficultySortKey();
    }
}

bool lessBy(const CompetitorKeywordRow& a, const CompetitorKeywordRow& b, int column) {
    // Terms compare byte by byte, so "Zoo" comes before "app".
    if (column == CompetitorTableModel::keyword) return a.term < b.term;
    return sortKey(a, column) < sortKey(b, column);
}

}

CompetitorTableModel::CompetitorTableModel(CompetitorViewModel& competitor, QObject* parent)
    : RowTableModel(parent), competitor_(competitor) {
    connect(&competitor_, &CompetitorViewModel::rowsChanged, this, &CompetitorTableModel::refresh);
    connect(&competitor_, &CompetitorViewModel::gapsOnlyChanged, this, &CompetitorTableModel::refresh);
    // The signals report later changes only, so the rows already there are loaded here.
    refresh();
}

// A valid parent has no columns, since the rows of a flat table have no children.
int CompetitorTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columnTotal; }

void CompetitorTableModel::sort(int column, Qt::SortOrder order) {
    sortColumn_ = column >= 0 && column < columnTotal ? column : -1;
    sortOrder_ = order;
    refresh();
}

void CompetitorTableModel::refresh() {
    auto rows = competitor_.visibleRows();
    if (sortColumn_ >= 0) {
        // The sort is stable, and descending swaps the arguments instead of reversing the result,
        // so ties keep the analysis's order both ways. Popularities 40, 20, 40 for A, B, C give A,
        // C, B when descending.
        std::ranges::stable_sort(rows, [this](const CompetitorKeywordRow& a, const CompetitorKeywordRow& b) {
            return sortOrder_ == Qt::AscendingOrder ? lessBy(a, b, sortColumn_) : lessBy(b, a, sortColumn_);
        });
    }
    replaceRows(std::move(rows), [](const CompetitorKeywordRow& row) { return row.term; });
}

QVariant CompetitorTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const CompetitorKeywordRow& row = rowAt(index);
    const int column = index.column();
    if (column == keyword) {
        if (role == Qt::DisplayRole) return QString::fromStdString(row.term);
        if (role == KeywordCellRole::sortKey) return QString::fromStdString(row.term);
        return {};
    }
    const std::optional<std::int64_t> value = column == theirRank    ? row.competitorRank
                                              : column == yourRank   ? row.ownRank
                                              : column == popularity ? row.popularity
                                                                     : row.difficulty;
    const bool rank = column == theirRank || column == yourRank;
    // Has no meaning for the two rank columns; the branches below return for them before it is
    // used.
    const auto kind = column == popularity ? ScoreKind::popularity : ScoreKind::difficulty;
    switch (role) {
        case KeywordCellRole::value: return number(value);
        case KeywordCellRole::source: return static_cast<int>(PopularitySource::estimated);
        // The same key that refresh() sorts by, so it holds a number even where the value role is
        // empty.
        case KeywordCellRole::sortKey: return QVariant::fromValue<qlonglong>(sortKey(row, column));
        case Qt::DisplayRole:
            if (rank) return QString::fromStdString(positionText(value));
            return value ? QString::number(*value) : QString::fromUtf8(kPendingText);
        case Qt::ToolTipRole:
            // A rank explains itself only when absent. A score has a tooltip either way: its
            // meaning, or that it is pending.
            if (rank) return value ? QVariant() : QString::fromUtf8(kUnrankedHelp);
            return QString::fromStdString(value ? scoreHelp(kind, PopularitySource::estimated) : kPendingHelp);
        case Qt::AccessibleTextRole:
            if (!rank && value)
                return QString::fromStdString(scoreAccessibleLabel(kind, *value, PopularitySource::estimated));
            return {};
        default: return {};
    }
}

QVariant CompetitorTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // The titles stand in the order of Column and are indexed by section, so a new column needs
    // its title at the same place.
    static const char* const titles[] = {"Keyword", "Their rank", "Your rank", "Popularity", "Difficulty"};
    return section >= 0 && section < columnTotal ? QString::fromLatin1(titles[section]) : QVariant();
}

}
