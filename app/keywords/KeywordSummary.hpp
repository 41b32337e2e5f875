#pragma once

// The five figures of the summary strip above the keyword table, counted over all the rows of
// the app in the market.

#include <QString>

#include <optional>
#include <vector>

#include "models/TrackedKeyword.hpp"

namespace kestravo {

struct SummaryTile {
    enum class Tint { primary, green, red };

    QString title;
    QString value;
    std::optional<QString> detail;
    Tint tint = Tint::primary;

    friend bool operator==(const SummaryTile&, const SummaryTile&) = default;
};

// Tracked, Top 10, Average rank, Since yesterday, Sweet spots.
std::vector<SummaryTile> summaryTiles(const std::vector<TrackedKeywordRow>& rows);

}
