#pragma once

#include <cstdint>

namespace kestravo {

// How failed refresh jobs are retried.
struct RefreshBackoff {
    std::int64_t maxAttempts = 5; // a job whose failed attempts reach this is marked failed
    double baseDelay = 60; // seconds
    double maxDelay = 1800; // seconds, the cap of the doubled delay

    // Seconds before the n-th failed attempt is retried: h = min(2^(n-1) × base, max) / 2, plus
    // the jitter (clamped to 0 ... 1) times h.
    double delay(std::int64_t attempt, double jitter) const;

    friend bool operator==(const RefreshBackoff&, const RefreshBackoff&) = default;
};

}
