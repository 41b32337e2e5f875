/*
 * Turns a seed into repeatable index splits. SplitMix64::next supplies raw 64-bit values, bounded
 * reduces them to a range, and shuffle uses bounded to permute the indices that trainTest and
 * kFold then cut up. The order and number of draws are part of the result: changing either changes
 * every split for a given seed.
 */
#include "scoring/Split.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kestravo {
namespace {
__extension__ using Wide = unsigned __int128;
}

std::uint64_t SplitMix64::next() {
    state += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// The high half of the 128-bit product is the result, and the low half shows whether the draw
// falls in the uneven remainder. For n = 3 the threshold is 2^64 mod 3 = 1, so only a low half of
// 0 is redrawn. The threshold is below n, so the outer test usually avoids the costly modulo.
std::uint64_t SplitMix64::bounded(std::uint64_t n) {
    auto m = static_cast<Wide>(next()) * n;
    auto low = static_cast<std::uint64_t>(m);
    if (low < n) {
        const std::uint64_t threshold = (0 - n) % n;
        while (low < threshold) {
            m = static_cast<Wide>(next()) * n;
            low = static_cast<std::uint64_t>(m);
        }
    }
    return static_cast<std::uint64_t>(m >> 64);
}

namespace Split {
namespace {

Indices shuffledIndices(std::int64_t count, std::uint64_t seed) {
    Indices indices(static_cast<std::size_t>(count));
    std::iota(indices.begin(), indices.end(), std::int64_t{0});
    SplitMix64 generator{seed};
    generator.shuffle(indices);
    return indices;
}

} // namespace

std::pair<Indices, Indices> trainTest(std::int64_t count, std::uint64_t seed, double testFraction) {
    if (count < 1) return {};
    const Indices indices = shuffledIndices(count, seed);
    // Ten items at a share of 0.25 give 2.5, which rounds to 3 test items.
    const double wanted = std::round(testFraction * static_cast<double>(count));
    std::int64_t k = 0; // a NaN share holds nothing out
    // Comparing as doubles first keeps a huge or infinite value out of the integer cast.
    if (wanted > static_cast<double>(count)) {
        k = count;
    } else if (wanted >= 1) {
        k = static_cast<std::int64_t>(wanted);
    }
    Indices test(indices.begin(), indices.begin() + k);
    Indices train(indices.begin() + k, indices.end());
    std::sort(test.begin(), test.end());
    std::sort(train.begin(), train.end());
    return {std::move(train), std::move(test)};
}

std::vector<Indices> kFold(std::int64_t count, std::int64_t k, std::uint64_t seed) {
    if (count <= 0) return {};
    if (k < 2) {
        Indices all(static_cast<std::size_t>(count));
        std::iota(all.begin(), all.end(), std::int64_t{0});
        return {all};
    }
    const Indices indices = shuffledIndices(count, seed);
    std::vector<Indices> folds(static_cast<std::size_t>(k));
    // Dealing in turn keeps fold sizes within one of each other: 10 indices in 3 folds give 4, 3
    // and 3. When k exceeds count, the last folds stay empty.
    for (std::size_t i = 0; i < indices.size(); ++i) folds[i % folds.size()].push_back(indices[i]);
    for (auto& fold : folds) std::sort(fold.begin(), fold.end());
    return folds;
}

} // namespace Split
} // namespace kestravo
