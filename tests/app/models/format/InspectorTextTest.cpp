/*
 * Pins the wording, rounding, limits and colours of the inspector's texts. Most tests build a
 * score, a row or an insight and compare the whole tile or row that comes out of it. The rank,
 * difficulty, popularity and opportunity tiles are also built from nullopt, which fixes what
 * stands there when there is no value. The tests share only the helper scoreOf.
 */
#include "app/format/InspectorText.hpp"

#include <gtest/gtest.h>

#include "models/DayKey.hpp"

namespace kestravo {
namespace {

// Sets the three fields the tiles read and leaves the others at their defaults. Tests of one tile
// pass 1 for the value that doesn't matter to them.
KeywordScore scoreOf(std::optional<std::int64_t> popularity, PopularitySource source, std::int64_t difficulty) {
    KeywordScore score;
    score.popularity = popularity;
    score.popSource = source;
    score.difficulty = difficulty;
    return score;
}

TEST(InspectorText, ChangeTextPointsUpForAPositiveChange) {
    EXPECT_EQ(changeText(std::nullopt, "in 7 days"), "No change in 7 days");
    EXPECT_EQ(changeText(0, "in 7 days"), "No change in 7 days");
    EXPECT_EQ(changeText(3, "in 7 days"), "\u21913 in 7 days");
    EXPECT_EQ(changeText(-2, "in 7 days"), "\u21932 in 7 days");
}

// The change keeps the primary tone even when it is a fall. With no row the position reads "200+",
// the same words as for an app outside the results.
TEST(InspectorText, RankTileReadsTheSelectedRow) {
    TrackedKeywordRow row;
    row.position = 3;
    row.change7d = -2;
    EXPECT_EQ(rankTile(row), (StatTileText{"Rank", "#3", "\u21932 in 7 days", TextTone::primary}));
    EXPECT_EQ(rankTile(std::nullopt), (StatTileText{"Rank", "200+", "No change in 7 days", TextTone::primary}));
}

TEST(InspectorText, DifficultyBandsAndColoursChangeAtTheirOwnBounds) {
    // Each pair of neighbours straddles a limit. The words change after 35, 60 and 80, the colours
    // after 40 and 65, so 36 is "Moderate" but still green and 61 is "Hard" but still yellow.
    // Deriving one from the other would break these cases.
    const std::tuple<std::int64_t, const char*, TextTone> cases[] = {
        {35, "Easy", TextTone::green},      {36, "Moderate", TextTone::green},  {40, "Moderate", TextTone::green},
        {41, "Moderate", TextTone::yellow}, {60, "Moderate", TextTone::yellow}, {61, "Hard", TextTone::yellow},
        {65, "Hard", TextTone::yellow},     {66, "Hard", TextTone::red},        {80, "Hard", TextTone::red},
        {81, "Very hard", TextTone::red},
    };
    for (const auto& [difficulty, band, tone] : cases) {
        const auto tile = difficultyTile(scoreOf(1, PopularitySource::estimated, difficulty));
        EXPECT_EQ(tile.detail, band) << difficulty;
        EXPECT_EQ(tile.tone, tone) << difficulty;
    }
    EXPECT_EQ(difficultyTile(std::nullopt), (StatTileText{"Difficulty", "\u2014", std::nullopt, TextTone::primary}));
}

TEST(InspectorText, PopularityTileMarksEstimatesAndNamesTheSource) {
    EXPECT_EQ(popularityTile(scoreOf(42, PopularitySource::estimated, 1)),
              (StatTileText{"Popularity", "\u224842", "Estimated", TextTone::primary}));
    EXPECT_EQ(popularityTile(scoreOf(42, PopularitySource::apple, 1)).value, "42");
    EXPECT_EQ(popularityTile(scoreOf(42, PopularitySource::apple, 1)).detail, "Apple Ads");
    // The source is named even when there is no value, while a missing score, checked last, has no
    // detail at all.
    EXPECT_EQ(popularityTile(scoreOf(std::nullopt, PopularitySource::estimatedCapped, 1)),
              (StatTileText{"Popularity", "\u2014", "Estimated (capped)", TextTone::primary}));
    EXPECT_EQ(popularityTile(std::nullopt).detail, std::nullopt);
}

TEST(InspectorText, OpportunityTileTakesTheClassificationsLabelAndColour) {
    AppKeywordInsight insight;
    insight.opportunity = 72;
    insight.classification = OpportunityClassification::brand;
    EXPECT_EQ(opportunityTile(insight), (StatTileText{"Opportunity", "72", "Brand", TextTone::purple}));
    EXPECT_EQ(opportunityTile(std::nullopt), (StatTileText{"Opportunity", "\u2014", std::nullopt, TextTone::primary}));
    EXPECT_EQ(classificationTone(OpportunityClassification::goodTarget), TextTone::blue);
    EXPECT_EQ(classificationTone(OpportunityClassification::skip), TextTone::secondary);
}

TEST(InspectorText, SourceRowsListOnlyTheValuesThatAreSet) {
    // A capped estimate: our own figure is 44, the genre's cap is 30, and so the popularity shown
    // is 30.
    KeywordScore score = scoreOf(30, PopularitySource::estimatedCapped, 1);
    score.popInternal = 44;
    score.popCap = 30;
    using Rows = std::vector<std::pair<std::string, std::string>>;
    // The cap is inclusive but worded as a bound, so 30 becomes "below 31".
    EXPECT_EQ(popularitySourceRows(score, DayKey::date("2025-10-26")),
              (Rows{{"Our estimate", "44"}, {"Genre cap", "below 31"}, {"Apple data week", "2025-10-26"}}));
    score.popApple = 51;
    // Clearing both fields shows that their rows go away instead of staying with a dash or a zero.
    score.popInternal.reset();
    score.popCap.reset();
    EXPECT_EQ(popularitySourceRows(score, std::nullopt), (Rows{{"Apple Ads value", "51"}}));
    EXPECT_TRUE(popularitySourceRows(std::nullopt, std::nullopt).empty());
}

TEST(InspectorText, DifficultyFactorsInOrderWithRoundedScoresBandsAndWeights) {
    // Three known factors are left out and one unknown name is added. The result still has seven
    // rows in a fixed order, and the unknown name gets none.
    const auto rows = difficultyFactorRows({{"ratingVolume", 40.4},
                                            {"dominantPlayers", 40.5},
                                            {"marketAge", 65.5},
                                            {"titleRelevance", 250},
                                            {"unknown", 99}});
    // An assertion that stops the test, because the lines below index up to rows[6].
    ASSERT_EQ(rows.size(), 7u);
    std::vector<std::string> labels;
    for (const auto& row : rows) labels.push_back(row.label);
    EXPECT_EQ(labels,
              (std::vector<std::string>{"Rating volume", "Dominant players", "Review velocity", "Rating quality",
                                        "Market age", "Publisher concentration", "Keyword in titles"}));
    // The colour limits are those of the difficulty tile: 40.4 rounds to 40 and is green, 40.5
    // rounds to 41 and is yellow, 65.5 rounds to 66 and is red.
    EXPECT_EQ(rows[0].rounded, 40);
    EXPECT_EQ(rows[0].tone, TextTone::green);
    EXPECT_EQ(rows[0].weight, "30%");
    EXPECT_EQ(rows[0].help, "Weight 30% of the difficulty score");
    EXPECT_EQ(rows[1].rounded, 41);
    EXPECT_EQ(rows[1].tone, TextTone::yellow);
    EXPECT_EQ(rows[1].weight, "20%");
    EXPECT_EQ(rows[2].rounded, 0); // missing counts as 0
    EXPECT_EQ(rows[2].weight, "10%");
    EXPECT_EQ(rows[4].rounded, 66);
    EXPECT_EQ(rows[4].tone, TextTone::red);
    // Values above 100 are shown as they are, not cut to the scale.
    EXPECT_EQ(rows[6].rounded, 250);
    EXPECT_EQ(rows[6].subScore, 250);
}

TEST(InspectorText, FlagChipsNameKnownFlagsAndShowOthersAsTheyStand) {
    EXPECT_EQ(difficultyFlagText("smallResultSet"), "Few results");
    EXPECT_EQ(difficultyFlagText("noResults"), "No results");
    EXPECT_EQ(difficultyFlagText("foo"), "foo");
}

TEST(InspectorText, OpportunityCardTexts) {
    AppKeywordInsight insight;
    insight.expectedRank = 7;
    insight.rankSource = RankSource::observed;
    EXPECT_EQ(expectedRankText(insight), "#7 (today)");
    insight.expectedRank = 23;
    insight.rankSource = RankSource::modeled;
    EXPECT_EQ(expectedRankText(insight), "\u2248 #23");
    // Both ends are cut down to whole numbers, not rounded: 0.9 gives 0 and 4.99 gives 4.
    EXPECT_EQ(downloadsText(0.9, 4.99), "~0\u20134");
    EXPECT_EQ(downloadsText(3.4, 12.8), "~3\u201312");
    EXPECT_NE(opportunityCaption(RankSource::observed), opportunityCaption(RankSource::modeled));
}

TEST(InspectorText, TitleMatchNeedsEveryPieceAnywhereInTheName) {
    // The keyword is split into pieces and each must occur somewhere in the name, in any order and
    // also inside a word, so "cam" is found in "Webcamz". A keyword with no pieces left, empty or
    // only quotes and spaces, matches nothing, though "every piece is found" would hold for it
    // trivially.
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"photo editor", "Photo Editor Pro", true},
        {"photo editor", "Editor for Photos", true},
        {"photo editor", "Photo Tools", false},
        {"cam", "Camera+", true},
        {"cam", "Webcamz", true},
        {"", "Anything", false},
        {"  \"  \" ", "Anything", false},
    };
    for (const auto& [keyword, name, matches] : cases) {
        EXPECT_EQ(titleMatchesKeyword(keyword, name), matches) << keyword << " / " << name;
    }
}

