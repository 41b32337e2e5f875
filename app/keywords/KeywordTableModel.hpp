#pragma once

// The keyword table as a Qt item model: the view model's filtered rows in the table's sort
// order, one column per KeywordColumn. New rows, a search or a filter are applied as a diff by
// keyword id, so the selection and the scroll position survive them: a few runs of rows that go
// or come are removed and inserted run by run, anything more (a search that keeps every third
// row, a new order) is one layout change, whose cost does not grow with the number of runs. A few
// rows that took new values in place redraw alone, moving when they sort elsewhere, and coming
// into the filters or leaving them alone; more reach the views in one change too.

#include <QAbstractTableModel>

#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/format/TrendSeries.hpp"
#include "app/keywords/KeywordSort.hpp"
#include "models/Clock.hpp"
#include "models/TrackedKeyword.hpp"

namespace kestravo {

class KeywordsViewModel;

class KeywordTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Role {
        // The column's value as it sorts: a number, a time or the term.
        SortKeyRole = Qt::UserRole + 1,
        KeywordIdRole,
        // Whether the row's keyword is being read afresh.
        RefreshingRole,
    };

    KeywordTableModel(KeywordsViewModel& keywords, std::shared_ptr<const NowProvider> now, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // A header click: the column becomes the first sort key.
    void sort(int column, Qt::SortOrder order) override;

    const KeywordSortOrder& sortOrder() const { return sortOrder_; }
    void setSortOrder(KeywordSortOrder order);

    // The row shown at a table row; valid until the next update.
    const TrackedKeywordRow& rowAt(int row) const { return *visible_[static_cast<std::size_t>(row)]; }
    // The trend of the row shown at a table row, read when its values were read.
    const std::vector<TrendPair>& trendAt(int row) const;
    // The days the trend column looks back.
    int trendDays() const { return trendDays_; }
    void setTrendDays(int days);
    // The clock moved on: the cells of these table rows that tell a time relative to now (Last and
    // the trend's window) say it again. The view names the rows on screen, so the cost is theirs.
    void timeMoved(int firstRow, int lastRow);
    // The shown rows in table order (the screen's visible rows).
    std::vector<TrackedKeywordRow> visibleRows() const;
    // The shown rows whose keyword is in the set, in table order.
    std::vector<TrackedKeywordRow> rowsFor(const std::set<std::int64_t>& keywordIds) const;
    // The table row of a keyword, -1 when it is not shown.
    int rowOf(std::int64_t keywordId) const;
    Date now() const { return now_->now(); }

Q_SIGNALS:
    void sortOrderChanged();
    // Rows came or went in one layout change, which tells the views of no row in particular.
    void shownRowsReplaced();

private:
    void rebuild();
    // All rows in the table's order, sorted again only when the rows or the order change, so that
    // a search or a filter keeps its rows without sorting them.
    const std::vector<const TrackedKeywordRow*>& sortedRows(
        const std::shared_ptr<const std::vector<TrackedKeywordRow>>& rows);
    void updateRows(const std::vector<std::int64_t>& keywordIds);
    // The strict order of the shown rows.
    bool before(const TrackedKeywordRow* a, const TrackedKeywordRow* b) const;
    // Where the row goes among the shown rows that are in order (all but `unplaced`).
    int placeFor(const TrackedKeywordRow* row, const std::unordered_set<const TrackedKeywordRow*>& unplaced) const;
    // `rows`, in order, without the rows `out` and with the rows `in` at their places.
    std::vector<const TrackedKeywordRow*> reordered(const std::vector<const TrackedKeywordRow*>& rows,
                                                    const std::vector<const TrackedKeywordRow*>& out,
                                                    std::vector<const TrackedKeywordRow*> in) const;
    void dropRows(std::vector<int> rows);
    void placeRow(const TrackedKeywordRow* row, const std::unordered_set<const TrackedKeywordRow*>& unplaced);
    void addRow(const TrackedKeywordRow* row);
    // Rows that go or come together: rows [first, last] of the table as it is when the run is made.
    struct RowRun {
        bool comes = false;
        int first = 0;
        int last = 0;
    };
    struct RowChanges {
        // Rows that go, from the bottom, then rows that come, from the top.
        std::vector<RowRun> runs;
        // Whether rows that stay change their order.
        bool reordered = false;
    };
    // Shows `next`, rows of `rows`; with `newValues`, the rows that stay are redrawn too.
    void apply(std::vector<const TrackedKeywordRow*> next, std::shared_ptr<const std::vector<TrackedKeywordRow>> rows,
               bool newValues);
    RowChanges changesTo(const std::vector<const TrackedKeywordRow*>& next) const;
    void replaceRunByRun(std::vector<const TrackedKeywordRow*> next, const std::vector<RowRun>& runs);
    void replaceInOneLayoutChange(std::vector<const TrackedKeywordRow*> next);
    void indexRows();
    void refreshKeywordColumn();

    KeywordsViewModel& keywords_;
    std::shared_ptr<const NowProvider> now_;
    KeywordSortOrder sortOrder_ = defaultKeywordSortOrder();
    // Until the screen says otherwise.
    int trendDays_ = 30;
    // The rows the pointers point into.
    std::shared_ptr<const std::vector<TrackedKeywordRow>> rows_;
    std::vector<const TrackedKeywordRow*> visible_;
    // Every row of rows_ in the table's order; empty when it has to be sorted again.
    std::vector<const TrackedKeywordRow*> sorted_;
    std::unordered_map<std::int64_t, int> rowById_;
};

}
