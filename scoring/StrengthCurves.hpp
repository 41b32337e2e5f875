#pragma once

// Curves that turn an app's raw App Store figures into 0 ... 100 scores.

#include <optional>

#include "models/Clock.hpp"

namespace kestravo::StrengthCurves {

inline constexpr double kSecondsPerYear = 31'557'600; // 365.25 days

// None when the release date is absent or after now.
std::optional<double> years(std::optional<Date> releaseDate, Date now);
double velocity(double ratingCount, double years);
double ratingVolumeScore(double count);
double velocityScore(double perYear);
double quality(double stars);
double ageScore(double years);
double ratingStrength(double count); // 0 ... 1
// Raised to low when at or below it, then lowered to at most high.
double clamp(double value, double low, double high);

}
