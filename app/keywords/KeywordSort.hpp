#pragma once

// The keyword table's columns and its sort: integer keys over optional values, where a missing
// value takes the worst value of its column (so it ends last when the best come first, and first
// the other way round), and a list of keys, the first deciding, ties broken by the next, equal
// rows keeping their order.

#include <QString>

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/KeywordLookupService.hpp"
#include "models/TrackedKeyword.hpp"

namespace kestravo {

enum class KeywordColumn { keyword, notes, last, popularity, difficulty, position, trend, appsInRanking, opportunity };

inline constexpr int kKeywordColumnCount = 9;

struct KeywordColumnSpec {
    QString title;
    int minWidth = 0;
    int idealWidth = 0;
    // 0: no bound.
    int maxWidth = 0;
    bool sortable = true;
};

const KeywordColumnSpec& columnSpec(KeywordColumn column);

namespace KeywordSortKeys {
inline constexpr std::int64_t kMissingHigh = std::numeric_limits<std::int64_t>::max();

inline std::int64_t popularity(const TrackedKeywordRow& row) { return row.popularity.value_or(-1); }
inline std::int64_t difficulty(const TrackedKeywordRow& row) { return row.difficulty.value_or(kMissingHigh); }
inline std::int64_t position(const TrackedKeywordRow& row) { return row.position.value_or(kMissingHigh); }
inline std::int64_t appsInRanking(const TrackedKeywordRow& row) { return row.appsCount.value_or(-1); }
inline std::int64_t opportunity(const TrackedKeywordRow& row) { return row.opportunity.value_or(-1); }
inline std::int64_t popularity(const KeywordEvaluation& evaluation) { return evaluation.popularity.value_or(-1); }
}

struct KeywordSortKey {
    KeywordColumn column = KeywordColumn::popularity;
    bool ascending = false;

    friend bool operator==(const KeywordSortKey&, const KeywordSortKey&) = default;
};

using KeywordSortOrder = std::vector<KeywordSortKey>;

// Popularity, highest first.
KeywordSortOrder defaultKeywordSortOrder();
// The column becomes the first key in the given direction; the keys after it keep their order.
// Columns that cannot be sorted leave the order as it is.
KeywordSortOrder withPrimaryKey(const KeywordSortOrder& order, KeywordColumn column, bool ascending);

// Below 0 when a comes first in ascending order of the column.
int compareRows(const TrackedKeywordRow& a, const TrackedKeywordRow& b, KeywordColumn column);
// Whether a comes before b under the keys; false for rows equal under every key.
bool sortsBefore(const TrackedKeywordRow& a, const TrackedKeywordRow& b, const KeywordSortOrder& order);
// Stable: rows equal under every key keep their given order.
void sortRows(std::vector<const TrackedKeywordRow*>& rows, const KeywordSortOrder& order);

}