TEST(InspectorText, ApplePopularityMessagesAndChange) {
    // The arguments are whether the store is the Mac's, whether Apple Ads is connected, and the
    // number of weeks. They are weighed in that order: a Mac store gets its message even when
    // connected, and a missing connection is named even when a week exists.
    EXPECT_EQ(applePopularityMessage(true, true, 0), "Apple's data covers iPhone and iPad searches only.");
    EXPECT_EQ(applePopularityMessage(false, false, 1),
              "Connect Apple Ads in Settings to see Apple's weekly popularity trend.");
    EXPECT_EQ(applePopularityMessage(false, true, 1), "One week so far. Load history to backfill from October 2025.");
    EXPECT_EQ(applePopularityMessage(false, true, 0),
              "No Apple data yet. Terms outside Apple's top lists have no weekly values.");
    // The earlier value comes first, so 40 then 35 is a fall of 5. No change counts as "Up 0".
    EXPECT_EQ(applePopularityChange(40, 35, "2025-10-05"),
              std::pair(std::string("Down 5 since 2025-10-05"), TextTone::red));
    EXPECT_EQ(applePopularityChange(35, 40, "2025-10-05"),
              std::pair(std::string("Up 5 since 2025-10-05"), TextTone::green));
    EXPECT_EQ(applePopularityChange(35, 35, "2025-10-05").first, "Up 0 since 2025-10-05");
}

}
}
