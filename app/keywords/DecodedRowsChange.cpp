#include "app/keywords/DecodedRowsChange.hpp"

#include <utility>

#include "models/Task.hpp"

namespace kestravo {

DecodedRowsChange DecodedRowsChange::decoded(TrackedRowsChange change) {
    Trends trends;
    trends.reserve(change.rows.size());
    for (auto& row : change.rows) {
        // An observation that is stopped waits for its delivery: a long list stops between rows.
        checkCancellation();
        trends.insert_or_assign(row.keywordId, trendPairs(row.trend));
        row.trend = {};
    }
    return {std::move(change), std::move(trends)};
}

DecodedRowsChange DecodedRowsChange::combined(DecodedRowsChange earlier, DecodedRowsChange later) {
    if (later.change.complete) return later;
    for (const std::int64_t keywordId : later.change.removedKeywordIds) earlier.trends.erase(keywordId);
    for (auto& [keywordId, trend] : later.trends) earlier.trends.insert_or_assign(keywordId, std::move(trend));
    earlier.change = TrackedRowsChange::combined(std::move(earlier.change), std::move(later.change));
    return earlier;
}

}
