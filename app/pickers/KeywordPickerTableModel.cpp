/*
 * Turns the picker's visible rows into a sorted table. A change of the rows, search or threshold
 * runs refresh, which fetches the visible rows again, sorts them and hands them to the base class.
 * Ticks are not copied: data looks them up in the picker's selection and setData writes them
 * there, and the picker's selectionChanged then comes back as a repaint of the tick column. The
 * picker is held by reference and must outlive the table.
 */
#include "app/pickers/KeywordPickerTableModel.hpp"

#include <algorithm>
#include <limits>

#include "app/format/KeywordCellText.hpp"
#include "app/pickers/KeywordCellRoles.hpp"

namespace kestravo {

namespace {

// Puts missing values last in ascending order and, as descending swaps the comparison, first in
// descending order: difficulties 20, none and 5 sort as 5, 20, none or as none, 20, 5.
constexpr std::int64_t kAbsentLast = std::numeric_limits<std::int64_t>::max();

// A missing value becomes an invalid QVariant, so a reader of the value role can tell it from a
// real 0.
QVariant number(const std::optional<std::int64_t>& value) {
    return value ? QVariant::fromValue<qlonglong>(*value) : QVariant();
}

// Absent popularities and app counts sort as -1, absent difficulties and ranks after every value.
QVariant sortKey(const KeywordEvaluation& row, int column) {
    switch (column) {
        case KeywordPickerTableModel::keyword: return QString::fromStdString(row.term);
        // With -1 a missing popularity sorts below a real 0, although the picker's threshold
        // treats the two alike.
        case KeywordPickerTableModel::popularity: return QVariant::fromValue<qlonglong>(row.popularity.value_or(-1));
        case KeywordPickerTableModel::difficulty:
            return QVariant::fromValue<qlonglong>(row.difficulty.value_or(kAbsentLast));
        case KeywordPickerTableModel::rank: return QVariant::fromValue<qlonglong>(row.position.value_or(kAbsentLast));
        case KeywordPickerTableModel::apps: return QVariant::fromValue<qlonglong>(row.appsCount.value_or(-1));
        default: return {};
    }
}

// Keywords need their own branch because their sort keys are text, and toLongLong would turn
// ordinary words into 0 and make them equal. Comparing std::string goes by bytes, so "Zoo" comes
// before "apple".
bool lessBy(const KeywordEvaluation& a, const KeywordEvaluation& b, int column) {
    if (column == KeywordPickerTableModel::keyword) return a.term < b.term; // plain text order
    return sortKey(a, column).toLongLong() < sortKey(b, column).toLongLong();
}

}

KeywordPickerTableModel::KeywordPickerTableModel(KeywordPickerModel& picker, QObject* parent)
    : RowTableModel(parent), picker_(picker) {
    connect(&picker_, &KeywordPickerModel::rowsChanged, this, &KeywordPickerTableModel::refresh);
    connect(&picker_, &KeywordPickerModel::searchChanged, this, &KeywordPickerTableModel::refresh);
    connect(&picker_, &KeywordPickerModel::minPopularityChanged, this, &KeywordPickerTableModel::refresh);
    connect(&picker_, &KeywordPickerModel::selectionChanged, this, [this] {
        // Ticks change neither which rows show nor their order, so a repaint is enough. Without
        // rows the last index would be row -1, hence the check.
        if (rowCount() > 0) Q_EMIT dataChanged(index(0, tick), index(rowCount() - 1, tick), {Qt::CheckStateRole});
    });
    // The picker may have been filled before this table existed.
    refresh();
}

// Cells have no children, so a valid parent has no columns.
int KeywordPickerTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columnTotal; }

void KeywordPickerTableModel::refresh() {
    // A copy, so sorting it leaves the picker's own order untouched for the next sort to start
    // from.
    auto rows = picker_.visibleRows();
    // Descending swaps the arguments instead of reversing the result, so equal rows keep the
    // picker's order both ways: a 40, b 40, c 60 gives c, a, b.
    std::ranges::stable_sort(rows, [this](const KeywordEvaluation& a, const KeywordEvaluation& b) {
        return sortOrder_ == Qt::AscendingOrder ? lessBy(a, b, sortColumn_) : lessBy(b, a, sortColumn_);
    });
    replaceRows(std::move(rows), [](const KeywordEvaluation& row) { return row.term; });
}

void KeywordPickerTableModel::sort(int column, Qt::SortOrder order) {
    // Qt uses -1 for no sort column; that and the tick column leave the current sort as it is.
    if (column <= tick || column >= columnTotal) return;
    sortColumn_ = column;
    sortOrder_ = order;
    refresh();
}

QVariant KeywordPickerTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const KeywordEvaluation& row = rowAt(index);
    const int column = index.column();
    // Answered before the columns are told apart, so each column gives its raw key whatever text
    // it displays.
    if (role == KeywordCellRole::sortKey) return sortKey(row, column);
    if (column == tick) {
        if (role == Qt::CheckStateRole) return picker_.selection().contains(row.term) ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::AccessibleTextRole) return QStringLiteral("Choose ") + QString::fromStdString(row.term);
        return {};
    }
    switch (column) {
        case keyword:
            if (role == Qt::DisplayRole) return QString::fromStdString(row.term);
            break;
        case popularity:
        case difficulty: {
            const auto value = column == popularity ? row.popularity : row.difficulty;
            // Only popularity carries a source; a missing one, and difficulty in general, counts
            // as estimated.
            const auto source = column == popularity ? row.popularitySource.value_or(PopularitySource::estimated)
                                                     : PopularitySource::estimated;
            const auto kind = column == popularity ? ScoreKind::popularity : ScoreKind::difficulty;
            if (role == KeywordCellRole::value) return number(value);
            if (role == KeywordCellRole::source) return static_cast<int>(source);
            if (role == Qt::DisplayRole) return value ? QString::number(*value) : QString::fromUtf8(kPendingText);
            if (role == Qt::ToolTipRole)
                return QString::fromStdString(value ? scoreHelp(kind, source) : std::string(kPendingHelp));
            // Without a value this role falls through to the empty result at the end.
            if (role == Qt::AccessibleTextRole && value)
                return QString::fromStdString(scoreAccessibleLabel(kind, *value, source));
            break;
        }
        case rank:
            if (role == KeywordCellRole::value) return number(row.position);
            if (role == Qt::DisplayRole)
                return row.position ? QString::number(*row.position) : QStringLiteral(u"\u2013");
            // The badge draws "#" or a medal before the number.
            if (role == Qt::AccessibleTextRole) return QString::fromStdString(positionAccessibleText(row.position));
            break;
        case apps:
            if (role == Qt::DisplayRole)
                return row.appsCount ? QString::number(*row.appsCount) : QStringLiteral(u"\u2014");
            break;
        default: break;
    }
    return {};
}

bool KeywordPickerTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() != tick || role != Qt::CheckStateRole) return false;
    // Anything but Checked unticks, a partial check included. The repaint follows from the
    // picker's selectionChanged, not from here.
    picker_.setTicked(rowAt(index).term, value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags KeywordPickerTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Cells are not selectable, in keeping with the sheet's view, which turns selection off; a row
    // is chosen by its tick alone.
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    if (index.column() == tick) flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant KeywordPickerTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case keyword: return QStringLiteral("Keyword");
        case popularity: return QStringLiteral("Popularity");
        case difficulty: return QStringLiteral("Difficulty");
        case rank: return QStringLiteral("Your rank");
        case apps: return QStringLiteral("Apps count");
        // The tick column has an empty title.
        default: return QString();
    }
}

}
