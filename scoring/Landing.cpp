/*
 * Estimates what a keyword is worth to an app. LandingModel turns a difficulty gap into an
 * expected rank and a top-ten share, using LandingParameters from a file or the built-in prior.
 * DownloadModel multiplies the click share at a rank by the searches from VolumeCurve, a market
 * factor and a conversion rate, and Opportunity puts the downloads on a 0 to 100 scale. The steps
 * are pure functions that callers chain themselves.
 */
#include "scoring/Landing.hpp"

#include <array>
#include <cmath>
#include <utility>

#include "scoring/ScoreMath.hpp"

namespace kestravo {
namespace {

constexpr double kMaxRank = 250;

// Popularity to daily searches.
constexpr std::array<std::pair<double, double>, 10> kVolumeAnchors{{{1, 1},
                                                                    {20, 35},
                                                                    {39, 65},
                                                                    {40, 70},
                                                                    {50, 280},
                                                                    {60, 1'150},
                                                                    {70, 4'600},
                                                                    {80, 19'000},
                                                                    {90, 76'000},
                                                                    {100, 300'000}}};

constexpr std::array<double, 10> kTopTenClickShare{0.30, 0.18, 0.12, 0.085, 0.06, 0.045, 0.033, 0.025, 0.019, 0.013};
constexpr double kClickShareAtTwenty = 0.0007;
constexpr double kClickShareBase = 0.05384615384615385; // kClickShareAtTwenty / share at 10
constexpr double kClickShareTailExponent = 4.215012890970851;

// Interpolates on a log scale, so both ends must be above zero. Halfway between 70 and 280 is 140,
// not 175.
double interpolateGeometric(double from, double to, double t) {
    return std::exp(std::log(from) + (std::log(to) - std::log(from)) * t);
}

double clickShareAt(std::int64_t position) {
    if (position <= 10) return kTopTenClickShare[static_cast<std::size_t>(position - 1)];
    if (position < 20) return kTopTenClickShare[9] * std::pow(kClickShareBase, static_cast<double>(position - 10) / 10);
    return kClickShareAtTwenty;
}

} // namespace

const LandingParameters& LandingParameters::prior() {
    static const LandingParameters parameters{1, 3.9, 0.045, 15.0, 8.0, "prior"};
    return parameters;
}

LandingParameters LandingParameters::loadBundled() { return load(parameterfiles::bundled("landing_v")); }

LandingParameters LandingParameters::load(const std::vector<parameterfiles::File>& files) {
    return parameterfiles::load<LandingParameters>(files, &LandingParameters::fromJson, prior());
}

// With the prior, a gap of 0 gives exp(3.9) ≈ 49.4, and a gap of 40 gives about 299, which is held
// at 250.
double LandingParameters::modeledRank(double gap) const { return scoremath::clamp(std::exp(a + b * gap), 1, kMaxRank); }

// A gap of -c gives exactly one half, and a positive d makes the share fall as the gap grows. With
// the prior, a gap of 0 gives about 0.13. d must not be zero.
double LandingParameters::top10Share(double gap) const { return 1 / (1 + std::exp((gap + c) / d)); }

LandingParameters LandingParameters::fromJson(const Json& json) {
    // Values are matched to fields by position, so this order must follow the struct. Swapping two
    // of the doubles would still compile.
    return {json::toInt64(json::required(json, "version")),
            json::toDouble(json::required(json, "a")),
            json::toDouble(json::required(json, "b")),
            json::toDouble(json::required(json, "c")),
            json::toDouble(json::required(json, "d")),
            json::readOptional<std::string>(json, "fittedOn", json::toString)};
}

Json LandingParameters::toJson() const {
    Json out{{"version", version},
             {"a", json::number(a)},
             {"b", json::number(b)},
             {"c", json::number(c)},
             {"d", json::number(d)}};
    json::writeOptional(out, "fittedOn", fittedOn);
    return out;
}

namespace LandingModel {

LandingPrediction predict(std::optional<std::int64_t> observedRank, double gap, const LandingParameters& p) {
    LandingPrediction prediction;
    // Comes from the gap even when a rank has been observed; only expectedRank and source depend
    // on the observation.
    prediction.top10Share = p.top10Share(gap);
    if (observedRank) {
        prediction.expectedRank = *observedRank;
        prediction.source = RankSource::observed;
    } else {
        // The same curve as modeledRank, but delivered as a whole number within the same bounds.
        prediction.expectedRank =
            scoremath::roundedScore(std::exp(p.b * gap + p.a), 1, static_cast<std::int64_t>(kMaxRank));
        prediction.source = RankSource::modeled;
    }
    return prediction;
}

} // namespace LandingModel

namespace VolumeCurve {

double searches(double x) {
    // Returns exact anchors directly, so they do not pick up rounding error from the logarithms
    // below.
    for (const auto& [popularity, daily] : kVolumeAnchors) {
        if (x == popularity) return daily;
    }
    for (std::size_t i = 0; i + 1 < kVolumeAnchors.size(); ++i) {
        const auto [p1, s1] = kVolumeAnchors[i];
        const auto [p2, s2] = kVolumeAnchors[i + 1];
        if (p1 <= x && x <= p2) {
            const double t = (x - p1) / (p2 - p1);
            // The lower anchor selects the method. 30 lies between 20 and 39 and gives 35 + 30 ×
            // 10/19 ≈ 50.8; 55 lies between 50 and 60 and gives √(280 × 1150) ≈ 567.
            return p1 >= 40 ? interpolateGeometric(s1, s2, t) : s1 + (s2 - s1) * t;
        }
    }
    // Outside the curve: every caller clamps first; hold the nearest end.
    return x < kVolumeAnchors.front().first ? kVolumeAnchors.front().second : kVolumeAnchors.back().second;
}

double scaledSearches(double popularity, double factor) {
    return searches(scoremath::clamp(popularity, 1, 100)) * factor;
}

double exponentialFit(double popularity) { return 254.4443 * std::exp(0.0615 * popularity); }

} // namespace VolumeCurve

namespace DownloadModel {

double clickShare(double rank) {
    // Ranks below 1 count as 1, and so does NaN, because the comparison is false for it.
    const double x = rank > 1 ? rank : 1.0;
    // Meets the table at 20 without a jump. Rank 40 gets about 0.0007 × 0.0538, the same drop as
    // from 10 to 20.
    if (x > 20) return kClickShareAtTwenty * std::pow(20 / x, kClickShareTailExponent);
    const double low = std::floor(x);
    const double t = x - low;
    const auto lo = static_cast<std::int64_t>(low);
    // Whole ranks stop here, so the interpolation below looks no further than position 20. Rank
    // 2.5 gives √(0.18 × 0.12) ≈ 0.147.
    if (t == 0) return clickShareAt(lo);
    return interpolateGeometric(clickShareAt(lo), clickShareAt(lo + 1), t);
}

double expectedDownloads(double popularity, double rank, double marketFactor, double conversion) {
    // Popularity 50 at rank 1 with factor 1 and conversion 0.5 gives 0.30 × 280 × 0.5 = 42
    // downloads a day.
    return clickShare(rank) * (VolumeCurve::searches(scoremath::clamp(popularity, 1, 100)) * marketFactor) * conversion;
}

double lowerBound(double downloads) { return 0.1 * downloads; }

} // namespace DownloadModel

namespace Opportunity {

std::int64_t score(double downloads) {
    // Each tenfold rise adds 20 points: 1 download scores 50 and 10 score 70. The tiny floor keeps
    // the logarithm finite for zero downloads, which end at 0.
    return scoremath::roundedScore(20 * std::log10(std::max(downloads, 0.000001)) + 50, 0, 100);
}

} // namespace Opportunity
} // namespace kestravo
