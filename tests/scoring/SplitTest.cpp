#include <gtest/gtest.h>

#include <cmath>

#include "scoring/Split.hpp"

using namespace kestravo;
using Indices = Split::Indices;

TEST(SplitMix64, MatchesTheReferenceOutputs) {
    SplitMix64 generator{0};
    EXPECT_EQ(generator.next(), 0xE220A8397B1DCDAFULL);
    EXPECT_EQ(generator.next(), 0x6E789E6AA1B965F4ULL);
    EXPECT_EQ(generator.next(), 0x06C45D188009454FULL);
}

TEST(SplitMix64, BoundedDrawsStayInRangeAndShortListsDrawNothing) {
    SplitMix64 generator{7};
    for (std::uint64_t n : {1ULL, 2ULL, 3ULL, 10ULL, (1ULL << 63) + 1}) {
        for (int i = 0; i < 50; ++i) EXPECT_LT(generator.bounded(n), n);
    }
    SplitMix64 untouched{5};
    std::vector<int> one{1};
    untouched.shuffle(one);
    EXPECT_EQ(untouched.state, 5u);
}

TEST(Split, TrainTestReproducesTheSeededShuffle) {
    const auto [train, test] = Split::trainTest(10, 42, 0.3);
    EXPECT_EQ(test, (Indices{2, 4, 7}));
    EXPECT_EQ(train, (Indices{0, 1, 3, 5, 6, 8, 9}));
}

TEST(Split, TrainTestSizes) {
    struct Case {
        std::int64_t count;
        double fraction;
        std::size_t test;
    };
    for (const auto& c : {Case{1, 0.3, 0}, Case{3, 0.5, 2}, Case{5, 0.3, 2}, Case{10, 0.3, 3}, Case{4, -0.5, 0},
                          Case{4, 1.5, 4}, Case{4, std::nan(""), 0}, Case{0, 0.3, 0}}) {
        const auto [train, test] = Split::trainTest(c.count, 1, c.fraction);
        EXPECT_EQ(test.size(), c.test) << c.count << " " << c.fraction;
        EXPECT_EQ(train.size() + test.size(), static_cast<std::size_t>(c.count));
    }
}

TEST(Split, KFoldReproducesTheSeededShuffle) {
    EXPECT_EQ(Split::kFold(10, 5, 42), (std::vector<Indices>{{7, 9}, {2, 6}, {3, 4}, {5, 8}, {0, 1}}));
    const auto sparse = Split::kFold(3, 5, 42);
    ASSERT_EQ(sparse.size(), 5u);
    EXPECT_TRUE(sparse[3].empty() && sparse[4].empty());
    EXPECT_EQ(Split::kFold(3, 1, 42), (std::vector<Indices>{{0, 1, 2}}));
    EXPECT_TRUE(Split::kFold(0, 5, 42).empty());
}
