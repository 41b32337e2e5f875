#pragma once

// Where an app would land for a keyword, how many searches the keyword gets a day, how many
// downloads a position brings, and the opportunity those downloads make.

#include <cstdint>
#include <optional>
#include <string>

#include "models/Json.hpp"
#include "scoring/ParameterFiles.hpp"

namespace kestravo {

enum class RankSource;  // models

struct LandingParameters {
    std::int64_t version = 0;
    double a = 0;  // expected rank = exp(a + b × gap)
    double b = 0;
    double c = 0;  // top-ten share = logistic of (gap + c) / d
    double d = 0;
    std::optional<std::string> fittedOn;

    static const LandingParameters& prior();
    // The highest-versioned shipped "landing_v" file, or the prior.
    static LandingParameters loadBundled();
    static LandingParameters load(const std::vector<parameterfiles::File>& files);

    double modeledRank(double gap) const;
    double top10Share(double gap) const;

    static LandingParameters fromJson(const Json& json);
    Json toJson() const;
    friend bool operator==(const LandingParameters&, const LandingParameters&) = default;
};

}
