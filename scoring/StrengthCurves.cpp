/*
 * Maps ages, rating counts and star averages onto bounded scores, with logarithms for counts so
 * that each tenfold step adds the same amount.
 */
#include "scoring/StrengthCurves.hpp"

#include <algorithm>
#include <cmath>

#include "scoring/ScoreMath.hpp"

namespace kestravo::StrengthCurves {

std::optional<double> years(std::optional<Date> releaseDate, Date now) {
    if (!releaseDate || *releaseDate > now) return std::nullopt;
    const auto micros = (now - *releaseDate).count();
    return static_cast<double>(micros) / 1e6 / kSecondsPerYear;
}

// The quarter-year floor stops a new app from looking explosive: 100 ratings after 0.1 years count
// as 400 a year, not 1000.
double velocity(double ratingCount, double years) { return ratingCount / std::max(0.25, years); }

// Adding 1 makes zero ratings score 0; 999 score 50 and 999,999 reach 100.
double ratingVolumeScore(double count) { return clamp(std::log10(std::max(0.0, count) + 1) / 6 * 100, 0, 100); }

double velocityScore(double perYear) { return clamp(std::log10(std::max(0.0, perYear) + 1) / 5 * 100, 0, 100); }

// The pieces meet at 50, 85 and 100, and 4.25 stars give 67.5.
double quality(double stars) {
    if (stars < 3) return 0;
    if (stars < 4) return (stars - 3) * 50;
    if (stars < 4.5) return 50 + (stars - 4) * 2 * 35;
    if (stars < 5) return 85 + (stars - 4.5) * 2 * 15;
    return 100;
}

double ageScore(double years) { return clamp(years * 0.125 * 100, 0, 100); }

// One rating or fewer gives 0, ten million or more give 1.
double ratingStrength(double count) { return std::min(1.0, std::log10(std::max(1.0, count)) / 7); }

double clamp(double value, double low, double high) { return scoremath::clamp(value, low, high); }

}
