#pragma once

// A change of the keyword table with every trend already read into dated positions, on the thread
// that read the rows, so that the GUI thread parses no day. The rows' own day-keyed points are
// dropped there: a trend is kept in one form only.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "app/format/TrendSeries.hpp"
#include "store/TrackedRowsChange.hpp"

namespace kestravo {

struct DecodedRowsChange {
    using Trends = std::unordered_map<std::int64_t, std::vector<TrendPair>>;

    TrackedRowsChange change;
    // The trend of each row of the change, by keyword.
    Trends trends;

    // Throws CancellationError when the task it runs on is asked to stop.
    static DecodedRowsChange decoded(TrackedRowsChange change);
    // The one change that does what `earlier` followed by `later` does.
    static DecodedRowsChange combined(DecodedRowsChange earlier, DecodedRowsChange later);
};

}
