#include "store/TrackedRowsChange.hpp"

#include <algorithm>
#include <iterator>
#include <type_traits>
#include <unordered_set>

namespace kestravo {

// A table that grows moves its rows rather than copying them.
static_assert(std::is_nothrow_move_constructible_v<TrackedKeywordRow>);

void TrackedRowsChange::applyTo(std::vector<TrackedKeywordRow>& table) && {
    if (complete) {
        table = std::move(rows);
        return;
    }
    // Terms compare as bytes, like the row statement's ORDER BY.
    const auto byTerm = [](const TrackedKeywordRow& a, const TrackedKeywordRow& b) { return a.term < b.term; };
    // A changed row whose term stays takes its old place, so that a change of a few rows in a
    // large table moves no other row; the rest are removed and merged in.
    std::unordered_set<std::int64_t> replaced(removedKeywordIds.begin(), removedKeywordIds.end());
    std::vector<TrackedKeywordRow> added;
    for (auto& row : rows) {
        const auto [first, last] = std::equal_range(table.begin(), table.end(), row, byTerm);
        const auto old = std::find_if(first, last, [&](const auto& o) { return o.keywordId == row.keywordId; });
        if (old == last) {
            replaced.insert(row.keywordId);
            added.push_back(std::move(row));
            continue;
        }
        *old = std::move(row);
        replaced.erase(old->keywordId);
    }
    if (!replaced.empty())
        std::erase_if(table, [&](const TrackedKeywordRow& row) { return replaced.contains(row.keywordId); });
    if (added.empty()) return;
    const auto middle =
        table.insert(table.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    std::inplace_merge(table.begin(), middle, table.end(), byTerm);
}

void TrackedRowsChange::applyTo(std::vector<TrackedKeywordRow>& table) const& {
    TrackedRowsChange(*this).applyTo(table);
}

TrackedRowsChange TrackedRowsChange::combined(TrackedRowsChange earlier, TrackedRowsChange later) {
    if (later.complete) return later;
    if (!earlier.complete) {
        earlier.removedKeywordIds.insert(earlier.removedKeywordIds.end(), later.removedKeywordIds.begin(),
                                         later.removedKeywordIds.end());
    }
    // The earlier rows are a table of their own: the later change replaces and removes in them.
    std::move(later).applyTo(earlier.rows);
    return earlier;
}
}
