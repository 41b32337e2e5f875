#pragma once

// Least squares with an L2 penalty on standardised columns, the result given back in the
// units of the input columns; the penalty strength is chosen by k-fold cross-validation.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kestravo::RidgeRegression {

using Row = std::vector<double>;

struct Fit {
    double intercept = 0;
    std::vector<double> weights;

    double predict(std::span<const double> row) const;
    friend bool operator==(const Fit&, const Fit&) = default;
};

Fit fit(const std::vector<Row>& rows, std::span<const double> targets, double lambda);

// Gaussian elimination with partial pivoting; none when a pivot is 1e-12 or smaller (or NaN).
std::optional<std::vector<double>> solve(std::vector<Row> matrix, std::vector<double> vector);

// The candidate with the smallest mean absolute validation error (the first among equals);
// 0 for no rows, no candidates or targets that do not match the rows.
double crossValidatedLambda(const std::vector<Row>& rows, std::span<const double> targets,
                            std::span<const double> lambdas, std::int64_t folds, std::uint64_t seed);

}
