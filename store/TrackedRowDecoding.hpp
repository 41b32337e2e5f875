#pragma once

// The two text columns of the keyword table's row query.

#include <string>
#include <string_view>
#include <vector>

#include "models/TrackedKeyword.hpp"

namespace kestravo {

// Tag names joined with U+001F: split, empty pieces dropped, sorted by scalar values of NFC.
std::vector<std::string> decodeTagNames(std::string_view names);

// "day=position" pieces joined with ",": pieces without exactly one "=" skipped, an empty or
// non-numeric position read as unranked, sorted by day.
std::vector<TrendPoint> decodeTrend(std::string_view raw);

}
