#pragma once

// A fake store and an HTTP client over libcurl that talks to it in virtual time: waits advance
// the fake clock, and the store stamps every request with it.

#include <memory>

#include "support/LoopbackOnlyTransport.hpp"
#include "sources/HTTPClient.hpp"
#include "sources/HostRateLimiter.hpp"
#include "support/FakeStore.hpp"
#include "support/FakeTime.hpp"

namespace kestravo::testing {

struct StoreHarness {
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<FakeSleeper> sleeper = std::make_shared<FakeSleeper>(clock.get());
    FakeStore store{clock};
    // Every service of the store shares its one host, spaced like the iTunes host.
    std::shared_ptr<HostRateLimiter> limiter = std::make_shared<HostRateLimiter>(
        clock, sleeper, HostRateLimiter::Intervals{{"127.0.0.1", 3.0}}, 3.0, 0.25, [] { return 0; });
    HTTPClient client{
        loopbackTransport(), limiter, sleeper, RetryPolicy{}, HttpHeaders{}, clock, [] { return 0; }};

    SourceEndpoints endpoints() const { return store.endpoints(); }
    // Seconds between the arrivals of the received requests.
    std::vector<double> spacing() const {
        std::vector<double> gaps;
        const auto received = store.received();
        for (std::size_t i = 1; i < received.size(); ++i) {
            gaps.push_back(std::chrono::duration<double>(received[i].at - received[i - 1].at).count());
        }
        return gaps;
    }
};

}
