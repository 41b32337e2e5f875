/*
 * Checks the look structs behind the keyword table's cells, which turn plain values into texts,
 * colours and flags. Each test calls a static `of` and compares fields of what it returns, so no
 * widget, store or event loop is involved. The cases sit on the limits where a look changes: the
 * bar colours, the last semibold position, a missing position and a change of zero.
 */
#include <gtest/gtest.h>

#include "app/design/PositionCell.hpp"
#include "app/design/ScoreBadge.hpp"

namespace kestravo {
namespace {

using Kind = ScoreBadgeLook::Kind;

TEST(ScoreBadgeTest, OriginMarksAndHelpFollowTheKindAndSource) {
    // The same 42 is passed throughout, so the differences in marks and wording come from the kind
    // and the source alone.
    const auto estimated = ScoreBadgeLook::of(42, Kind::popularity, PopularitySource::estimated);
    EXPECT_EQ(estimated.prefix, "\u2248");
    EXPECT_FALSE(estimated.seal);
    EXPECT_EQ(estimated.help, "Estimated search popularity (1\u2013100, log scale)");
    EXPECT_EQ(estimated.accessibleLabel, "Estimated popularity \u224842");
    const auto apple = ScoreBadgeLook::of(42, Kind::popularity, PopularitySource::apple);
    EXPECT_TRUE(apple.prefix.isEmpty());
    EXPECT_TRUE(apple.seal);
    EXPECT_EQ(apple.accessibleLabel, "Apple popularity 42 \u2713");
    // Difficulty carries no origin mark, so two quite different sources have to give identical
    // results.
    for (const auto source : {PopularitySource::apple, PopularitySource::estimatedCapped}) {
        const auto difficulty = ScoreBadgeLook::of(42, Kind::difficulty, source);
        EXPECT_TRUE(difficulty.prefix.isEmpty());
        EXPECT_FALSE(difficulty.seal);
        EXPECT_EQ(difficulty.help, "How hard it is to reach the top 10 (1\u2013100)");
        EXPECT_EQ(difficulty.accessibleLabel, "Difficulty 42");
    }
    // The cap is inclusive: a cap of 30 reads as "below 31". Without a storefront category the
    // words "for Games" drop out and the rest of the sentence stays.
    EXPECT_EQ(ScoreBadgeLook::of(20, Kind::popularity, PopularitySource::estimatedCapped, 30, "Games").help,
              "Estimated. Not in Apple's top terms for Games, so capped below 31");
    EXPECT_EQ(ScoreBadgeLook::of(20, Kind::popularity, PopularitySource::estimatedCapped, 30).help,
              "Estimated. Not in Apple's top terms, so capped below 31");
    EXPECT_FALSE(ScoreBadgeLook::of(20, Kind::popularity, PopularitySource::estimated, {}, {}, false).bar);
}

TEST(ScoreBadgeTest, BarColoursChangeAtTheLevelBounds) {
    // Each pair straddles a bound. Popularity turns yellow at 15 and green at 70, while difficulty
    // runs the other way, leaving green at 41 and reaching red at 66, because a high difficulty is
    // the bad end.
    const std::tuple<Kind, std::int64_t, CellColor> cases[] = {
        {Kind::popularity, 14, CellColor::red},    {Kind::popularity, 15, CellColor::yellow},
        {Kind::popularity, 69, CellColor::yellow}, {Kind::popularity, 70, CellColor::green},
        {Kind::difficulty, 40, CellColor::green},  {Kind::difficulty, 41, CellColor::yellow},
        {Kind::difficulty, 65, CellColor::yellow}, {Kind::difficulty, 66, CellColor::red}};
    for (const auto& [kind, value, color] : cases) {
        EXPECT_EQ(ScoreBadgeLook::of(value, kind, PopularitySource::estimated).bar, color) << value;
    }
}

TEST(OpportunityBadgeTest, ClassesNameTheirChip) {
    // A score without a class still shows its number, here "0", but gets no chip.
    EXPECT_FALSE(OpportunityBadgeLook::of(0, std::nullopt).chip);
    EXPECT_EQ(OpportunityBadgeLook::of(0, std::nullopt).value, "0");
    const auto sweet = OpportunityBadgeLook::of(81, OpportunityClassification::sweetSpot);
    EXPECT_EQ(sweet.chip, "Sweet spot");
    EXPECT_EQ(sweet.chipColor, CellColor::green);
    EXPECT_EQ(OpportunityBadgeLook::of(5, OpportunityClassification::brand).chipColor, CellColor::purple);
}

TEST(PositionCellTest, PositionsAndChanges) {
    // Ten is the last position drawn semibold; 11 is already plain.
    EXPECT_TRUE(PositionCellLook::of(10, {}).semibold);
    EXPECT_FALSE(PositionCellLook::of(11, {}).semibold);
    EXPECT_EQ(PositionCellLook::of(11, {}).text, "#11");
    EXPECT_FALSE(PositionCellLook::of(11, {}).change);
    // A missing position is not a missing change: the cell reads "200+", and the change of 0 still
    // yields a change look, shown as a dash.
    const auto unranked = PositionCellLook::of(std::nullopt, 0);
    EXPECT_EQ(unranked.text, "200+");
    EXPECT_EQ(unranked.help, "Not in the top 200 results");
    EXPECT_EQ(unranked.change->text, "\u2013");

    // The sign goes into the direction and the colour, so -3 is drawn as "3" in red with `up`
    // false.
    const auto down = ChangeCellLook::of(-3);
    EXPECT_TRUE(down.moved);
    EXPECT_FALSE(down.up);
    EXPECT_EQ(down.text, "3");
    EXPECT_EQ(down.color, CellColor::red);
    EXPECT_EQ(down.help, "Down 3 positions");
    EXPECT_EQ(ChangeCellLook::of(1).help, "Up 1 positions");
    EXPECT_FALSE(ChangeCellLook::of(0).moved);
    EXPECT_EQ(ChangeCellLook::of(std::nullopt).color, CellColor::quaternary);
    EXPECT_EQ(PendingCell::text, "\u2014");
}

}
}
