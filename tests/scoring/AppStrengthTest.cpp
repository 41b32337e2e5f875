/*
 * Checks how strong a single app is, from the curves that turn ratings, age and stars into scores
 * up to the weighted total and its gap to a competitor. Times are measured from the fixed kNow, so
 * ages do not drift between runs.
 */
#include <gtest/gtest.h>

#include "Fixtures.hpp"
#include "scoring/AppStrength.hpp"
#include "scoring/StrengthCurves.hpp"

using namespace kestravo;
using namespace kestravo::testing;

TEST(StrengthCurves, QualityBreakpoints) {
    struct Case {
        double stars, score;
    };
    // The curve is straight between the points 3, 4, 4.5 and 5 stars, worth 0, 50, 85 and 100:
    // 4.25 lies halfway from 50 to 85 and gives 67.5. Values outside are clamped, so 7 stars still
    // give 100.
    for (const auto& c : {Case{0, 0}, Case{2.99, 0}, Case{3, 0}, Case{3.999, 49.95}, Case{4, 50}, Case{4.25, 67.5},
                          Case{4.5, 85}, Case{4.75, 92.5}, Case{5, 100}, Case{7, 100}}) {
        EXPECT_NEAR(StrengthCurves::quality(c.stars), c.score, 1e-9) << c.stars;
    }
}

TEST(StrengthCurves, Curves) {
    EXPECT_EQ(StrengthCurves::years(std::nullopt, kNow), std::nullopt);
    EXPECT_EQ(StrengthCurves::years(kNow + std::chrono::seconds(1), kNow), std::nullopt);
    EXPECT_NEAR(*StrengthCurves::years(yearsAgo(2), kNow), 2, 1e-9);
    // The scale is logarithmic with one added to the count: log10(1,000,000) / 6 is exactly 1,
    // hence 100. Negative counts score 0.
    EXPECT_DOUBLE_EQ(StrengthCurves::ratingVolumeScore(999'999), 100);
    EXPECT_DOUBLE_EQ(StrengthCurves::ratingVolumeScore(-5), 0);
    EXPECT_DOUBLE_EQ(StrengthCurves::velocityScore(99'999), 100);
    EXPECT_DOUBLE_EQ(StrengthCurves::ageScore(8), 100);
    EXPECT_DOUBLE_EQ(StrengthCurves::ageScore(2), 25);
    EXPECT_DOUBLE_EQ(StrengthCurves::ratingStrength(10'000'000), 1);
    EXPECT_DOUBLE_EQ(StrengthCurves::ratingStrength(0), 0);
    // Age has a floor of a quarter of a year, so 100 ratings in 0.1 years count as 100 / 0.25 =
    // 400 a year, not 1,000.
    EXPECT_DOUBLE_EQ(StrengthCurves::velocity(100, 0.1), 400);
}

TEST(AppStrength, Score) {
    auto strong = competitor("Big", 999'999);
    strong.releaseDate = yearsAgo(10);
    strong.averageRating = 4.5;
    // Velocity gives 25, volume 45, age 15 and quality 0.15 * 85 = 12.75, together 97.75.
    EXPECT_NEAR(AppStrength::score(strong, kNow), 97.75, 0.01);

    EXPECT_EQ(AppStrength::score(competitor("New", 0), kNow), 0);
    auto rated = competitor("Rated", 0);
    rated.averageRating = 4;
    EXPECT_DOUBLE_EQ(AppStrength::score(rated, kNow), 0.15 * 50);

    // A month-old app is credited with four times its ratings a year; a future date is no date.
    auto young = competitor("Young", 100);
    young.releaseDate = yearsAgo(1.0 / 12);
    auto undated = young;
    undated.releaseDate = kNow + std::chrono::hours(24);
    const double expected = 0.25 * StrengthCurves::velocityScore(400) + 0.45 * StrengthCurves::ratingVolumeScore(100) +
                            0.15 * StrengthCurves::ageScore(1.0 / 12);
    EXPECT_NEAR(AppStrength::score(young, kNow), expected, 1e-9);
    // Without a usable date the app loses its age points but keeps the velocity of 400.
    EXPECT_NEAR(AppStrength::score(undated, kNow), expected - 0.15 * StrengthCurves::ageScore(1.0 / 12), 1e-9);
}

TEST(AppStrength, TitleRelevanceAndGap) {
    // The plural "editors" still matches "Editor". A full match in the title earns 20 and one in
    // the subtitle 8, but words split between the two earn nothing, and neither does a term made
    // of punctuation.
    EXPECT_EQ(AppStrength::titleRelevance("photo editors", "Photo Editor Pro", std::nullopt), 20);
    EXPECT_EQ(AppStrength::titleRelevance("photo editor", "Photos", "Easy editor for photo fans"), 8);
    EXPECT_EQ(AppStrength::titleRelevance("photo editor", "Photo", "Editor"), 0);
    EXPECT_EQ(AppStrength::titleRelevance("!!!", "!!!", "!!!"), 0);
    EXPECT_EQ(AppStrength::gap(60, 30.5, 8), 21.5);
}
