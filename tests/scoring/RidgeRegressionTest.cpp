#include <gtest/gtest.h>

#include "scoring/RidgeRegression.hpp"

using namespace kestravo;
using RidgeRegression::Row;
using V = std::vector<double>;

TEST(RidgeRegression, FitsInTheUnitsOfTheColumns) {
    const std::vector<Row> rows{{1}, {2}, {3}};
    const auto plain = RidgeRegression::fit(rows, V{2, 4, 6}, 0);
    ASSERT_EQ(plain.weights.size(), 1u);
    EXPECT_NEAR(plain.weights[0], 2, 1e-12);
    EXPECT_NEAR(plain.intercept, 0, 1e-12);
    const auto penalised = RidgeRegression::fit(rows, V{2, 4, 6}, 3);
    EXPECT_NEAR(penalised.weights[0], 1, 1e-12);
    EXPECT_NEAR(penalised.intercept, 2, 1e-12);
    EXPECT_NEAR(penalised.predict(V{4}), 6, 1e-12);
}

TEST(RidgeRegression, DegenerateInput) {
    EXPECT_EQ(RidgeRegression::fit({}, V{}, 1), RidgeRegression::Fit{});
    EXPECT_EQ(RidgeRegression::fit({{1}}, V{1, 2}, 1), RidgeRegression::Fit{});
    EXPECT_EQ(RidgeRegression::fit({{}, {}}, V{1, 3}, 1), (RidgeRegression::Fit{2, {}}));

    const std::vector<Row> constant{{1, 5}, {2, 5}, {3, 5}};
    EXPECT_EQ(RidgeRegression::fit(constant, V{2, 4, 6}, 0), (RidgeRegression::Fit{4, {0, 0}}));
    const auto penalised = RidgeRegression::fit(constant, V{2, 4, 6}, 3);
    EXPECT_EQ(penalised.weights[1], 0);
    EXPECT_NEAR(penalised.weights[0], 1, 1e-12);
}

TEST(RidgeRegression, SolvesWithPartialPivoting) {
    EXPECT_EQ(RidgeRegression::solve({{0, 1}, {1, 0}}, V{2, 3}), (V{3, 2}));
    EXPECT_EQ(RidgeRegression::solve({{1, 2}, {2, 4}}, V{1, 2}), std::nullopt);
    EXPECT_EQ(RidgeRegression::solve({}, V{}), V{});
}

TEST(RidgeRegression, CrossValidationPrefersTheEarlierOfEqualErrors) {
    const std::vector<Row> rows{{1}, {2}, {3}, {4}, {5}};
    const V exact{3, 5, 7, 9, 11};
    EXPECT_EQ(RidgeRegression::crossValidatedLambda(rows, exact, V{10, 0}, 5, 1), 0);
    EXPECT_EQ(RidgeRegression::crossValidatedLambda(rows, exact, V{0, 0.01}, 5, 1), 0);
    // One fold trains on nothing, so every candidate errs alike and the first stays.
    EXPECT_EQ(RidgeRegression::crossValidatedLambda(rows, exact, V{1, 0}, 1, 1), 1);
    EXPECT_EQ(RidgeRegression::crossValidatedLambda({}, V{}, V{1}, 5, 1), 0);
    EXPECT_EQ(RidgeRegression::crossValidatedLambda(rows, exact, V{}, 5, 1), 0);
}
