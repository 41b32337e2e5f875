/*
 * Fits the popularity estimator's weights to labelled samples and measures how well they hold up.
 * calibrate turns each sample's named signals into a model row, splits the samples by seed,
 * chooses a ridge penalty and fits on the training part, then runs evaluate on the held-out part
 * for both the new weights and the baseline. CalibrationSample moves the data between JSON, raw
 * search observations and signals; fitting reads the stored signals as they are, so a caller
 * wanting fresh ones calls rebuildingSignals first. stratifiedSample stands apart and chooses
 * which top terms to label. No state outlives a call.
 */
#include "scoring/EstimatorCalibration.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "models/Text.hpp"
#include "scoring/Metrics.hpp"
#include "scoring/RidgeRegression.hpp"
#include "scoring/Split.hpp"

namespace kestravo {

PopularitySignals CalibrationSample::popularitySignals() const {
    return PopularitySignals::fromNamed(signals, hasCompetitors);
}

CalibrationSample CalibrationSample::rebuildingSignals() const {
    // compute needs both competitors and a result count, and the dereferences below rely on this
    // check. A sample lacking either keeps its stored signals.
    if (!hasSearchData()) return *this;
    // A missing observation scores 0, but the empty optional is passed on as well, so compute
    // receives both.
    const double score = autocomplete ? AutocompleteSignal::score(*autocomplete) : 0;
    const auto rebuilt = PopularitySignals::compute(term, *competitors, *resultCount, autocomplete, score);
    // Only signals and hasCompetitors change. The label, flags and raw search data stay, so the
    // copy can be rebuilt again.
    CalibrationSample copy = *this;
    copy.signals = rebuilt.named();
    copy.hasCompetitors = rebuilt.hasCompetitors;
    return copy;
}

Json CalibrationSample::toJson() const {
    Json named = Json::object();
    for (const auto& [name, value] : signals) named[name] = json::number(value);
    Json out{{"term", term},       {"country", country}, {"label", json::number(label)},    {"isNegative", isNegative},
             {"isBrand", isBrand}, {"signals", named},   {"hasCompetitors", hasCompetitors}};
    json::writeOptional(out, "genre", genre);
    json::writeOptional(out, "competitors", competitors, Competitor::listToJson);
    json::writeOptional(out, "resultCount", resultCount);
    json::writeOptional(out, "autocomplete", autocomplete, [](const auto& a) { return a.toJson(); });
    return out;
}

// Reads the keys toJson writes, so a renamed key must change in both. The optional fields go
// through readOptional; the others are required.
CalibrationSample CalibrationSample::fromJson(const Json& json) {
    CalibrationSample sample;
    sample.term = json::toString(json::required(json, "term"));
    sample.country = json::toString(json::required(json, "country"));
    sample.label = json::toDouble(json::required(json, "label"));
    sample.isNegative = json::toBool(json::required(json, "isNegative"));
    sample.isBrand = json::toBool(json::required(json, "isBrand"));
    sample.genre = json::readOptional<std::string>(json, "genre", json::toString);
    const Json& signals = json::required(json, "signals");
    json::requireObject(signals, "signals");
    // Names are not checked against featureNames here. calibrate looks up its own columns by name,
    // so an extra signal never reaches the fit.
    for (const auto& [name, value] : signals.items()) sample.signals.emplace(name, json::toDouble(value));
    sample.hasCompetitors = json::toBool(json::required(json, "hasCompetitors"));
    sample.competitors = json::readOptional<std::vector<Competitor>>(json, "competitors", Competitor::listFromJson);
    sample.resultCount = json::readOptional<std::int64_t>(json, "resultCount", json::toInt64);
    sample.autocomplete =
        json::readOptional<AutocompleteObservation>(json, "autocomplete", AutocompleteObservation::fromJson);
    return sample;
}

namespace EstimatorCalibration {
namespace {

// Marks a figure that the samples cannot support, so it is not mistaken for a real score of 0.
constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();

// A sample without an estimate counts as 1, the bottom of the label scale, instead of being
// dropped. With a label of 60 it adds an error of 59.
std::int64_t estimateOf(const PopularityEstimator& estimator, const CalibrationSample& sample) {
    return estimator.estimate(sample.popularitySignals()).value_or(1);
}

// Copies items in the order of the indices, each of which must lie inside items. Using one index
// list on rows, targets and samples keeps them aligned.
template <typename T> std::vector<T> pick(const std::vector<T>& items, const Split::Indices& indices) {
    std::vector<T> out;
    out.reserve(indices.size());
    for (auto i : indices) out.push_back(items[static_cast<std::size_t>(i)]);
    return out;
}

bool textLess(const std::string& a, const std::string& b) { return text::compareScalars(a, b) < 0; }

} // namespace

const std::array<std::string_view, 12>& featureNames() { return PopularitySignals::names(); }

// The limits themselves pass: an error of exactly maxMAE is accepted. An evaluation without
// negatives has an undefined auc and so cannot pass.
bool Gates::passes(const Evaluation& e) const {
    return e.spearman >= minSpearman && e.mae <= maxMAE && e.auc >= minAUC;
}

Evaluation evaluate(const EstimatorWeights& weights, const std::vector<CalibrationSample>& samples) {
    const PopularityEstimator estimator{weights};
    std::vector<double> estimates, labels, positiveEstimates, positiveLabels;
    std::vector<bool> positive;
    for (const auto& sample : samples) {
        const auto e = static_cast<double>(estimateOf(estimator, sample));
        estimates.push_back(e);
        labels.push_back(sample.label);
        positive.push_back(!sample.isNegative);
        // Negatives count in the overall figures but not here, so positivesSpearman shows the
        // ordering among the positive samples alone, without the gap to the negatives helping it.
        if (!sample.isNegative) {
            positiveEstimates.push_back(e);
            positiveLabels.push_back(sample.label);
        }
    }
    const std::size_t n = samples.size(), p = positiveEstimates.size();
    // Values follow the declaration order of Evaluation. Each figure stays NaN unless a check
    // below finds enough samples for it.
    Evaluation result{kUndefined, kUndefined, kUndefined, kUndefined, kUndefined, static_cast<std::int64_t>(n)};
    // One sample has an error but no correlation: an estimate of 46 for a label of 40 gives a mae
    // of 6.
    if (n == 1) result.mae = std::abs(estimates[0] - labels[0]);
    if (n >= 2) {
        result.spearman = Metrics::spearman(estimates, labels);
        result.pearson = Metrics::pearson(estimates, labels);
        result.mae = Metrics::mae(estimates, labels);
        // AUC compares positives with negatives, so it needs at least one of each.
        if (p > 0 && p < n) result.auc = Metrics::auc(estimates, positive);
    }
    if (p >= 2) result.positivesSpearman = Metrics::spearman(positiveEstimates, positiveLabels);
    return result;
}

Result calibrate(const std::vector<CalibrationSample>& samples, const EstimatorWeights& baseline, std::int64_t version,
                 const std::string& fittedOn, std::uint64_t seed) {
    std::vector<RidgeRegression::Row> rows;
    std::vector<double> targets;
    for (const auto& sample : samples) {
        RidgeRegression::Row row;
        // The column order comes from featureNames, and the weights are matched back to names by
        // the same index further down.
        for (auto name : featureNames()) {
            const auto found = sample.signals.find(std::string(name));
            // A signal the sample does not carry enters the row as 0, which keeps all rows the
            // same length.
            row.push_back(found == sample.signals.end() ? 0 : found->second);
        }
        rows.push_back(std::move(row));
        targets.push_back(sample.label);
    }
    const auto count = static_cast<std::int64_t>(samples.size());
    // The split yields indices, not data, so the same division serves rows, targets and whole
    // samples.
    const auto [train, test] = Split::trainTest(count, seed, kTestFraction);
    const auto trainRows = pick(rows, train);
    const auto trainTargets = pick(targets, train);
    // The penalty is chosen on training rows only. Letting test rows in would make the held-out
    // figures look better than they are.
    const double lambda = RidgeRegression::crossValidatedLambda(trainRows, trainTargets, kLambdas, kFolds, seed);
    const auto fit = RidgeRegression::fit(trainRows, trainTargets, lambda);
    const auto testSamples = pick(samples, test);

    // The metrics start empty because they can only be measured once these weights exist.
    EstimatorWeights weights{version, fit.intercept, {}, fittedOn, std::nullopt};
    // The smaller size bounds the loop, so a fit with fewer weights than features does not read
    // past its end.
    for (std::size_t i = 0; i < std::min(featureNames().size(), fit.weights.size()); ++i) {
        weights.weights.emplace(featureNames()[i], fit.weights[i]);
    }
    const auto fitted = evaluate(weights, testSamples);
    // n counts every sample given, although the figures come from the test samples.
    weights.metrics = EstimatorWeights::Metrics{fitted.spearman, fitted.mae, count};

    const PopularityEstimator estimator{weights};
    std::vector<std::pair<CalibrationSample, std::int64_t>> worst;
    // Estimates go through the same helper as evaluate, so these errors are the ones averaged in
    // the fitted mae.
    for (const auto& sample : testSamples) worst.emplace_back(sample, estimateOf(estimator, sample));
    // Sorts by absolute error: 70 for a label of 50 (20 off) comes before 30 for a label of 45 (15
    // off). Equal errors keep their test order.
    std::stable_sort(worst.begin(), worst.end(), [](const auto& a, const auto& b) {
        return std::abs(static_cast<double>(a.second) - a.first.label) >
               std::abs(static_cast<double>(b.second) - b.first.label);
    });
    return {weights,
            lambda,
            fitted,
            evaluate(baseline, testSamples),
            static_cast<std::int64_t>(train.size()),
            static_cast<std::int64_t>(test.size()),
            std::move(worst)};
}

std::vector<AppleTopTerm> stratifiedSample(const std::vector<AppleTopTerm>& terms, std::int64_t perBand,
                                           std::uint64_t seed) {
    // The most popular row of each term; the first among equals.
    std::map<std::string, AppleTopTerm> best;
    for (const auto& row : terms) {
        // The NFC key makes composed and decomposed spellings of a term share one entry.
        // try_emplace leaves an existing row alone, so the next line decides whether to replace
        // it.
        auto [entry, inserted] = best.try_emplace(text::nfc(row.term), row);
        if (!inserted && row.sp1to100 > entry->second.sp1to100) entry->second = row;
    }
    // One generator serves all bands and genres in turn, so changing the order of the shuffles
    // changes later picks for the same seed.
    SplitMix64 generator{seed};
    std::vector<AppleTopTerm> output;
    for (const auto& [low, high] : kPopularityBands) {
        std::map<std::string, std::vector<AppleTopTerm>> groups; // NFC genre text, so in scalar order
        for (const auto& [term, row] : best) {
            // Both ends belong to the band, and a row at 39 fits none, so it is never chosen.
            if (row.sp1to100 >= low && row.sp1to100 <= high) groups[text::nfc(row.genre.rawValue)].push_back(row);
        }
        for (auto& [genre, group] : groups) {
            // Gives the seeded shuffle a fixed starting order that does not depend on how the
            // input was arranged.
            std::sort(group.begin(), group.end(),
                      [](const auto& a, const auto& b) { return textLess(a.term, b.term); });
            generator.shuffle(group);
        }
        if (perBand < 1) continue;
        std::int64_t picked = 0;
        // Each pass takes at most one row per genre. With perBand 5 and genres of 1, 2 and 4 rows,
        // the first pass takes three and the second two, giving 1, 2 and 2. A pass that finds
        // nothing ends the loop, so a small band may yield fewer than perBand.
        for (bool any = true; any && picked < perBand;) {
            any = false;
            for (auto& [genre, group] : groups) {
                if (picked >= perBand) break;
                if (group.empty()) continue;
                output.push_back(std::move(group.back()));
                group.pop_back();
                ++picked;
                any = true;
            }
        }
    }
    return output;
}

} // namespace EstimatorCalibration
} // namespace kestravo
