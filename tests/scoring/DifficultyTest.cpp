/*
 * Checks the difficulty of ranking for a term, given the competing apps and the number of results.
 * Seven sub-scores are weighted into one figure, which special rules then scale, cap or raise, and
 * the result is rounded and put into a band. Several tests recompute the weighted figure from the
 * sub-scores and apply the expected rule to it, so they follow the rules without fixing the
 * weights.
 */
#include <gtest/gtest.h>

#include "Fixtures.hpp"
#include "scoring/Difficulty.hpp"

using namespace kestravo;
using namespace kestravo::testing;
using Flags = std::set<DifficultyFlag>;

namespace {

// The default of 200 results keeps the scaling for few results out of tests that are about
// something else.
DifficultyResult compute(const std::vector<Competitor>& competitors, std::string_view term,
                         std::int64_t results = 200) {
    return DifficultyCalculator::compute(competitors, term, results, kNow);
}

// Twenty strong, dated apps by different developers, none named like the term.
std::vector<Competitor> crowded(std::int64_t ratings = 100'000) {
    std::vector<Competitor> list;
    for (int i = 0; i < 20; ++i) {
        auto c = competitor("Tool " + std::to_string(i), ratings, i + 1);
        c.averageRating = 4.5;
        c.releaseDate = yearsAgo(4);
        list.push_back(c);
    }
    return list;
}

// Gives the weighted sum before scaling, caps or floors. As the weights add up to 1, it stays on
// the same 0 to 100 scale as the sub-scores.
double unflagged(const DifficultyResult& r) {
    double w = 0;
    for (const auto& [factor, value] : r.subScores) w += value * DifficultyWeights::standard().weight(factor);
    return w;
}

} // namespace

TEST(Difficulty, NoCompetitorsIsVeryEasy) {
    // The lowest score is 1, not 0, and with nothing to measure the sub-scores stay empty.
    EXPECT_EQ(compute({}, "photo", 0),
              (DifficultyResult{1, {}, {DifficultyFlag::noResults}, DifficultyBand::veryEasy}));
}

