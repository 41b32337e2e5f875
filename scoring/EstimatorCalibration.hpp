#pragma once

// The offline side of the popularity estimator: fitting a weight set to labelled samples,
// judging it on held-out samples against a baseline, quality gates, and a balanced choice of
// Apple top terms to label. Every random choice comes from the seed.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "models/AppleTopTerm.hpp"
#include "models/Json.hpp"
#include "models/KeywordScore.hpp"
#include "models/RankedSearch.hpp"
#include "models/ValueEquality.hpp"
#include "scoring/PopularityEstimator.hpp"
#include "scoring/PopularitySignals.hpp"

namespace kestravo {

struct CalibrationSample {
    std::string term;
    std::string country; // carried
    double label = 0; // target popularity, 1 ... 100
    bool isNegative = false;
    bool isBrand = false; // carried
    std::optional<std::string> genre; // carried
    std::map<std::string, double> signals;
    bool hasCompetitors = false;
    std::optional<std::vector<Competitor>> competitors;
    std::optional<std::int64_t> resultCount;
    std::optional<AutocompleteObservation> autocomplete;

    PopularitySignals popularitySignals() const;
    bool hasSearchData() const { return competitors && resultCount; }
    // A copy whose signals are recomputed from its raw search data, when it has any.
    CalibrationSample rebuildingSignals() const;

    Json toJson() const;
    static CalibrationSample fromJson(const Json& json);

    auto fields() const {
        return std::tie(term, country, label, isNegative, isBrand, genre, signals, hasCompetitors, competitors,
                        resultCount, autocomplete);
    }
    KESTRAVO_VALUE_EQUALITY(CalibrationSample)
};

namespace EstimatorCalibration {

inline constexpr std::array<double, 5> kLambdas{0, 0.01, 0.1, 1, 10};
// Inclusive bands of Apple popularity.
inline constexpr std::array<std::pair<std::int64_t, std::int64_t>, 4> kPopularityBands{
    {{40, 49}, {50, 59}, {60, 69}, {70, 100}}};
inline constexpr double kTestFraction = 0.3;
inline constexpr std::int64_t kFolds = 5;

// The model's columns, in order.
const std::array<std::string_view, 12>& featureNames();

// Undefined figures are NaN, so an evaluation holding one never equals another.
struct Evaluation {
    double spearman = 0;
    double pearson = 0;
    double mae = 0;
    double auc = 0;
    double positivesSpearman = 0;
    std::int64_t n = 0;
    friend bool operator==(const Evaluation&, const Evaluation&) = default;
};

struct Gates {
    double minSpearman = 0.65;
    double maxMAE = 8.0;
    double minAUC = 0.9;

    static Gates standard() { return {}; }
    // Every comparison fails for NaN.
    bool passes(const Evaluation& evaluation) const;
    friend bool operator==(const Gates&, const Gates&) = default;
};

struct Result {
    EstimatorWeights weights;
    double lambda = 0;
    Evaluation fitted;
    Evaluation baseline;
    std::int64_t trainCount = 0;
    std::int64_t testCount = 0;
    std::vector<std::pair<CalibrationSample, std::int64_t>> worst; // largest error first
};

Evaluation evaluate(const EstimatorWeights& weights, const std::vector<CalibrationSample>& samples);
Result calibrate(const std::vector<CalibrationSample>& samples, const EstimatorWeights& baseline, std::int64_t version,
                 const std::string& fittedOn, std::uint64_t seed);
// Up to perBand terms from each popularity band, taken round-robin over the genres.
std::vector<AppleTopTerm> stratifiedSample(const std::vector<AppleTopTerm>& terms, std::int64_t perBand,
                                           std::uint64_t seed);

} // namespace EstimatorCalibration
} // namespace kestravo
