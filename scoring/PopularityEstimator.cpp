/*
 * Estimates a term's popularity as an intercept plus a weighted sum of named signals, and settles
 * that estimate against Apple's figure. A weight set comes from the bundled JSON files, or from
 * the hand-set prior when none of them decodes. Weights and signals meet only by name in estimate,
 * so the names in a file must match those of PopularitySignals. The resolver is a separate step
 * that takes a finished estimate.
 */
#include "scoring/PopularityEstimator.hpp"

#include <algorithm>

#include "scoring/ScoreMath.hpp"

namespace kestravo {
namespace {

// The braces fill the members in the order they are declared, so the reads must keep that order.
EstimatorWeights::Metrics metricsFromJson(const Json& json) {
    json::requireObject(json, "metrics");
    return {json::readOptional<double>(json, "spearman", json::toDouble),
            json::readOptional<double>(json, "mae", json::toDouble),
            json::readOptional<std::int64_t>(json, "n", json::toInt64)};
}

Json metricsToJson(const EstimatorWeights::Metrics& metrics) {
    Json out = Json::object();
    json::writeOptional(out, "spearman", metrics.spearman, json::number);
    json::writeOptional(out, "mae", metrics.mae, json::number);
    json::writeOptional(out, "n", metrics.n);
    return out;
}

} // namespace

// Serves only as the fallback, so it doesn't compete on version: a single decodable file replaces
// it whatever its number. It is built once, and the reference stays valid.
const EstimatorWeights& EstimatorWeights::handSetPrior() {
    static const EstimatorWeights prior{0,
                                        10.0,
                                        {{"fResult", 15.0},
                                         {"fLeader", 35.0},
                                         {"fTitle", 10.0},
                                         {"fExact", 10.0},
                                         {"fDepth", 15.0},
                                         {"fSpec", -25.0},
                                         {"fAuto", 30.0},
                                         {"xTop1Exact", 5.0}},
                                        "hand-set prior (v0); not fitted",
                                        std::nullopt};
    return prior;
}

EstimatorWeights EstimatorWeights::loadBundled() { return load(parameterfiles::bundled("estimator_v")); }

EstimatorWeights EstimatorWeights::load(const std::vector<parameterfiles::File>& files) {
    return parameterfiles::load<EstimatorWeights>(files, &EstimatorWeights::fromJson, handSetPrior());
}

std::optional<EstimatorWeights> EstimatorWeights::highestVersion(const std::vector<EstimatorWeights>& sets) {
    return parameterfiles::highestVersion(sets);
}

// A DecodingError thrown in here makes load drop the whole file, so a set is never taken in half.
EstimatorWeights EstimatorWeights::fromJson(const Json& json) {
    EstimatorWeights result;
    result.version = json::toInt64(json::required(json, "version"));
    result.intercept = json::toDouble(json::required(json, "intercept"));
    const Json& weights = json::required(json, "weights");
    json::requireObject(weights, "weights");
    for (const auto& [name, weight] : weights.items()) result.weights.emplace(name, json::toDouble(weight));
    result.fittedOn = json::readOptional<std::string>(json, "fittedOn", json::toString);
    result.metrics = json::readOptional<Metrics>(json, "metrics", metricsFromJson);
    return result;
}

Json EstimatorWeights::toJson() const {
    Json named = Json::object();
    for (const auto& [name, weight] : weights) named[name] = json::number(weight);
    Json out{{"version", version}, {"intercept", json::number(intercept)}, {"weights", named}};
    json::writeOptional(out, "fittedOn", fittedOn);
    json::writeOptional(out, "metrics", metrics, metricsToJson);
    return out;
}

std::optional<std::int64_t> PopularityEstimator::estimate(const PopularitySignals& signals) const {
    // Without competitors and without an autocomplete signal, the sum would be little more than
    // the intercept. Either one alone is enough to go on.
    if (!signals.hasCompetitors && signals.fAuto == 0) return std::nullopt;
    double sum = weights.intercept;
    // With the prior, fResult at 1, fLeader at 0.4 and the other signals at 0, the sum is 10 + 15
    // + 14 = 39.
    for (const auto& [name, weight] : weights.weights) sum += weight * signals.signal(name).value_or(0);
    return scoremath::roundedScore(sum, 1, 100);
}

namespace PopularityResolutionResolver {

PopularityResolution resolve(std::optional<std::int64_t> estimate, std::optional<std::int64_t> apple, bool capApplies,
                             std::optional<std::int64_t> firstThreshold, std::optional<std::int64_t> secondThreshold) {
    if (apple) return {apple, PopularitySource::apple, std::nullopt};
    // The second threshold is used only when the first is absent, even if it is the lower of the
    // two.
    const auto threshold = firstThreshold ? firstThreshold : secondThreshold;
    if (!capApplies || !threshold) return {estimate, PopularitySource::estimated, std::nullopt};
    // A threshold of 40 gives a cap of 39. For thresholds of 1 or less the cap stays at 1, the
    // bottom of the scale.
    const std::int64_t cap = std::max<std::int64_t>(*threshold - 1, 1);
    if (estimate && *estimate > cap) return {cap, PopularitySource::estimatedCapped, cap};
    // The cap is reported even when it changed nothing. With a cap of 39, an estimate of 30 passes
    // through as it is, and so does a missing one.
    return {estimate, PopularitySource::estimated, cap};
}

} // namespace PopularityResolutionResolver
} // namespace kestravo
