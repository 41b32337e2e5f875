/*
 * Serves the explorer's rows to a Qt view one page at a time. rows_ holds the complete sorted
 * list, while fetched_ says how many of its rows the view has been told about, and rowCount and
 * data go by fetched_. setRows either refreshes the cells in place or resets to the first page,
 * and fetchMore then raises fetched_ page by page. fetching_ keeps a listener from starting
 * another page inside a change that is still being announced.
 */
#include "app/research/ExplorerTableModel.hpp"

#include <algorithm>

#include "app/format/ExplorerText.hpp"
#include "models/AppleTopTerm.hpp"

namespace kestravo {

namespace {

QString cellText(const ExplorerRow& row, ExplorerColumn column) {
    const auto& evaluation = row.evaluation;
    static const QString dash = QStringLiteral(u"\u2014");
    switch (column) {
        case ExplorerColumn::keyword:
            return QString::fromStdString(row.term.term) + (row.isTracked ? QStringLiteral(", Tracked") : QString());
        case ExplorerColumn::popularity: {
            const auto popularity = row.popularity();
            return popularity ? QString::number(*popularity) : QStringLiteral("Score to see");
        }
        case ExplorerColumn::difficulty:
            return evaluation && evaluation->difficulty ? QString::number(*evaluation->difficulty) : dash;
        case ExplorerColumn::rank:
            if (!evaluation) return dash;
            // A missing rank has two forms: the dash for a term without an evaluation, and this
            // text for one evaluated without a position.
            return evaluation->position ? QStringLiteral("#%1").arg(*evaluation->position)
                                        : QStringLiteral("Not in the top 200");
        case ExplorerColumn::apps:
            return evaluation && evaluation->appsCount ? QString::number(*evaluation->appsCount) : dash;
        case ExplorerColumn::source: return QString::fromUtf8(explorerSourceText(row.term.source).data());
        case ExplorerColumn::category:
            return row.term.genre ? QString::fromStdString(AppleAdsGenre{*row.term.genre}.displayName()) : QString();
    }
    return {};
}

// Lists of different length are unequal as well, so when this holds, fetched_ still fits the new
// rows.
bool sameTerms(const std::vector<ExplorerRow>& a, const std::vector<ExplorerRow>& b) {
    return std::ranges::equal(a, b,
                              [](const ExplorerRow& x, const ExplorerRow& y) { return x.term.term == y.term.term; });
}

}

ExplorerTableModel::ExplorerTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void ExplorerTableModel::setRows(std::vector<ExplorerRow> rows) {
    if (sameTerms(rows, rows_)) {
        rows_ = std::move(rows);
        // Covers the handed-out rows only, as the view knows no others; with none there is no last
        // cell to name.
        if (fetched_ > 0) Q_EMIT dataChanged(index(0, 0), index(fetched_ - 1, kExplorerColumnCount - 1));
        return;
    }
    beginResetModel();
    rows_ = std::move(rows);
    fetched_ = std::min<int>(kPage, int(rows_.size()));
    // The first page is all a reset hands out, also to whoever asks for more while hearing of it.
    fetching_ = true;
    endResetModel();
    fetching_ = false;
}

int ExplorerTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : fetched_; }

int ExplorerTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kExplorerColumnCount;
}

QVariant ExplorerTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= fetched_) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        return cellText(row(index.row()), ExplorerColumn(index.column()));
    }
    return {};
}

QVariant ExplorerTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return QString::fromLatin1(explorerColumnTitle(ExplorerColumn(section)));
}

// Stays true during a running insert if rows are left, so fetchMore checks fetching_ for itself.
bool ExplorerTableModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && fetched_ < int(rows_.size());
}

// With 450 rows, a reset hands out 200, the first call adds 200 and the second the last 50.
void ExplorerTableModel::fetchMore(const QModelIndex& parent) {
    // Whoever hears of a change may ask for more before the change is over.
    if (fetching_ || !canFetchMore(parent)) return;
    fetching_ = true;
    const int more = std::min<int>(kPage, int(rows_.size()) - fetched_);
    // The last row is inclusive: from 200 fetched rows, a full page announces rows 200 to 399.
    // fetched_ may change only between the begin and end calls, because rowCount reports it.
    beginInsertRows({}, fetched_, fetched_ + more - 1);
    fetched_ += more;
    endInsertRows();
    fetching_ = false;
}

}
