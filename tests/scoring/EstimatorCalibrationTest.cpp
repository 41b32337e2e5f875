/*
 * Checks how estimator weights are fitted to labelled samples and how the fit is judged. Samples
 * built by small helpers go through calibrate, which splits them, fits weights on one part and
 * reports figures, a baseline and the worst errors on the held-out part. The figures come from the
 * same evaluation that is tested on its own, where NaN marks a figure that cannot be computed. The
 * remaining tests cover rebuilding signals from raw observations, the JSON form, the pass limits
 * and the choice of terms to sample. Nothing is shared between tests apart from the helpers.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Fixtures.hpp"
#include "scoring/EstimatorCalibration.hpp"

using namespace kestravo;
using namespace kestravo::EstimatorCalibration;
using kestravo::testing::competitor;

namespace {

// The competitor flag is set even when no signals are passed, so such a sample still gets an
// estimate from the intercept. A test that needs the case without any estimate has to clear the
// flag itself.
CalibrationSample sample(std::string term, double label, std::map<std::string, double> signals = {},
                         bool negative = false) {
    CalibrationSample s;
    s.term = std::move(term);
    s.country = "us";
    s.label = label;
    s.isNegative = negative;
    s.signals = std::move(signals);
    s.hasCompetitors = true;
    return s;
}

// Labels that follow the signals linearly, with a little deterministic noise.
std::vector<CalibrationSample> linearSamples(int count) {
    std::vector<CalibrationSample> samples;
    for (int i = 0; i < count; ++i) {
        // The multipliers share no factor with 101 and 97, so both signals scatter over 0 to 1
        // without a random source. For i = 3 they are 0.10 and 62 / 96 = 0.646, the noise is 0.3
        // and the label is 10 + 4 + 19.375 + 0.3 = 33.675, which is not negative because it is not
        // below 30.
        const double leader = (i * 37 % 101) / 100.0, autocomplete = (i * 53 % 97) / 96.0;
        const double noise = ((i * 7919) % 11 - 5) / 10.0;
        const double label = 10 + 40 * leader + 30 * autocomplete + noise;
        samples.push_back(
            sample("t" + std::to_string(i), label, {{"fLeader", leader}, {"fAuto", autocomplete}}, label < 30));
    }
    return samples;
}

AppleTopTerm topTerm(std::string term, std::string genre, std::int64_t popularity) {
    return AppleTopTerm{"us",         Date{},      AppleAdsGenre{std::move(genre)}, std::move(term), 1, popularity,
                        std::nullopt, std::nullopt};
}

// The second half of the pair is the estimate, so this is the absolute error by which the worst
// list is ordered.
double errorOf(const std::pair<CalibrationSample, std::int64_t>& entry) {
    return std::abs(static_cast<double>(entry.second) - entry.first.label);
}

} // namespace

TEST(CalibrationSample, SignalsFromTheNamedForm) {
    // The unknown name is dropped without an error, and the competitor flag comes from the sample,
    // not from the map.
    const auto s = sample("x", 1, {{"fTitle", 0.5}, {"bogus", 9}}).popularitySignals();
    EXPECT_EQ(s, (PopularitySignals{.fTitle = 0.5, .hasCompetitors = true}));

    auto raw = sample("photo", 1, {{"fTitle", 0.5}});
    raw.competitors = std::vector<Competitor>{competitor("Photo", 100)};
    // Competitors alone are not enough to rebuild: without a result count the sample comes back
    // unchanged.
    EXPECT_EQ(raw.rebuildingSignals(), raw);
    raw.resultCount = 200;
    const auto rebuilt = raw.rebuildingSignals();
    EXPECT_EQ(rebuilt.signals, PopularitySignals::compute("photo", *raw.competitors, 200, std::nullopt, 0).named());
    EXPECT_EQ(rebuilt.signals.at("fAuto"), 0);
    raw.autocomplete = AutocompleteObservation{true, 3, 5, 0, std::nullopt};
    // Slot 0 earns the full 0.4. Prefix 3 of 5 characters gives (5 - 3 + 1) / 5 = 0.6 for the part
    // weighted 0.6, so the total is 0.76.
    EXPECT_NEAR(raw.rebuildingSignals().signals.at("fAuto"), 0.4 + 0.6 * 0.6, 1e-12);
}

TEST(CalibrationSample, Json) {
    auto s = sample("photo", 42.5, {{"fTitle", 0.5}});
    // Optional fields that are unset leave no key behind, not even a null.
    EXPECT_EQ(
        json::dump(s.toJson()),
        R"({"term":"photo","country":"us","label":42.5,"isNegative":false,"isBrand":false,"signals":{"fTitle":0.5},"hasCompetitors":true})");
    s.genre = "GAMES";
    s.competitors = std::vector<Competitor>{competitor("Photo", 100)};
    s.resultCount = 7;
    s.autocomplete = AutocompleteObservation{true, 3, 5, 0, std::nullopt};
    EXPECT_EQ(CalibrationSample::fromJson(s.toJson()), s);
    auto missing = s.toJson();
    missing.erase("hasCompetitors");
    EXPECT_THROW(CalibrationSample::fromJson(missing), DecodingError);
}

TEST(EstimatorCalibration, Gates) {
    const Gates gates;
    // The limits are inclusive: a sample of figures exactly at 0.65, 8.0 and 0.9 passes. The next
    // line fails on the NaN alone, since an undefined figure never satisfies a comparison.
    EXPECT_TRUE(gates.passes({0.65, 0, 8.0, 0.9, 0, 3}));
    EXPECT_FALSE(gates.passes({0.7, 0, 7.9, std::nan(""), 0, 3}));
    EXPECT_FALSE(gates.passes({0.64, 0, 1, 1, 0, 3}));
    EXPECT_EQ(Gates::standard(), (Gates{0.65, 8.0, 0.9}));
}

TEST(EstimatorCalibration, EvaluateMarksUndefinedFigures) {
    const auto prior = EstimatorWeights::handSetPrior();
    const auto none = evaluate(prior, {});
    EXPECT_TRUE(std::isnan(none.spearman) && std::isnan(none.mae) && std::isnan(none.auc));
    EXPECT_EQ(none.n, 0);

    // A sample with nothing to estimate from counts as estimate 1.
    auto empty = sample("x", 4);
    empty.hasCompetitors = false;
    const auto one = evaluate(prior, {empty});
    // The estimate of 1 against the label 4 gives an error of 3. A single sample is enough for the
    // mean error but not for a correlation.
    EXPECT_EQ(one.mae, 3);
    EXPECT_TRUE(std::isnan(one.spearman) && std::isnan(one.pearson) && std::isnan(one.auc) &&
                std::isnan(one.positivesSpearman));

    // Both samples are positives, so there is no negative to separate them from and the AUC stays
    // undefined, while both rank correlations can be computed.
    const auto positives = evaluate(prior, {sample("a", 10, {{"fLeader", 0.1}}), sample("b", 30, {{"fLeader", 0.9}})});
    EXPECT_TRUE(std::isnan(positives.auc));
    EXPECT_EQ(positives.spearman, 1);
    EXPECT_EQ(positives.positivesSpearman, 1);

    // Marking the first sample negative turns this round: the AUC now has one of each kind, but a
    // lone positive cannot be correlated.
    const auto mixed =
        evaluate(prior, {sample("a", 10, {{"fLeader", 0.1}}, true), sample("b", 30, {{"fLeader", 0.9}})});
    EXPECT_EQ(mixed.auc, 1);
    EXPECT_TRUE(std::isnan(mixed.positivesSpearman));
    EXPECT_NE(mixed, mixed); // NaN never equals
}

TEST(EstimatorCalibration, FitsHeldOutAndReproducible) {
    const auto samples = linearSamples(200);
    // The last argument fixes the split, so 60 of 200 samples are held out in the same way on each
    // run.
    const auto result = calibrate(samples, EstimatorWeights::handSetPrior(), 4, "test fit", 7);
    EXPECT_EQ(result.trainCount, 140);
    EXPECT_EQ(result.testCount, 60);
    EXPECT_EQ(result.weights.version, 4);
    EXPECT_EQ(result.weights.fittedOn, "test fit");
    // Signals missing from the samples still receive a weight, which is why there are twelve and
    // not two.
    EXPECT_EQ(result.weights.weights.size(), 12u);
    EXPECT_NEAR(result.weights.weights.at("fLeader"), 40, 1);
    EXPECT_NEAR(result.weights.weights.at("fAuto"), 30, 1);
    EXPECT_NEAR(result.weights.intercept, 10, 1);
    EXPECT_TRUE(Gates{}.passes(result.fitted))
        << result.fitted.spearman << " " << result.fitted.mae << " " << result.fitted.auc;
    EXPECT_LT(result.fitted.mae, result.baseline.mae);
    // The stored count is the full 200 samples, although the two figures beside it come from the
    // 60 held-out ones.
    EXPECT_EQ(result.weights.metrics, (EstimatorWeights::Metrics{result.fitted.spearman, result.fitted.mae, 200}));
    ASSERT_EQ(result.worst.size(), 60u);
    for (std::size_t i = 1; i < result.worst.size(); ++i)
        EXPECT_GE(errorOf(result.worst[i - 1]), errorOf(result.worst[i]));

    const auto again = calibrate(samples, EstimatorWeights::handSetPrior(), 4, "test fit", 7);
    EXPECT_EQ(again.weights, result.weights);
    EXPECT_EQ(again.lambda, result.lambda);
}

TEST(EstimatorCalibration, SplitSizesAndEqualErrorsKeepSampleOrder) {
    struct Case {
        int count;
        std::int64_t test;
    };
    // Three tenths are held out, rounded to the nearest count: 5 samples give 1.5 and so 2, while
    // 1 sample gives 0.3 and so none.
    for (const auto& c : {Case{10, 3}, Case{5, 2}, Case{1, 0}}) {
        std::vector<CalibrationSample> samples;
        // Equal labels and no signals make the errors equal, so the order in the worst list can
        // only come from the sample order. Single-digit suffixes keep text order and index order
        // the same.
        for (int i = 0; i < c.count; ++i) samples.push_back(sample("s" + std::to_string(i), 50));
        const auto result = calibrate(samples, EstimatorWeights::handSetPrior(), 1, "", 42);
        EXPECT_EQ(result.testCount, c.test);
        EXPECT_EQ(result.trainCount, c.count - c.test);
        for (std::size_t i = 1; i < result.worst.size(); ++i) {
            EXPECT_LT(result.worst[i - 1].first.term, result.worst[i].first.term);
        }
    }
    // An empty input yields a zero model with undefined figures instead of an exception.
    const auto empty = calibrate({}, EstimatorWeights::handSetPrior(), 1, "", 42);
    EXPECT_EQ(empty.weights.intercept, 0);
    EXPECT_TRUE(empty.weights.weights.empty());
    EXPECT_EQ(empty.lambda, 0);
    EXPECT_EQ(empty.fitted.n, 0);
    EXPECT_TRUE(std::isnan(empty.fitted.mae));
    EXPECT_TRUE(empty.worst.empty());
}

TEST(EstimatorCalibration, StratifiedSample) {
    const std::vector<AppleTopTerm> terms{topTerm("budget", "FINANCE", 45), topTerm("bank", "FINANCE", 45),
                                          topTerm("stocks", "FINANCE", 45), topTerm("chess", "GAMES", 47),
                                          topTerm("tax", "FINANCE", 38),    topTerm("tax", "FINANCE", 41),
                                          topTerm("poker", "GAMES", 75),    topTerm("low", "GAMES", 39)};
    // Two terms are taken around 45 and spread over the genres, so one of three FINANCE terms at
    // 45 joins chess, and poker follows from the higher range.
    const auto picked = stratifiedSample(terms, 2, 1);
    ASSERT_EQ(picked.size(), 3u);
    EXPECT_EQ(picked[0].genre.rawValue, "FINANCE");
    EXPECT_EQ(picked[1].term, "chess");
    EXPECT_EQ(picked[2].term, "poker");
    EXPECT_TRUE(stratifiedSample(terms, 0, 1).empty());

    const auto all = stratifiedSample(terms, 10, 3);
    // Eight entries leave six terms: tax appears once, and low at 39 is dropped while tax at 41
    // stays.
    EXPECT_EQ(all.size(), 6u);
    const auto tax = std::find_if(all.begin(), all.end(), [](const auto& t) { return t.term == "tax"; });
    ASSERT_NE(tax, all.end());
    EXPECT_EQ(tax->sp1to100, 41);
    EXPECT_EQ(stratifiedSample(terms, 10, 3), all);
}
