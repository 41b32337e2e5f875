/*
 * Tests the chain from keyword figures to an opportunity score. A rank is observed or modelled
 * from the difficulty gap, popularity becomes a number of searches, and the click share at that
 * rank turns searches into expected downloads, which a logarithmic scale maps to 0 to 100. The
 * last test covers how the model's parameters are chosen from versioned files.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "scoring/Landing.hpp"

using namespace kestravo;

TEST(LandingModel, PredictsRankAndTopTenShare) {
    const auto& prior = LandingParameters::prior();
    // A known rank is kept as it is, but the top ten share still comes from the gap.
    EXPECT_EQ(LandingModel::predict(7, 80, prior), (LandingPrediction{7, prior.top10Share(80), RankSource::observed}));

    const auto atZero = LandingModel::predict(std::nullopt, 0, prior);
    // The modelled rank is exp(3.9 + 0.045 × gap), so a gap of 0 gives 49.4 and rounds to 49.
    EXPECT_EQ(atZero.expectedRank, 49);
    EXPECT_EQ(atZero.source, RankSource::modeled);
    EXPECT_NEAR(atZero.top10Share, 0.133, 5e-4);
    EXPECT_DOUBLE_EQ(LandingModel::predict(std::nullopt, -15, prior).top10Share, 0.5);

    struct Case {
        double gap;
        std::int64_t rank;
    };
    // The computed gaps invert that formula to land just beside a rounding edge. The ends are
    // clamped: gap -100 gives 0.55 and so rank 1, and 250.6 stays at 250 instead of rounding to
    // 251.
    for (const auto& c : {Case{-100, 1}, Case{-50, 5}, Case{50, 250}, Case{(std::log(48.5001) - 3.9) / 0.045, 49},
                          Case{(std::log(48.4999) - 3.9) / 0.045, 48}, Case{(std::log(250.6) - 3.9) / 0.045, 250}}) {
        EXPECT_EQ(LandingModel::predict(std::nullopt, c.gap, prior).expectedRank, c.rank) << c.gap;
    }
    EXPECT_NEAR(LandingModel::predict(std::nullopt, -50, prior).top10Share, 0.988, 5e-4);
    EXPECT_DOUBLE_EQ(prior.modeledRank(-100), 1);
    EXPECT_DOUBLE_EQ(prior.modeledRank(100), 250);
}

TEST(VolumeCurve, InterpolatesBetweenAnchors) {
    struct Case {
        double popularity, searches;
    };
    // Below 40 the curve is linear between anchors, above it geometric: 45 lies halfway between 70
    // and 280 searches, so it gives √(70 × 280) = 140. The tolerance is relative because the
    // results span five orders of magnitude.
    for (const auto& c : {Case{1, 1}, Case{100, 300'000}, Case{39.5, 67.5}, Case{40, 70}, Case{45, 140},
                          Case{30, 35 + 30.0 * 10 / 19}, Case{55, std::sqrt(280.0 * 1'150)}}) {
        EXPECT_NEAR(VolumeCurve::searches(c.popularity), c.searches, 1e-9 * c.searches) << c.popularity;
    }
    // Popularity 0 counts like 1, which is one search, here doubled by the scale.
    EXPECT_DOUBLE_EQ(VolumeCurve::scaledSearches(0, 2), 2);
}

TEST(DownloadModel, ClickShareAndDownloads) {
    struct Case {
        double rank, share;
    };
    // Shares are interpolated geometrically, and ranks below 1 count as 1. Past rank 20 a power
    // law continues the fall from rank 10 to 20: its exponent is log2(0.013 / 0.0007) = 4.215.
    for (const auto& c : {Case{1, 0.30}, Case{0.4, 0.30}, Case{1.5, std::sqrt(0.30 * 0.18)}, Case{10, 0.013},
                          Case{15, 0.013 * std::sqrt(0.0007 / 0.013)}, Case{20, 0.0007},
                          Case{40, 0.0007 * std::pow(0.5, 4.215012890970851)}}) {
        EXPECT_NEAR(DownloadModel::clickShare(c.rank), c.share, 1e-12) << c.rank;
    }
    // Popularity 50 means 280 searches, so 280 × 0.30 × 0.05 = 4.2. The score is 50 + 20 ×
    // log10(4.2) = 62.46, rounded to 62.
    const double downloads = DownloadModel::expectedDownloads(50, 1, 1, 0.05);
    EXPECT_NEAR(downloads, 4.2, 1e-12);
    EXPECT_EQ(Opportunity::score(downloads), 62);
    EXPECT_NEAR(DownloadModel::lowerBound(downloads), 0.42, 1e-12);
    EXPECT_DOUBLE_EQ(DownloadModel::expectedDownloads(0, 1, 1, 1), 0.30);
}

TEST(Opportunity, ScoreBands) {
    struct Case {
        double downloads;
        std::int64_t score;
    };
    // Each factor of ten is worth 20 points. 300 downloads give 99.54 and round to 100, 0.003
    // falls just below zero, and zero or negative input is caught before the logarithm.
    for (const auto& c : {Case{0, 0}, Case{-1, 0}, Case{0.003, 0}, Case{0.1, 30}, Case{1, 50}, Case{10, 70},
                          Case{100, 90}, Case{300, 100}, Case{1e9, 100}}) {
        EXPECT_EQ(Opportunity::score(c.downloads), c.score) << c.downloads;
    }
}

TEST(LandingParameters, HighestDecodableVersionWins) {
    using parameterfiles::File;
    const std::string first = R"({"version":2,"a":1,"b":2,"c":3,"d":4,"fittedOn":"first"})";
    const std::string second = R"({"version":2,"a":9,"b":9,"c":9,"d":9})";
    const std::string broken = R"({"version":9,"a":1,"b":2,"c":3})";
    // Version 9 lacks "d" and is skipped despite its number. The two files of version 2 tie, and
    // the one listed first wins.
    const auto chosen = LandingParameters::load({File{"landing_v2a.json", first}, File{"landing_v9.json", broken},
                                                 File{"landing_v2b.json", second}, File{"landing_v.json", "not json"}});
    EXPECT_EQ(chosen, (LandingParameters{2, 1, 2, 3, 4, "first"}));
    EXPECT_EQ(LandingParameters::load({}), LandingParameters::prior());
    EXPECT_EQ(LandingParameters::loadBundled(), LandingParameters::prior());
    EXPECT_EQ(LandingParameters::fromJson(LandingParameters::prior().toJson()), LandingParameters::prior());
    EXPECT_FALSE(LandingParameters::fromJson(json::parse(second)).toJson().contains("fittedOn"));
}
