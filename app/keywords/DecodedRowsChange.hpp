#pragma once

// A change of the keyword table with every trend already read into dated positions, on the thread
// that read the rows, so that the GUI thread parses no day. The rows' own day-keyed points are
// dropped there: a trend is kept in one form only. A whole list can also carry what the GUI thread
// would otherwise build from it before the table shows it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/format/TrendSeries.hpp"
#include "app/keywords/KeywordSort.hpp"
#include "store/TrackedRowsChange.hpp"

namespace kestravo {

struct DecodedRowsChange {
    using Trends = std::unordered_map<std::int64_t, std::vector<TrendPair>>;

    // Built from the rows of a whole list, each by position in it.
    struct Prepared {
        std::unordered_map<std::int64_t, std::size_t> indexById;
        // KeywordFilter::searchForm of each term.
        std::vector<std::string> searchForms;
        KeywordSortOrder order;
        // The positions of the rows in `order`.
        std::vector<std::size_t> sorted;
    };

    TrackedRowsChange change;
    // The trend of each row of the change, by keyword.
    Trends trends;
    // Only for a whole list, and only while it is the list as read.
    std::optional<Prepared> prepared;

    // Throws CancellationError when the task it runs on is asked to stop.
    static DecodedRowsChange decoded(TrackedRowsChange change);
    // Decoded, and a whole list prepared with its rows sorted in `order`.
    static DecodedRowsChange decodedAndPrepared(TrackedRowsChange change, const KeywordSortOrder& order);
    // What the GUI thread would build from a whole list (ordered by term), its rows sorted in
    // `order`. The search forms of terms that `earlier` (ordered by term) holds are taken from
    // `earlierForms`, its forms by position, when there are as many. Throws CancellationError.
    static Prepared prepare(const std::vector<TrackedKeywordRow>& rows, const KeywordSortOrder& order,
                            const std::vector<TrackedKeywordRow>& earlier = {},
                            const std::vector<std::string>& earlierForms = {});
    // Each row's position in `rows`, by keyword.
    static std::unordered_map<std::int64_t, std::size_t> indexById(const std::vector<TrackedKeywordRow>& rows);
    // The one change that does what `earlier` followed by `later` does.
    static DecodedRowsChange combined(DecodedRowsChange earlier, DecodedRowsChange later);
};

}
