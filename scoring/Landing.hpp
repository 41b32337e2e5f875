#pragma once

// Where an app would land for a keyword, how many searches the keyword gets a day, how many
// downloads a position brings, and the opportunity those downloads make.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "models/AppKeywordInsight.hpp"
#include "models/Json.hpp"
#include "scoring/ParameterFiles.hpp"

namespace kestravo {

struct LandingParameters {
    std::int64_t version = 0;
    double a = 0; // expected rank = exp(a + b × gap)
    double b = 0;
    double c = 0; // top-ten share = logistic of (gap + c) / d
    double d = 0;
    std::optional<std::string> fittedOn;

    static const LandingParameters& prior();
    // The highest-versioned shipped "landing_v" file, or the prior.
    static LandingParameters loadBundled();
    static LandingParameters load(const std::vector<parameterfiles::File>& files);

    double modeledRank(double gap) const; // within 1 ... 250, not rounded
    double top10Share(double gap) const;

    static LandingParameters fromJson(const Json& json);
    Json toJson() const;
    friend bool operator==(const LandingParameters&, const LandingParameters&) = default;
};

struct LandingPrediction {
    std::int64_t expectedRank = 1; // 1 ... 250
    double top10Share = 0;
    RankSource source = RankSource::modeled;
    friend bool operator==(const LandingPrediction&, const LandingPrediction&) = default;
};

namespace LandingModel {
LandingPrediction predict(std::optional<std::int64_t> observedRank, double gap, const LandingParameters& parameters);
}

namespace VolumeCurve {
// Daily searches at a popularity of 1 ... 100: linear between the anchors below 40,
// geometric from 40 on.
double searches(double popularity);
double scaledSearches(double popularity, double factor);
double exponentialFit(double popularity);
}

namespace DownloadModel {
// Share of searchers who tap the app at a position; fractional positions interpolate.
double clickShare(double rank);
double expectedDownloads(double popularity, double rank, double marketFactor, double conversion);
double lowerBound(double downloads);
}

namespace Opportunity {
std::int64_t score(double downloads); // 0 ... 100
}

}
