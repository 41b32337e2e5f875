#pragma once

// Agreement measures between estimates and labels. Unusable input (too short, lengths that
// differ, a constant list) gives 0; callers that must tell "undefined" apart check sizes.

#include <span>
#include <vector>

namespace kestravo::Metrics {

// Average ranks from 1; ties share the mean of the ranks they span.
std::vector<double> ranks(std::span<const double> values);
double pearson(std::span<const double> x, std::span<const double> y);
double spearman(std::span<const double> x, std::span<const double> y);
double mae(std::span<const double> x, std::span<const double> y);
// Probability that a positive scores above a negative, ties counting half.
double auc(std::span<const double> scores, const std::vector<bool>& positive);
// Goodman and Kruskal's gamma; pairs tied in either list are left out.
double concordance(std::span<const double> x, std::span<const double> y);

}
