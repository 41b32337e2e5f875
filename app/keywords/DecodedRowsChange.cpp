/*
 * Turns the day-keyed trends of a rows change into pairs by keyword, and for a whole list also
 * builds its index, search forms and sort order. decodedAndPrepared runs decoded first, because
 * prepare works on the rows it leaves behind. When combined merges two changes it drops the
 * prepared part, so a receiver has to manage without one.
 */
#include "app/keywords/DecodedRowsChange.hpp"

#include <algorithm>
#include <utility>

#include "models/KeywordFilter.hpp"
#include "models/Task.hpp"

namespace kestravo {

DecodedRowsChange DecodedRowsChange::decoded(TrackedRowsChange change) {
    Trends trends;
    trends.reserve(change.rows.size());
    for (auto& row : change.rows) {
        // An observation that is stopped waits for its delivery: a long list stops between rows.
        checkCancellation();
        // Should two rows share a keyword, the later row's trend wins.
        trends.insert_or_assign(row.keywordId, trendPairs(row.trend));
        row.trend = {};
    }
    return {std::move(change), std::move(trends), std::nullopt};
}

DecodedRowsChange DecodedRowsChange::decodedAndPrepared(TrackedRowsChange change, const KeywordSortOrder& order) {
    auto decoded = DecodedRowsChange::decoded(std::move(change));
    if (decoded.change.complete) decoded.prepared = prepare(decoded.change.rows, order);
    return decoded;
}

DecodedRowsChange::Prepared DecodedRowsChange::prepare(const std::vector<TrackedKeywordRow>& rows,
                                                       const KeywordSortOrder& order,
                                                       const std::vector<TrackedKeywordRow>& earlier,
                                                       const std::vector<std::string>& earlierForms) {
    Prepared prepared{indexById(rows), {}, order, {}};
    // Forms are matched to terms by position alone, so lists of unequal length reuse nothing and
    // every form is computed.
    const std::size_t known = earlierForms.size() == earlier.size() ? earlier.size() : 0;
    prepared.searchForms.reserve(rows.size());
    std::size_t from = 0;
    for (const auto& row : rows) {
        checkCancellation();
        // Both lists are in term order: the earlier one is walked once beside this one.
        while (from < known && earlier[from].term < row.term) ++from;
        // With earlier terms "apple", "cat" and rows "banana", "cat", the walk passes "apple" and
        // stops at "cat": "banana" is computed, "cat" reused. As equality is required, a term out
        // of order costs a computation but gets no other term's form.
        const bool formed = from < known && earlier[from].term == row.term;
        prepared.searchForms.push_back(formed ? earlierForms[from] : KeywordFilter::searchForm(row.term));
    }
    std::vector<const TrackedKeywordRow*> sorted(rows.size());
    std::transform(rows.begin(), rows.end(), sorted.begin(), [](const TrackedKeywordRow& row) { return &row; });
    sortRows(sorted, order);
    prepared.sorted.reserve(rows.size());
    // The pointers point into `rows`, so subtracting its start gives the position: the third row
    // yields 2.
    for (const auto* row : sorted) prepared.sorted.push_back(std::size_t(row - rows.data()));
    return prepared;
}

std::unordered_map<std::int64_t, std::size_t> DecodedRowsChange::indexById(const std::vector<TrackedKeywordRow>& rows) {
    std::unordered_map<std::int64_t, std::size_t> index;
    index.reserve(rows.size());
    for (std::size_t position = 0; position < rows.size(); ++position) index.emplace(rows[position].keywordId, position);
    return index;
}

DecodedRowsChange DecodedRowsChange::combined(DecodedRowsChange earlier, DecodedRowsChange later) {
    if (later.change.complete) return later;
    // Removals go first, so a keyword that `later` both removes and carries ends with its new
    // trend. Both loops read `later` before its change is moved away below.
    for (const std::int64_t keywordId : later.change.removedKeywordIds) earlier.trends.erase(keywordId);
    for (auto& [keywordId, trend] : later.trends) earlier.trends.insert_or_assign(keywordId, std::move(trend));
    earlier.change = TrackedRowsChange::combined(std::move(earlier.change), std::move(later.change));
    // Built from rows that have changed since.
    earlier.prepared.reset();
    return earlier;
}

}
