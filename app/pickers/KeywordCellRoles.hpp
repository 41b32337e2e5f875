#pragma once

// The item-data roles that keyword tables share with the delegates that draw their cells.

#include <Qt>

namespace kestravo::KeywordCellRole {

// The column's sort key (a 64-bit integer or a text), with absent values already mapped.
inline constexpr int sortKey = Qt::UserRole + 1;
// The cell's number (a 64-bit integer), or an invalid variant when there is none.
inline constexpr int value = Qt::UserRole + 2;
// The PopularitySource of a popularity, as an integer.
inline constexpr int source = Qt::UserRole + 3;

}
