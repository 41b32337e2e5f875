#pragma once

// The popularity estimate: a linear model over the named signals, its weight sets, and the
// resolution of an estimate against Apple's own figure.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "models/Json.hpp"
#include "models/KeywordScore.hpp"
#include "scoring/ParameterFiles.hpp"
#include "scoring/PopularitySignals.hpp"

namespace kestravo {

struct EstimatorWeights {
    struct Metrics {
        std::optional<double> spearman;
        std::optional<double> mae;
        std::optional<std::int64_t> n;
        friend bool operator==(const Metrics&, const Metrics&) = default;
    };

    std::int64_t version = 0; // 0 is the built-in prior
    double intercept = 0;
    std::map<std::string, double> weights; // names that are no signal contribute nothing
    std::optional<std::string> fittedOn;
    std::optional<Metrics> metrics; // informational only

    static const EstimatorWeights& handSetPrior();
    // The highest-versioned shipped "estimator_v" file, or the prior.
    static EstimatorWeights loadBundled();
    static EstimatorWeights load(const std::vector<parameterfiles::File>& files);
    static std::optional<EstimatorWeights> highestVersion(const std::vector<EstimatorWeights>& sets);

    static EstimatorWeights fromJson(const Json& json);
    Json toJson() const; // throws EncodingError for a non-finite number
    friend bool operator==(const EstimatorWeights&, const EstimatorWeights&) = default;
};

struct PopularityEstimator {
    EstimatorWeights weights;

    // 1 ... 100; none when there is nothing to estimate from.
    std::optional<std::int64_t> estimate(const PopularitySignals& signals) const;
};

struct PopularityResolution {
    std::optional<std::int64_t> effective;
    PopularitySource source = PopularitySource::estimated;
    std::optional<std::int64_t> cap;
    friend bool operator==(const PopularityResolution&, const PopularityResolution&) = default;
};

namespace PopularityResolutionResolver {
// Apple's figure wins; otherwise, when capping applies, an estimate is held at most one below
// the first threshold present (and never below 1).
PopularityResolution resolve(std::optional<std::int64_t> estimate, std::optional<std::int64_t> apple, bool capApplies,
                             std::optional<std::int64_t> firstThreshold, std::optional<std::int64_t> secondThreshold);
}

}
