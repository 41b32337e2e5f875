/*
 * Tests the statistics used to judge an estimator: ranks, correlations, mean error and pairwise
 * separation.
 */
#include <gtest/gtest.h>

#include "scoring/Metrics.hpp"

using namespace kestravo;
using V = std::vector<double>;

TEST(Metrics, RanksShareTies) {
    // The two values of 20 hold places 2 and 3, so both get 2.5.
    EXPECT_EQ(Metrics::ranks(V{10, 20, 20, 30}), (V{1, 2.5, 2.5, 4}));
    EXPECT_EQ(Metrics::ranks(V{3, 1, 2}), (V{3, 1, 2}));
    EXPECT_EQ(Metrics::ranks(V{2, 2}), (V{1.5, 1.5}));
}

TEST(Metrics, Correlations) {
    EXPECT_NEAR(Metrics::pearson(V{1, 2, 3}, V{2, 4, 7}), 0.9934, 5e-5);
    EXPECT_DOUBLE_EQ(Metrics::spearman(V{1, 2, 3}, V{10, 20, 40}), 1);
    EXPECT_DOUBLE_EQ(Metrics::spearman(V{1, 2, 3}, V{3, 2, 1}), -1);
    // Input without a defined correlation gives 0 here, not NaN: a single point, a constant series
    // or unequal lengths.
    EXPECT_EQ(Metrics::spearman(V{5}, V{7}), 0);
    EXPECT_EQ(Metrics::spearman(V{1, 1, 1}, V{1, 2, 3}), 0);
    EXPECT_EQ(Metrics::pearson(V{1, 2}, V{1, 2, 3}), 0);
}

TEST(Metrics, ErrorsAndSeparation) {
    EXPECT_EQ(Metrics::mae(V{}, V{}), 0);
    EXPECT_EQ(Metrics::mae(V{1, 5}, V{2, 2}), 2);
    // Of four pairs of positive and negative, three are ordered correctly and the tie counts half:
    // 3.5 / 4.
    EXPECT_EQ(Metrics::auc(V{3, 1, 2, 2}, {true, false, true, false}), 0.875);
    EXPECT_EQ(Metrics::auc(V{3, 1}, {true, true}), 0);
    EXPECT_DOUBLE_EQ(Metrics::concordance(V{1, 2, 3}, V{1, 3, 2}), 1.0 / 3);
    // Pairs tied on either side are left out, so one agreeing pair remains.
    EXPECT_EQ(Metrics::concordance(V{1, 1, 2}, V{1, 2, 2}), 1);
}
