/*
 * Fits a penalised linear model through the normal equations and picks the penalty by refitting on
 * held-out folds. fit standardises the columns, sums the system, passes it to solve and converts
 * the answer back, so Fit::predict takes raw rows. crossValidatedLambda runs fit and predict for
 * each candidate on the folds from Split::kFold. A system that cannot be solved becomes a model
 * that predicts the mean target.
 */
#include "scoring/RidgeRegression.hpp"

#include <cmath>
#include <limits>
#include <numeric>
#include <utility>

#include "scoring/Split.hpp"

namespace kestravo::RidgeRegression {

// Entries past the shorter of weights and row are ignored, so a Fit without weights predicts its
// intercept.
double Fit::predict(std::span<const double> row) const {
    double sum = intercept;
    for (std::size_t i = 0; i < weights.size() && i < row.size(); ++i) sum += weights[i] * row[i];
    return sum;
}

// The first row sets the column count; every other row must be at least that long, because row[j]
// is read unchecked.
Fit fit(const std::vector<Row>& rows, std::span<const double> targets, double lambda) {
    const std::size_t n = rows.size();
    if (n == 0 || n != targets.size()) return {};
    const double count = static_cast<double>(n);
    const double targetMean = std::accumulate(targets.begin(), targets.end(), 0.0) / count;
    const std::size_t p = rows.front().size();
    if (p == 0) return {targetMean, {}};

    // A column with zero variance keeps scale 1, so its standardised values are 0 instead of 0/0.
    std::vector<double> mean(p, 0.0), scale(p, 1.0);
    for (std::size_t j = 0; j < p; ++j) {
        double sum = 0;
        for (const auto& row : rows) sum += row[j];
        mean[j] = sum / count;
        double squares = 0;
        for (const auto& row : rows) squares += (row[j] - mean[j]) * (row[j] - mean[j]);
        const double variance = squares / count;
        if (variance > 0) scale[j] = std::sqrt(variance);
    }

    std::vector<Row> a(p, Row(p, 0.0));
    std::vector<double> b(p, 0.0), z(p);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < p; ++j) z[j] = (rows[i][j] - mean[j]) / scale[j];
        // Centring the targets takes the intercept out of the system, so the penalty does not
        // shrink it.
        const double residual = targets[i] - targetMean;
        for (std::size_t j = 0; j < p; ++j) {
            b[j] += z[j] * residual;
            for (std::size_t k = 0; k < p; ++k) a[j][k] += z[j] * z[k];
        }
    }
    // The diagonal holds sums over rows, not averages: with one varying column and 10 rows it is
    // 10, so lambda 10 halves the weight, and more rows weaken the same lambda.
    for (std::size_t j = 0; j < p; ++j) a[j][j] += lambda;

    const auto beta = solve(std::move(a), std::move(b));
    // With lambda 0, a constant or duplicated column can leave no usable pivot; the mean target
    // then stands in for the model.
    if (!beta) return {targetMean, std::vector<double>(p, 0.0)};
    Fit result{targetMean, std::vector<double>(p)};
    for (std::size_t j = 0; j < p; ++j) {
        // Undoes the standardising. Inputs 2 and 4 with targets 10 and 20 give mean 3, scale 1
        // and, at lambda 2, beta 10 / 4 = 2.5; the intercept becomes 15 - 2.5 * 3 = 7.5 and input
        // 4 predicts 17.5.
        result.weights[j] = (*beta)[j] / scale[j];
        result.intercept -= result.weights[j] * mean[j];
    }
    return result;
}

// Both arguments are taken by value because elimination overwrites them.
std::optional<std::vector<double>> solve(std::vector<Row> a, std::vector<double> v) {
    const std::size_t n = v.size();
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t pivot = i;
        for (std::size_t row = i + 1; row < n; ++row) {
            if (std::abs(a[row][i]) > std::abs(a[pivot][i])) pivot = row;
        }
        // The negated comparison also catches a NaN pivot, which a plain <= test would let
        // through.
        if (!(std::abs(a[pivot][i]) > 1e-12)) return std::nullopt;
        std::swap(a[i], a[pivot]);
        std::swap(v[i], v[pivot]);
        for (std::size_t j = i + 1; j < n; ++j) {
            const double f = a[j][i] / a[i][i];
            if (f == 0) continue;
            // Starting at column i is enough, since the pivot row is already zero to the left of
            // it.
            for (std::size_t k = i; k < n; ++k) a[j][k] -= f * a[i][k];
            v[j] -= f * v[i];
        }
    }
    std::vector<double> x(n, 0.0);
    // Back substitution runs from the last row up, as x[i] needs every later x; testing before the
    // decrement keeps the unsigned index from wrapping.
    for (std::size_t i = n; i-- > 0;) {
        double sum = v[i];
        for (std::size_t k = i + 1; k < n; ++k) sum -= a[i][k] * x[k];
        x[i] = sum / a[i][i];
    }
    return x;
}

double crossValidatedLambda(const std::vector<Row>& rows, std::span<const double> targets,
                            std::span<const double> lambdas, std::int64_t folds, std::uint64_t seed) {
    const auto n = static_cast<std::int64_t>(rows.size());
    if (n == 0 || lambdas.empty() || targets.size() != rows.size()) return 0;
    // One assignment serves all candidates, so they are compared on the same splits. With folds
    // below 2 the single fold holds every row, nothing is left to train on, and all candidates
    // tie, so the first wins.
    const auto assignment = Split::kFold(n, folds, seed);

    double best = lambdas.front();
    double bestError = std::numeric_limits<double>::infinity();
    for (double lambda : lambdas) {
        double errorSum = 0;
        for (const auto& validation : assignment) {
            if (validation.empty()) continue; // counts with error 0
            std::vector<Row> trainRows;
            std::vector<double> trainTargets;
            // The walk skips validation rows with one forward index, which works only because
            // kFold returns each fold in ascending order.
            std::size_t next = 0;
            for (std::int64_t i = 0; i < n; ++i) {
                if (next < validation.size() && validation[next] == i) {
                    ++next;
                    continue;
                }
                trainRows.push_back(rows[static_cast<std::size_t>(i)]);
                trainTargets.push_back(targets[static_cast<std::size_t>(i)]);
            }
            const Fit model = fit(trainRows, trainTargets, lambda);
            double absolute = 0;
            for (auto i : validation) {
                const auto index = static_cast<std::size_t>(i);
                absolute += std::abs(model.predict(rows[index]) - targets[index]);
            }
            errorSum += absolute / static_cast<double>(validation.size());
        }
        // Empty folds stay in the divisor, which is the same for every candidate and so does not
        // change their ranking.
        const double error = errorSum / static_cast<double>(assignment.size());
        // A NaN error never compares smaller, so the first candidate stands if no error is finite.
        if (error < bestError) {
            best = lambda;
            bestError = error;
        }
    }
    return best;
}

}