TEST(Difficulty, SubScores) {
    auto list = crowded();
    // Each change disturbs different factors: one app has no date, one is very young, one has no
    // ratings, and two share a developer.
    list[0].releaseDate.reset();
    list[1].releaseDate = yearsAgo(0.1);
    list[2].ratingCount = 0;
    list[3].developerId = list[4].developerId;
    const auto r = compute(list, "tool");
    ASSERT_EQ(r.subScores.size(), 7u);
    // The single app without ratings does not pull this down, as it would pull down a mean; it
    // stays at the value for 100,000 ratings.
    EXPECT_DOUBLE_EQ(r.subScores.at(DifficultyFactor::ratingVolume), std::log10(100'001.0) / 6 * 100);
    EXPECT_DOUBLE_EQ(r.subScores.at(DifficultyFactor::titleRelevance), 100);
    // Twenty apps by 19 developers give 1 - 18/19, about 5 points. The scale runs from 0 when the
    // developers all differ to 100 when one owns everything.
    EXPECT_NEAR(r.subScores.at(DifficultyFactor::publisherDiversity), (1 - 18.0 / 19) * 100, 1e-9);
    // The undated app is left out of the mean instead of counting as new: 18 apps of 4 years and
    // one of 0.1 make 19.
    EXPECT_NEAR(r.subScores.at(DifficultyFactor::marketAge), (18 * 4 + 0.1) / 19 * 12.5, 1e-9);
    EXPECT_NEAR(r.subScores.at(DifficultyFactor::ratingQuality), 85, 1e-9);
    // Half of the twenty count twice; log10(0) counts as log10(1).
    EXPECT_NEAR(r.subScores.at(DifficultyFactor::dominantPlayers), 100 * (28 * 5.0 / 7) / 30, 1e-9);
    EXPECT_NEAR(r.subScores.at(DifficultyFactor::reviewVelocity), std::log10(25'001.0) / 5 * 100, 1e-9);
    EXPECT_TRUE(r.flags.empty());
    EXPECT_DOUBLE_EQ(static_cast<double>(r.score), std::round(unflagged(r)));

    // With no dates at all, velocity and age take the neutral 50, whereas missing star ratings
    // count as 0. The shared developer puts publisher diversity at 100.
    const auto undated = compute({competitor("A", 0, 1), competitor("B", 0, 1), competitor("C", 0, 1)}, "x");
    EXPECT_EQ(undated.subScores.at(DifficultyFactor::reviewVelocity), 50);
    EXPECT_EQ(undated.subScores.at(DifficultyFactor::marketAge), 50);
    EXPECT_EQ(undated.subScores.at(DifficultyFactor::ratingQuality), 0);
    EXPECT_EQ(undated.subScores.at(DifficultyFactor::publisherDiversity), 100);
    EXPECT_EQ(
        compute({competitor("A", 0, 1), competitor("B", 0, 2)}, "x").subScores.at(DifficultyFactor::publisherDiversity),
        0);
}

TEST(Difficulty, FewResultsScaleAndCap) {
    const auto full = compute(crowded(), "tool");
    const auto five = compute(crowded(), "tool", 5);
    // Five results halve the score and three multiply it by 0.3, where a cap of 20 and a flag are
    // added. Zero results still give the minimum of 1, even though competitors are passed in.
    EXPECT_EQ(five.score, std::llround(unflagged(full) / 2));
    EXPECT_TRUE(five.flags.empty());
    const auto three = compute(crowded(), "tool", 3);
    EXPECT_EQ(three.score, std::llround(std::min(unflagged(full) * 0.3, 20.0)));
    EXPECT_EQ(three.flags, Flags{DifficultyFlag::smallResultSet});
    EXPECT_EQ(compute(crowded(), "tool", 0).score, 1);
}

TEST(Difficulty, LeaderAndBackfillRules) {
    auto weak = crowded();
    // The first app is the leader. With 499 ratings it caps the score at 35, however strong the
    // others are; 500 is enough to avoid the rule.
    weak[0].ratingCount = 499;
    EXPECT_EQ(compute(weak, "tool").flags, Flags{DifficultyFlag::weakLeader});
    EXPECT_LE(compute(weak, "tool").score, 35);
    weak[0].ratingCount = 500;
    EXPECT_TRUE(compute(weak, "tool").flags.empty());

    // Title share 0.2 and 0.1 with a leader of 4,999 ratings: scaled by 0.52 and 0.3.
    struct Case {
        std::size_t matching;
        std::int64_t leader;
        double factor;
        bool flagged;
    };
    // Both conditions must hold: at a title share of 0.2, a leader with 5,000 ratings already
    // escapes the scaling.
    for (const auto& c :
         {Case{2, 4'999, 0.52, true}, Case{1, 4'999, 0.3, true}, Case{3, 4'999, 1, false}, Case{2, 5'000, 1, false}}) {
        std::vector<Competitor> list;
        for (int i = 0; i < 10; ++i)
            list.push_back(competitor(i < static_cast<int>(c.matching) ? "Photo" : "Other", 100'000, i));
        // For two matches this moves the second one from position 1 to position 9, so the matching
        // titles are not next to each other at the top.
        list[1].name = "Other";
        list[9].name = c.matching >= 2 ? "Photo" : "Other";
        if (c.matching == 3) list[8].name = "Photo";
        list[0].ratingCount = c.leader;
        const auto r = compute(list, "photo");
        EXPECT_EQ(r.flags.contains(DifficultyFlag::backfill), c.flagged) << c.matching << " " << c.leader;
        // The factor is applied to the unrounded sum; scaling an already rounded score could land
        // one point off.
        EXPECT_EQ(r.score, std::llround(unflagged(r) * c.factor)) << c.matching << " " << c.leader;
    }
}

TEST(Difficulty, BrandFloor) {
    EXPECT_GE(compute({competitor("Acme", 1'000)}, "acme").score, 95);
    EXPECT_EQ(compute({competitor("Acme", 1'000)}, "acme").flags, Flags{DifficultyFlag::brand});
    // An exact name is not enough for a brand. Without ratings the app is a weak leader, so the
    // cap of 35 applies rather than the floor of 95.
    const auto unrated = compute({competitor("Acme", 0)}, "acme");
    EXPECT_LE(unrated.score, 35);
    EXPECT_FALSE(unrated.flags.contains(DifficultyFlag::brand));
    // The words of the term must appear in the same order, so "Editor Photo" is no brand for
    // "photo editor".
    EXPECT_FALSE(compute({competitor("Editor Photo", 1'000)}, "photo editor").flags.contains(DifficultyFlag::brand));
    // When the name merely starts with the term, the leader needs more than ten times the ratings
    // of the next app: 1,001 against 100 passes, exactly 1,000 does not.
    EXPECT_TRUE(compute({competitor("Acme Notes", 1'001), competitor("Other", 100)}, "acme")
                    .flags.contains(DifficultyFlag::brand));
    EXPECT_FALSE(compute({competitor("Acme Notes", 1'000), competitor("Other", 100)}, "acme")
                     .flags.contains(DifficultyFlag::brand));
    // Counts at the top of the 64-bit range must still compare correctly, so multiplying or adding
    // to the leader's count is not an option here.
    const auto huge = std::numeric_limits<std::int64_t>::max();
    EXPECT_TRUE(compute({competitor("Acme", huge), competitor("Other", huge / 11)}, "acme")
                    .flags.contains(DifficultyFlag::brand));
}

TEST(Difficulty, BandsAndLabels) {
    struct Case {
        std::int64_t score;
        DifficultyBand band;
    };
    // The cases sit on both sides of each limit; 15, 35, 55, 75 and 90 still belong to the lower
    // band.
    for (const auto& c :
         {Case{15, DifficultyBand::veryEasy}, Case{16, DifficultyBand::easy}, Case{35, DifficultyBand::easy},
          Case{36, DifficultyBand::medium}, Case{55, DifficultyBand::medium}, Case{56, DifficultyBand::hard},
          Case{75, DifficultyBand::hard}, Case{76, DifficultyBand::veryHard}, Case{90, DifficultyBand::veryHard},
          Case{91, DifficultyBand::extreme}}) {
        EXPECT_EQ(difficultyBand(c.score), c.band) << c.score;
    }
    EXPECT_EQ(label(DifficultyBand::veryHard), "Very hard");
    EXPECT_EQ(label(DifficultyFlag::smallResultSet), "Few results");
    EXPECT_DOUBLE_EQ(DifficultyWeights::standard().total(), 1.0);
    EXPECT_EQ(DifficultyCalculator::kFormulaVersion, "d1-c1");
}

TEST(Difficulty, CodesSubScoresAsAlternatingList) {
    const auto r = compute({competitor("Acme", 1'000)}, "acme");
    const Json json = r.toJson();
    // The JSON stores the sub-scores as one flat list of names, each followed by its value, so
    // seven factors give 14 entries.
    EXPECT_EQ(json.at("subScores").size(), 14u);
    EXPECT_EQ(json.at("subScores")[0], "ratingVolume");
    EXPECT_EQ(json.at("band"), "extreme");
    EXPECT_EQ(DifficultyResult::fromJson(json), r);
    // A name without its value leaves the list with an odd length, which must be refused rather
    // than read as a factor with no score.
    EXPECT_THROW(
        DifficultyResult::fromJson(json::parse(R"({"score":1,"subScores":["ratingVolume"],"flags":[],"band":"easy"})")),
        DecodingError);
}
