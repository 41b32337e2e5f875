/*
 * Describes the keyword table's columns and orders its rows. sortRows hands each pair of rows to
 * sortsBefore, which walks the keys and asks compareRows about one column at a time until a column
 * tells the rows apart. withPrimaryKey builds the key list from a chosen column, leaving the older
 * keys as tie breakers.
 */
#include "app/keywords/KeywordSort.hpp"

#include <algorithm>
#include <array>
#include <compare>

namespace kestravo {

const KeywordColumnSpec& columnSpec(KeywordColumn column) {
    // The enum's value is the index, so the entries must follow the order of KeywordColumn: trend
    // is 6 and finds the seventh entry. The array is built once, and the references returned stay
    // valid.
    static const std::array<KeywordColumnSpec, kKeywordColumnCount> specs = {{
        {QStringLiteral("Keyword"), 160, 220, 0, true},
        {QStringLiteral("Notes"), 60, 120, 0, false},
        {QStringLiteral("Last"), 60, 80, 110, true},
        {QStringLiteral("Popularity"), 110, 120, 150, true},
        {QStringLiteral("Difficulty"), 110, 120, 150, true},
        {QStringLiteral("Position"), 80, 100, 130, true},
        {QStringLiteral("Trend"), 80, 90, 110, false},
        {QStringLiteral("Apps in Ranking"), 150, 190, 0, true},
        {QStringLiteral("Opportunity"), 120, 140, 180, true},
    }};
    return specs[static_cast<std::size_t>(column)];
}

KeywordSortOrder defaultKeywordSortOrder() { return {{KeywordColumn::popularity, false}}; }

KeywordSortOrder withPrimaryKey(const KeywordSortOrder& order, KeywordColumn column, bool ascending) {
    if (!columnSpec(column).sortable) return order;
    // The column's old key is dropped so that it appears once. Popularity descending, position
    // ascending, with position now descending, becomes position descending, popularity descending.
    KeywordSortOrder result{{column, ascending}};
    for (const auto& key : order) {
        if (key.column != column) result.push_back(key);
    }
    return result;
}

namespace {

template <typename T> int sign(const T& a, const T& b) {
    const auto order = a <=> b;
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

}

int compareRows(const TrackedKeywordRow& a, const TrackedKeywordRow& b, KeywordColumn column) {
    switch (column) {
        // Terms compare by byte, so capitals come before small letters.
        case KeywordColumn::keyword: return a.term.compare(b.term) < 0 ? -1 : a.term == b.term ? 0 : 1;
        case KeywordColumn::last: return sign(a.lastUpdateSortKey(), b.lastUpdateSortKey());
        case KeywordColumn::popularity: return sign(KeywordSortKeys::popularity(a), KeywordSortKeys::popularity(b));
        case KeywordColumn::difficulty: return sign(KeywordSortKeys::difficulty(a), KeywordSortKeys::difficulty(b));
        case KeywordColumn::position: return sign(KeywordSortKeys::position(a), KeywordSortKeys::position(b));
        case KeywordColumn::appsInRanking:
            return sign(KeywordSortKeys::appsInRanking(a), KeywordSortKeys::appsInRanking(b));
        case KeywordColumn::opportunity: return sign(KeywordSortKeys::opportunity(a), KeywordSortKeys::opportunity(b));
        case KeywordColumn::notes:
        case KeywordColumn::trend: return 0;
    }
    return 0;
}

bool sortsBefore(const TrackedKeywordRow& a, const TrackedKeywordRow& b, const KeywordSortOrder& order) {
    for (const auto& key : order) {
        const int compared = compareRows(a, b, key.column);
        // A descending key only reads the sign the other way; equal values fall through to the
        // next key.
        if (compared != 0) return key.ascending ? compared < 0 : compared > 0;
    }
    return false;
}

void sortRows(std::vector<const TrackedKeywordRow*>& rows, const KeywordSortOrder& order) {
    if (order.empty()) return;
    // Only the pointers move, and none may be null. The sort needs sortsBefore to be false for
    // equal rows.
    std::stable_sort(rows.begin(), rows.end(), [&order](const TrackedKeywordRow* a, const TrackedKeywordRow* b) {
        return sortsBefore(*a, *b, order);
    });
}

}
