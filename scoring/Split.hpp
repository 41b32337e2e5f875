#pragma once

// Reproducible randomness for the calibration: a seeded generator, unbiased bounded draws,
// shuffles and index splits that give the same result for the same seed on every platform.

#include <cstdint>
#include <utility>
#include <vector>

namespace kestravo {

// The SplitMix64 generator; the seed is the starting state, unmixed.
struct SplitMix64 {
    std::uint64_t state = 0;

    std::uint64_t next();
    // A uniform integer in 0 ... n − 1 (n ≥ 1), by multiply-and-reject.
    std::uint64_t bounded(std::uint64_t n);

    // Fisher–Yates from the front; a draw happens for every step, also when nothing moves.
    template <typename T> void shuffle(std::vector<T>& items) {
        std::size_t remaining = items.size();
        for (std::size_t i = 0; remaining > 1; ++i) {
            const auto j = static_cast<std::size_t>(bounded(remaining));
            --remaining;
            std::swap(items[i], items[i + j]);
        }
    }
};

namespace Split {

using Indices = std::vector<std::int64_t>;

// (train, test), both ascending; the test share is testFraction × count rounded half away
// from zero and kept within 0 ... count.
std::pair<Indices, Indices> trainTest(std::int64_t count, std::uint64_t seed, double testFraction);

// k folds (one unshuffled fold when k < 2), each ascending; index i of the shuffled order
// goes to fold i mod k.
std::vector<Indices> kFold(std::int64_t count, std::int64_t k, std::uint64_t seed);

} // namespace Split
} // namespace kestravo
