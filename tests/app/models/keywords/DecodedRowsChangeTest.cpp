/*
 * Checks how a decoded change of keyword rows is split, merged and prepared. Each input is a
 * triple: whether the rows are a whole list, the rows, and the ids that leave. Decoding moves the
 * trends out of the rows into a map keyed by keyword id, combining lays a later change over an
 * earlier one, and a whole list can also carry a sorted index, an id lookup and search forms. The
 * prepared part belongs to exact row positions, so it must go as soon as a change alters those
 * rows.
 */
#include "app/keywords/DecodedRowsChange.hpp"

#include <gtest/gtest.h>

#include "KeywordRows.hpp"
#include "models/KeywordFilter.hpp"

namespace kestravo {
namespace {

using testing::keywordRow;

TrackedKeywordRow withTrend(std::int64_t id, std::string term, std::vector<TrendPoint> trend) {
    auto row = keywordRow(id, std::move(term));
    row.trend = std::move(trend);
    return row;
}

// Looks the id up with at(), so a keyword missing from the map throws instead of passing for one
// with an empty trend.
std::vector<std::int64_t> positions(const DecodedRowsChange& decoded, std::int64_t keywordId) {
    std::vector<std::int64_t> result;
    for (const auto& pair : decoded.trends.at(keywordId)) result.push_back(pair.position);
    return result;
}

TEST(DecodedRowsChangeTest, ReadsEachTrendOnceAndKeepsNoDayKeyedPoints) {
    // Two of the four points carry no usable pair: one has no position, the other has a day that
    // is no date. Positions 5 and 3 remain, in their old order.
    const std::vector<TrendPoint> points{{"2025-03-01", 5}, {"2025-03-02", std::nullopt}, {"2025-03-xx", 4},
                                         {"2025-03-03", 3}};
    const auto decoded = DecodedRowsChange::decoded({true, {withTrend(1, "alpha", points), keywordRow(2, "beta")}, {}});
    EXPECT_EQ(decoded.trends.at(1), trendPairs(points));
    EXPECT_EQ(positions(decoded, 1), (std::vector<std::int64_t>{5, 3}));
    EXPECT_TRUE(decoded.trends.at(2).empty());
    for (const auto& row : decoded.change.rows) EXPECT_TRUE(row.trend.empty()) << row.term;
}

TEST(DecodedRowsChangeTest, CombinedChangesCarryTheTrendsOfTheRowsTheyLeave) {
    const auto whole = DecodedRowsChange::decoded(
        {true, {withTrend(1, "alpha", {{"2025-03-01", 5}}), withTrend(2, "beta", {{"2025-03-01", 8}})}, {}});
    // Gives keyword 1 a new trend and removes keyword 2, so the combined map must keep one entry
    // holding 2, without the earlier 5.
    const auto change = DecodedRowsChange::decoded({false, {withTrend(1, "alpha", {{"2025-03-02", 2}})}, {2}});

    const auto both = DecodedRowsChange::combined(whole, change);
    EXPECT_EQ(both.change, TrackedRowsChange::combined(whole.change, change.change));
    EXPECT_EQ(both.trends.size(), 1u);
    EXPECT_EQ(positions(both, 1), (std::vector<std::int64_t>{2}));

    // A later whole table replaces every trend before it.
    const auto replaced = DecodedRowsChange::combined(change, whole);
    EXPECT_EQ(replaced.change, whole.change);
    EXPECT_EQ(replaced.trends, whole.trends);

    // Two changes: the later one's trends win, the earlier one's other rows stay.
    const auto earlier = DecodedRowsChange::decoded({false, {withTrend(3, "gamma", {{"2025-03-01", 7}})}, {}});
    const auto changes = DecodedRowsChange::combined(earlier, change);
    EXPECT_EQ(positions(changes, 1), (std::vector<std::int64_t>{2}));
    EXPECT_EQ(positions(changes, 3), (std::vector<std::int64_t>{7}));
}

TEST(DecodedRowsChangeTest, AWholeListIsPreparedAsTheGuiThreadWouldBuildIt) {
    const std::vector<TrackedKeywordRow> rows{keywordRow(7, "Éclair", 10), keywordRow(3, "beta", 30),
                                              keywordRow(5, "alpha", 30)};
    const KeywordSortOrder order{{KeywordColumn::popularity, false}, {KeywordColumn::keyword, true}};
    const auto whole = DecodedRowsChange::decodedAndPrepared({true, rows, {}}, order);
    ASSERT_TRUE(whole.prepared);
    EXPECT_EQ(whole.prepared->order, order);
    // Indexes into the unsorted rows: the two with popularity 30 come before the one with 10, and
    // the keyword column settles their tie, alpha (2) before beta (1).
    EXPECT_EQ(whole.prepared->sorted, (std::vector<std::size_t>{2, 1, 0}));
    EXPECT_EQ(whole.prepared->indexById, (std::unordered_map<std::int64_t, std::size_t>{{7, 0}, {3, 1}, {5, 2}}));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(whole.prepared->searchForms[i], KeywordFilter::searchForm(rows[i].term));
    }

    // Only a whole list, and not once a change has altered its rows.
    const auto change = DecodedRowsChange::decodedAndPrepared({false, {keywordRow(3, "beta", 90)}, {}}, order);
    EXPECT_FALSE(change.prepared);
    EXPECT_FALSE(DecodedRowsChange::combined(whole, change).prepared);
    // The order of the arguments matters: with the whole list as the later one, its rows stand
    // unaltered and its preparation still fits them.
    EXPECT_TRUE(DecodedRowsChange::combined(change, whole).prepared);
}

}
}
