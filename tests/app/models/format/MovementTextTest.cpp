/*
 * Checks the text of a notification about rank changes: one line for a movement, the threshold in
 * use, and a summary. The summary counts the movements it is given and lists only the first three,
 * in their given order.
 */
#include "app/format/MovementText.hpp"

#include <gtest/gtest.h>

namespace kestravo {
namespace {

TEST(MovementText, Lines) {
    const std::vector<std::pair<RankMovement, std::string>> cases{
        {{"Snap", "photo editor", "us", std::nullopt, 150}, "photo editor (Snap): unranked \u2192 #150"},
        {{"Snap", "camera", "us", 3, std::nullopt}, "camera (Snap): #3 \u2192 unranked"},
        {{"Snap", "filters", "us~ipad", 12, 4}, "filters (Snap): #12 \u2192 #4"},
    };
    for (const auto& [movement, line] : cases) EXPECT_EQ(movementLine(movement), line);
}

TEST(MovementText, ThresholdsBelowOneMeanFive) {
    // Zero and negative settings count as not set and give 5; 1 is the lowest value taken as it
    // stands.
    const std::vector<std::pair<std::int64_t, std::int64_t>> cases{{0, 5}, {-2, 5}, {1, 1}, {3, 3}, {7, 7}};
    for (const auto& [stored, used] : cases) EXPECT_EQ(movementThreshold(stored), used) << stored;
}

TEST(MovementText, FiveMovementsShowThreeLinesAndCountAll) {
    const std::vector<RankMovement> movements{
        {"A", "one", "us", std::nullopt, 150}, // unranked counts as 201: a climb
        {"A", "two", "us", 3, std::nullopt},   {"A", "three", "us", 20, 10},
        {"A", "four", "us", 10, 20},           {"A", "five", "us", 9, 2},
    };
    // Up are one (201 to 150), three (20 to 10) and five (9 to 2); down are two (3 to 201) and
    // four.
    const auto text = movementNotificationText(movements, 5);
    EXPECT_EQ(text.title, "Keyword rankings moved");
    EXPECT_EQ(text.subtitle, "3 up, 2 down by 5+ positions");
    EXPECT_EQ(text.body, "one (A): unranked \u2192 #150\ntwo (A): #3 \u2192 unranked\nthree (A): #20 \u2192 #10");
}

}
}
