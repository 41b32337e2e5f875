/*
 * Compares a list of estimates with a list of labels by rank, by linear fit, by mean error and by
 * pair order. Each function works only on its arguments and checks its own input. The rank
 * correlation is built from the others: spearman converts both lists with ranks and passes them to
 * pearson.
 */
#include "scoring/Metrics.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kestravo::Metrics {

// Sorts positions instead of values, so each rank can be written back to the place of its value.
// {10, 20, 20, 30} gives {1, 2.5, 2.5, 4}.
std::vector<double> ranks(std::span<const double> values) {
    std::vector<std::size_t> order(values.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return values[a] < values[b]; });
    std::vector<double> result(values.size());
    for (std::size_t a = 0; a < order.size();) {
        std::size_t b = a;
        while (b + 1 < order.size() && values[order[b + 1]] == values[order[a]]) ++b;
        // a and b are the first and last zero-based places of a run of equal values. For places 1
        // and 2 the shared rank is 3 / 2 + 1 = 2.5.
        const double rank = static_cast<double>(a + b) / 2 + 1;
        for (std::size_t i = a; i <= b; ++i) result[order[i]] = rank;
        a = b + 1;
    }
    return result;
}

double pearson(std::span<const double> x, std::span<const double> y) {
    const std::size_t n = x.size();
    if (n < 2 || y.size() != n) return 0;
    const double meanX = std::accumulate(x.begin(), x.end(), 0.0) / static_cast<double>(n);
    const double meanY = std::accumulate(y.begin(), y.end(), 0.0) / static_cast<double>(n);
    double sxy = 0, sxx = 0, syy = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double dx = x[i] - meanX, dy = y[i] - meanY;
        sxy += dx * dy;
        sxx += dx * dx;
        syy += dy * dy;
    }
    // The product is zero when either list is constant, and the division below would then fail to
    // give a number.
    if (sxx * syy == 0) return 0;
    return sxy / std::sqrt(sxx * syy);
}

double spearman(std::span<const double> x, std::span<const double> y) {
    if (x.size() < 2 || y.size() != x.size()) return 0;
    return pearson(ranks(x), ranks(y));
}

double mae(std::span<const double> x, std::span<const double> y) {
    if (x.empty() || y.size() != x.size()) return 0;
    double sum = 0;
    for (std::size_t i = 0; i < x.size(); ++i) sum += std::abs(x[i] - y[i]);
    return sum / static_cast<double>(x.size());
}

// Compares every positive with every negative, so the time grows with the product of their counts.
// Positives {3, 1} against negatives {2, 1} score 1 + 1 + 0 + 0.5 = 2.5 of 4, or 0.625.
double auc(std::span<const double> scores, const std::vector<bool>& positive) {
    if (scores.size() != positive.size()) return 0;
    std::vector<double> positives, negatives;
    for (std::size_t i = 0; i < scores.size(); ++i) (positive[i] ? positives : negatives).push_back(scores[i]);
    if (positives.empty() || negatives.empty()) return 0;
    double sum = 0;
    for (double p : positives) {
        for (double q : negatives) sum += p > q ? 1.0 : p == q ? 0.5 : 0.0;
    }
    return sum / (static_cast<double>(positives.size()) * static_cast<double>(negatives.size()));
}

// Visits each pair of positions once. Three pairs in the same order and one reversed give (3 - 1)
// / 4 = 0.5.
double concordance(std::span<const double> x, std::span<const double> y) {
    const std::size_t n = x.size();
    if (n < 2 || y.size() != n) return 0;
    double concordant = 0, discordant = 0;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            if (x[i] == x[j] || y[i] == y[j]) continue;
            ((x[i] < x[j]) == (y[i] < y[j]) ? concordant : discordant) += 1;
        }
    }
    // Reached with nothing counted when every pair is tied in one list or the other.
    if (concordant + discordant == 0) return 0;
    return (concordant - discordant) / (concordant + discordant);
}

}
