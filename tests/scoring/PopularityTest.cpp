/*
 * Tests how a popularity estimate for a search term comes about. Raw observations, meaning
 * competitors, result count and autocomplete, are first reduced to signals, which also have a
 * named form for weights and storage. A linear model with versioned weights turns the signals into
 * a whole number from 1 to 100. The final step prefers a figure from Apple and otherwise may lower
 * the estimate to a cap.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Fixtures.hpp"
#include "scoring/PopularityEstimator.hpp"
#include "scoring/PopularitySignals.hpp"

using namespace kestravo;
using namespace kestravo::testing;

namespace {

// No autocomplete observation is passed, so the autocomplete signals play no part in these tests.
PopularitySignals signalsOf(std::string_view term, const std::vector<Competitor>& competitors,
                            std::int64_t results = 100) {
    return PopularitySignals::compute(term, competitors, results, std::nullopt, 0);
}

AutocompleteObservation observation(std::optional<std::int64_t> prefix, std::int64_t length,
                                    std::optional<std::int64_t> slot, bool found = true) {
    return {found, prefix, length, slot, std::nullopt};
}

} // namespace

TEST(PopularitySignals, ResultAndRatingSignals) {
    struct Case {
        std::int64_t results;
        double fResult;
    };
    // The signal is the result count divided by 200 and stays at 1 beyond that.
    for (const auto& c : {Case{0, 0}, Case{100, 0.5}, Case{200, 1}, Case{201, 1}, Case{5'000, 1}}) {
        EXPECT_EQ(signalsOf("x", {}, c.results).fResult, c.fResult) << c.results;
    }
    const auto one = signalsOf("x", {competitor("A", 999)});
    EXPECT_EQ(one.fDominance, 1);
    EXPECT_DOUBLE_EQ(one.fLeader, 3.0 / 7);
    EXPECT_TRUE(one.hasCompetitors);
    // Ratings enter as log10(1 + count), here 2 and 1, so the lead is (2 - 1) / (2 + 1). The
    // leader is the first app in the list, not the one with most ratings, which is why the
    // reversed order below gives 0.
    EXPECT_NEAR(signalsOf("x", {competitor("A", 99), competitor("B", 9)}).fDominance, 1.0 / 3, 1e-15);
    EXPECT_EQ(signalsOf("x", {competitor("A", 9), competitor("B", 99)}).fDominance, 0);

    const auto four =
        signalsOf("x", {competitor("A", 0), competitor("B", 10), competitor("C", 20), competitor("D", 1'000'000)});
    // Depth uses the median rating count, here (10 + 20) / 2 = 15, plus one. The leader signal
    // averages the first three apps, so the million ratings of the fourth do not affect it.
    EXPECT_DOUBLE_EQ(four.fDepth, std::log10(16.0) / 7);
    EXPECT_DOUBLE_EQ(four.fLeader, (std::log10(1.0) / 7 + std::log10(11.0) / 7 + std::log10(21.0) / 7) / 3);
    // The logarithm is divided by 7, so a hundred million ratings would exceed 1 and are capped.
    EXPECT_EQ(signalsOf("x", {competitor("A", 100'000'000)}).fLeader, 1);

    const auto none = signalsOf("x", {}, 0);
    EXPECT_EQ(none, (PopularitySignals{}));
}

TEST(PopularitySignals, TextSignals) {
    EXPECT_NEAR(signalsOf("photo editor pro", {}).fSpec, 0.39, 1e-12);
    // A single word of 11 characters scores 0; at 14 characters length alone already adds 0.02.
    EXPECT_EQ(signalsOf("photography", {}).fSpec, 0);
    EXPECT_NEAR(signalsOf("photographyyyy", {}).fSpec, 0.02, 1e-12);

    const auto read = signalsOf(
        "photo editor", {competitor("Best Photo Editor"), competitor("Editor for photos"), competitor("Camera")});
    // The title signal needs the words in any order and accepts photos for photo, while the exact
    // signal needs the phrase itself, which only the first name has.
    EXPECT_DOUBLE_EQ(read.fTitle, 2.0 / 3);
    EXPECT_DOUBLE_EQ(read.fExact, 1.0 / 3);
    EXPECT_EQ(read.xTop1Exact, 1);

    auto notes = competitor("Notes");
    notes.developerName = "Acme Labs Inc";
    auto lab = notes;
    lab.developerName = "Lab Co";
    struct Case {
        std::string term;
        Competitor leader;
        double brand;
    };
    // A term counts as a brand when it starts the leader's name or matches its developer.
    // Acmeville shows that the match may end inside a word, but it may not split a character from
    // its combining mark, as in the last case. Labs does not match Lab, and a term without letters
    // matches nothing.
    for (const auto& c : {Case{"acme", competitor("Acme Notes"), 1}, Case{"acme labs", notes, 1}, Case{"labs", lab, 0},
                          Case{"acme", competitor("Acmeville"), 1}, Case{"!!!", competitor("!!! Tool"), 0},
                          Case{"e", competitor("e\u0348clair"), 0}}) {
        EXPECT_EQ(signalsOf(c.term, {c.leader}).xBrand, c.brand) << c.term;
    }
}

TEST(PopularitySignals, AutocompleteSignals) {
    // The score is 0.6 × earliness + 0.4 × slot: prefix 3 of 10 gives 0.8 and slot 1 gives 0.9, so
    // 0.48 + 0.36 = 0.84. A slot past the end adds nothing, so the next case keeps only 0.6 × 0.1.
    EXPECT_NEAR(AutocompleteSignal::score(observation(3, 10, 1)), 0.84, 1e-12);
    EXPECT_NEAR(AutocompleteSignal::score(observation(10, 10, 12)), 0.06, 1e-12);
    EXPECT_EQ(AutocompleteSignal::score(observation(1, 10, 0)), 1);
    // Both parts are 0 here, yet a term that was found keeps at least 0.05. Without a slot, or
    // when not found, it is 0.
    EXPECT_EQ(AutocompleteSignal::score(observation(20, 10, 20)), 0.05);
    EXPECT_EQ(AutocompleteSignal::score(observation(3, 10, std::nullopt)), 0);
    EXPECT_EQ(AutocompleteSignal::score(observation(3, 10, 1, false)), 0);

    const auto s = PopularitySignals::compute("photo", {}, 0, observation(3, 10, 1), 1.7);
    // The last argument of 1.7 would take the signal past 1, so it is capped.
    EXPECT_EQ(s.fAuto, 1);
    EXPECT_EQ(s.fAutoFound, 1);
    EXPECT_DOUBLE_EQ(s.fAutoEarly, 0.8);
    EXPECT_EQ(PopularitySignals::compute("photo", {}, 0, observation(std::nullopt, 10, 1), 0).fAutoEarly, 0);
    // A prefix longer than the term would make earliness negative; it is held at 0.
    EXPECT_EQ(PopularitySignals::compute("photo", {}, 0, observation(30, 10, 1), 0).fAutoEarly, 0);
}

TEST(PopularitySignals, NamedForm) {
    auto s = signalsOf("photo", {competitor("Photo", 10)});
    const auto named = s.named();
    EXPECT_EQ(named.size(), 12u);
    // The competitor flag is not a signal with a weight, so it must be passed separately to
    // restore the same value.
    EXPECT_FALSE(named.contains("hasCompetitors"));
    EXPECT_EQ(PopularitySignals::fromNamed(named, true), s);
    EXPECT_EQ(PopularitySignals::fromNamed({{"fTitle", 0.5}, {"bogus", 3}}, false), (PopularitySignals{.fTitle = 0.5}));
}

TEST(PopularityEstimator, LinearModelUnderThePrior) {
    const PopularityEstimator prior{EstimatorWeights::handSetPrior()};
    // With neither competitors nor signals there is no basis for an estimate, which differs from a
    // low estimate of 1. A single autocomplete signal is enough to get one.
    EXPECT_EQ(prior.estimate(PopularitySignals{}), std::nullopt);
    EXPECT_EQ(prior.estimate(PopularitySignals{.fAuto = 0.5}), 25);
    EXPECT_EQ(prior.estimate(PopularitySignals{.fSpec = 1, .hasCompetitors = true}), 1);

    struct Case {
        double intercept;
        std::int64_t estimate;
    };
    // Halves round away from zero and the result is held within 1 to 100. The value 1e300 does not
    // fit an integer, so the limit has to apply before the conversion.
    for (const auto& c : {Case{2.5, 3}, Case{-2.5, 1}, Case{0.4, 1}, Case{1.5, 2}, Case{100.5, 100}, Case{99.5, 100},
                          Case{1e300, 100}}) {
        // A weight for an unknown signal is ignored, so the intercept alone decides the result.
        EstimatorWeights weights{1, c.intercept, {{"bogus", 40}}, std::nullopt, std::nullopt};
        EXPECT_EQ(PopularityEstimator{weights}.estimate(PopularitySignals{.hasCompetitors = true}), c.estimate)
            << c.intercept;
    }
}

TEST(EstimatorWeights, LoadsTheHighestVersion) {
    using parameterfiles::File;
    const std::string a = R"({"version":3,"intercept":1,"weights":{"fResult":2},"fittedOn":"a","metrics":{"n":5}})";
    const std::string b = R"({"version":3,"intercept":2,"weights":{}})";
    const std::string c = R"({"version":2,"intercept":3,"weights":{}})";
    const std::string bad = R"({"version":9,"intercept":"x","weights":{}})";
    const auto chosen = EstimatorWeights::load({File{"estimator_v2.json", c}, File{"estimator_v3a.json", a},
                                                File{"estimator_v9.json", bad}, File{"estimator_v3b.json", b}});
    // Version 9 fails to decode because its intercept is text; of the two files with version 3,
    // the first one listed is used.
    EXPECT_EQ(chosen.intercept, 1);
    EXPECT_EQ(chosen.metrics, (EstimatorWeights::Metrics{std::nullopt, std::nullopt, 5}));
    EXPECT_EQ(EstimatorWeights::load({}), EstimatorWeights::handSetPrior());
    EXPECT_EQ(EstimatorWeights::loadBundled().version, 0);
    // The search itself reports that nothing was found; falling back to the prior is left to load.
    EXPECT_EQ(EstimatorWeights::highestVersion({}), std::nullopt);

    EXPECT_EQ(EstimatorWeights::fromJson(chosen.toJson()), chosen);
    // Absent optional parts leave no key, and a whole intercept is still written as a
    // floating-point number.
    EXPECT_EQ(json::dump(EstimatorWeights::fromJson(json::parse(b)).toJson()),
              R"({"version":3,"intercept":2.0,"weights":{}})");
    auto undefined = chosen;
    undefined.metrics = EstimatorWeights::Metrics{std::nan(""), 1, 2};
    // JSON has no NaN, so an undefined figure raises an error instead of being written.
    EXPECT_THROW(undefined.toJson(), EncodingError);
}

TEST(PopularityResolution, AppleFigureAndCaps) {
    using R = PopularityResolution;
    using S = PopularitySource;
    // A figure from Apple wins over the estimate, and no cap is reported with it.
    EXPECT_EQ(PopularityResolutionResolver::resolve(80, 42, true, 7, 3), (R{42, S::apple, std::nullopt}));
    EXPECT_EQ(PopularityResolutionResolver::resolve(80, std::nullopt, false, 7, 3),
              (R{80, S::estimated, std::nullopt}));
    EXPECT_EQ(PopularityResolutionResolver::resolve(80, std::nullopt, true, std::nullopt, std::nullopt),
              (R{80, S::estimated, std::nullopt}));
    // With no fourth argument the cap comes from the fifth, one below it: 7 - 1 = 6.
    EXPECT_EQ(PopularityResolutionResolver::resolve(30, std::nullopt, true, std::nullopt, 7),
              (R{6, S::estimatedCapped, 6}));
    // Here 7 sets the cap and 30 does not. The cap is reported although the estimate is already
    // below it, and the source changes only when the value is lowered.
    EXPECT_EQ(PopularityResolutionResolver::resolve(4, std::nullopt, true, 7, 30), (R{4, S::estimated, 6}));
    EXPECT_EQ(PopularityResolutionResolver::resolve(std::nullopt, std::nullopt, true, 7, 30),
              (R{std::nullopt, S::estimated, 6}));
    EXPECT_EQ(PopularityResolutionResolver::resolve(5, std::nullopt, true, 2, 30), (R{1, S::estimatedCapped, 1}));
    // The cap does not go below 1, the lowest popularity, even though 1 - 1 would give 0.
    EXPECT_EQ(PopularityResolutionResolver::resolve(1, std::nullopt, true, 1, 30), (R{1, S::estimated, 1}));
}
