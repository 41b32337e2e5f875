#pragma once

#include <cstdint>
#include <vector>

#include "models/TrackedKeyword.hpp"

namespace kestravo {

// A change of the keyword table of one app in one market, as its live observation delivers it.
struct TrackedRowsChange {
    // True when `rows` are the whole table, which they then replace: the first change of an
    // observation, and one after changes that could not be narrowed to their keywords.
    bool complete = false;
    // New and changed rows, ordered by term.
    std::vector<TrackedKeywordRow> rows;
    // Keywords that have no row (any more); ids the table does not hold are ignored.
    std::vector<std::int64_t> removedKeywordIds;

    // Applies the change to a table ordered by term; the table stays ordered by term. A change
    // given up moves its rows into the table; one kept copies them.
    void applyTo(std::vector<TrackedKeywordRow>& table) &&;
    void applyTo(std::vector<TrackedKeywordRow>& table) const&;
    // The one change that does what this change followed by `later` does.
    static TrackedRowsChange combined(TrackedRowsChange earlier, TrackedRowsChange later);

    friend bool operator==(const TrackedRowsChange&, const TrackedRowsChange&) = default;
};

}
