#pragma once

#include <cstdint>
#include <functional>

namespace kestravo {

// A source of uniformly distributed 64-bit values; tests pass a fixed one.
using RandomSource = std::function<std::uint64_t()>;

// The system's generator, seeded once, safe to call from any thread.
RandomSource systemRandom();

// A draw mapped to [0, 1): its top 53 bits divided by 2^53.
double unitInterval(std::uint64_t draw);

}
