#pragma once

// Keeps a minimum spacing between requests to one host. Each caller books its slot before it
// waits, so callers for one host leave in the order they arrived; other hosts never wait.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "models/Clock.hpp"
#include "sources/Random.hpp"
#include "sources/SourceEndpoints.hpp"

namespace kestravo {

class HostRateLimiter {
public:
    using Intervals = std::map<std::string, double, std::less<>>;

    HostRateLimiter(std::shared_ptr<const NowProvider> now, std::shared_ptr<const Sleeper> sleeper, Intervals intervals,
                    double defaultInterval, double jitterFraction, RandomSource random);

    // The spacing of the hosts of the default endpoints.
    static const Intervals& defaultIntervals();
    // The same spacing, keyed on the hosts of the given endpoints.
    static Intervals intervalsFor(const SourceEndpoints& endpoints);

    double interval(std::string_view host) const;

    // Returns when a request to the host may go; throws CancellationError when the wait is
    // cancelled (the booked slot stays taken).
    void acquire(std::string_view host);

private:
    std::shared_ptr<const NowProvider> now_;
    std::shared_ptr<const Sleeper> sleeper_;
    Intervals intervals_;
    double defaultInterval_;
    double jitterFraction_;
    RandomSource random_;
    std::mutex mutex_;
    std::map<std::string, Date, std::less<>> lastRequest_;
};

}
