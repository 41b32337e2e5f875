#include "engine/RefreshBackoff.hpp"

#include <algorithm>
#include <cmath>

namespace kestravo {

double RefreshBackoff::delay(std::int64_t attempt, double jitter) const {
    // Clamped before the subtraction, which would overflow at the lowest attempt value.
    const auto exponent = std::clamp<std::int64_t>(attempt, 1, 31) - 1;
    const double half = std::min(std::ldexp(baseDelay, static_cast<int>(exponent)), maxDelay) / 2;
    const double j = jitter > 1 ? 1 : (jitter > 0 ? jitter : 0);
    return half + j * half;
}

}
