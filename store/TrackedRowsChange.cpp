#include "store/TrackedRowsChange.hpp"

#include <algorithm>
#include <iterator>
#include <unordered_set>

namespace kestravo {

void TrackedRowsChange::applyTo(std::vector<TrackedKeywordRow>& table) const {
    if (complete) {
        table = rows;
        return;
    }
    std::unordered_set<std::int64_t> replaced(removedKeywordIds.begin(), removedKeywordIds.end());
    for (const auto& row : rows) replaced.insert(row.keywordId);
    std::erase_if(table, [&](const TrackedKeywordRow& row) { return replaced.contains(row.keywordId); });
    // Terms compare as bytes, like the row statement's ORDER BY.
    const auto byTerm = [](const TrackedKeywordRow& a, const TrackedKeywordRow& b) { return a.term < b.term; };
    const auto middle = table.insert(table.end(), rows.begin(), rows.end());
    std::inplace_merge(table.begin(), middle, table.end(), byTerm);
}

TrackedRowsChange TrackedRowsChange::combined(TrackedRowsChange earlier, TrackedRowsChange later) {
    if (later.complete) return later;
    // The earlier rows are a table of their own: the later change replaces and removes in them.
    later.applyTo(earlier.rows);
    if (!earlier.complete) {
        earlier.removedKeywordIds.insert(earlier.removedKeywordIds.end(), later.removedKeywordIds.begin(),
                                         later.removedKeywordIds.end());
    }
    return earlier;
}

}
