/*
 * Counts all rows in one pass and turns the counts into five tiles with ready-made texts. The
 * tiles come out in a fixed order, also for an empty table, where the share and the average have
 * no value to show.
 */
#include "app/keywords/KeywordSummary.hpp"

#include <cmath>
#include <cstdint>

namespace kestravo {

std::vector<SummaryTile> summaryTiles(const std::vector<TrackedKeywordRow>& rows) {
    std::int64_t ranked = 0;
    std::int64_t topTen = 0;
    std::int64_t positionSum = 0;
    std::int64_t up = 0;
    std::int64_t down = 0;
    std::int64_t sweetSpots = 0;
    for (const auto& row : rows) {
        if (row.position) {
            ++ranked;
            positionSum += *row.position;
            if (*row.position <= 10) ++topTen;
        }
        // A positive change is a move up the ranking. Rows without a change, or with a change of
        // 0, count for neither side.
        if (row.change1d && *row.change1d >= 1) ++up;
        if (row.change1d && *row.change1d < 0) ++down;
        if (row.classification == OpportunityClassification::sweetSpot) ++sweetSpots;
    }
    const auto total = static_cast<std::int64_t>(rows.size());
    using Tint = SummaryTile::Tint;
    std::vector<SummaryTile> tiles;
    tiles.push_back({QStringLiteral("Tracked"), QString::number(total),
                     QStringLiteral("%1 ranked in top 200").arg(ranked), Tint::primary});
    // Left empty for no rows, which also avoids a division by zero. Three of seven keywords in the
    // top 10 give 42.86, shown as 43%.
    std::optional<QString> share;
    if (total > 0) {
        const auto percent = static_cast<std::int64_t>(std::round(100.0 * static_cast<double>(topTen) / total));
        share = QStringLiteral("%1% of keywords").arg(percent);
    }
    tiles.push_back({QStringLiteral("Top 10"), QString::number(topTen), share, Tint::primary});
    // Unranked rows are left out of both sum and count: positions 4, 12, 2, 38, 1 and 27 add up to
    // 84, and over six rows give #14. With none ranked a dash stands in.
    const QString average = ranked > 0 ? QStringLiteral("#%1").arg(static_cast<std::int64_t>(std::round(
                                             static_cast<double>(positionSum) / static_cast<double>(ranked))))
                                       : QStringLiteral("\u2014");
    tiles.push_back({QStringLiteral("Average rank"), average, QStringLiteral("of ranked keywords"), Tint::primary});
    // The tint follows the larger count, so as many rises as falls stay neutral.
    tiles.push_back({QStringLiteral("Since yesterday"),
                     QStringLiteral("\u2191%1  \u2193%2").arg(QString::number(up), QString::number(down)),
                     up > 0 || down > 0 ? QStringLiteral("keywords moved") : QStringLiteral("No changes"),
                     up > down   ? Tint::green
                     : down > up ? Tint::red
                                 : Tint::primary});
    tiles.push_back({QStringLiteral("Sweet spots"), QString::number(sweetSpots),
                     QStringLiteral("high-opportunity keywords"), sweetSpots > 0 ? Tint::green : Tint::primary});
    return tiles;
}

}
