/*
 * Checks how HostRateLimiter spaces calls to one host, using a fake clock and a sleeper that
 * records waits. Each acquire books a slot behind the host's last one and sleeps until that slot;
 * a call that may go at once records nothing, so the list can be shorter than the number of calls.
 */
#include <gtest/gtest.h>

#include "sources/HostRateLimiter.hpp"
#include "support/FakeTime.hpp"

using namespace kestravo;
using kestravo::testing::FakeClock;
using kestravo::testing::FakeSleeper;

namespace {

struct Limiter {
    // Has to be declared before the sleeper, which may receive a raw pointer to it.
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<FakeSleeper> sleeper;
    HostRateLimiter limiter;

    // With `advance` the sleeper moves the clock; without it every acquire happens at one instant.
    explicit Limiter(std::uint64_t draw = 0, bool advance = false)
        : sleeper(std::make_shared<FakeSleeper>(advance ? clock.get() : nullptr)),
          limiter(clock, sleeper, HostRateLimiter::defaultIntervals(), 3.0, 0.25, [draw] { return draw; }) {}
};

} // namespace

TEST(HostRateLimiter, QueuesCallersOfOneHostBehindTheLastBookedSlot) {
    Limiter l;
    for (int i = 0; i < 3; ++i) l.limiter.acquire("itunes.apple.com");
    // Time stands still, so waits are counted from the same instant: the slots lie at 0, 3 and 6
    // seconds, and the first needs no sleep.
    EXPECT_EQ(l.sleeper->sleeps(), (std::vector<double>{3.0, 6.0}));
}

TEST(HostRateLimiter, AddsJitterOfAtMostAQuarterInterval) {
    // The largest possible draw brings the jitter close to its limit: 3.0 plus a quarter of 3.0 is
    // 3.75.
    Limiter l(~std::uint64_t{0});
    l.limiter.acquire("itunes.apple.com");
    l.limiter.acquire("itunes.apple.com");
    ASSERT_EQ(l.sleeper->sleeps().size(), 1u);
    EXPECT_GT(l.sleeper->sleeps()[0], 3.74);
    EXPECT_LE(l.sleeper->sleeps()[0], 3.75);
}

TEST(HostRateLimiter, SpacesHostsByTheirOwnIntervalAndCaseFoldsThem) {
    Limiter l;
    l.limiter.acquire("Apps.Apple.COM");
    l.limiter.acquire("apps.apple.com");
    l.limiter.acquire("api.searchads.apple.com");
    l.limiter.acquire("api.searchads.apple.com");
    l.limiter.acquire("feed.example.com");
    l.limiter.acquire("feed.example.com");
    // Both spellings of the first host share one slot. The third host is not in the table and gets
    // the default of 3.0.
    EXPECT_EQ(l.sleeper->sleeps(), (std::vector<double>{1.0, 0.2, 3.0}));
}

TEST(HostRateLimiter, DoesNotWaitAfterALongPause) {
    Limiter l(0, true);
    l.limiter.acquire("itunes.apple.com");
    // Just longer than 3.75, the longest spacing that jitter could produce.
    l.clock->advance(3.76);
    l.limiter.acquire("itunes.apple.com");
    EXPECT_TRUE(l.sleeper->sleeps().empty());
}

TEST(HostRateLimiter, ACancelledWaitKeepsItsSlot) {
    Limiter l;
    l.limiter.acquire("itunes.apple.com");
    {
        std::stop_source stop;
        stop.request_stop();
        CancellationScope scope(stop.get_token());
        EXPECT_THROW(l.limiter.acquire("itunes.apple.com"), CancellationError);
    }
    l.limiter.acquire("itunes.apple.com");
    // The cancelled call had already booked the slot at 3 seconds and does not give it back, so
    // the next caller waits until 6.
    EXPECT_EQ(l.sleeper->sleeps().back(), 6.0);
}

TEST(HostRateLimiter, KeysItsTableOnTheEndpointHosts) {
    SourceEndpoints endpoints;
    endpoints.itunes = "http://127.0.0.2:8080";
    const auto intervals = HostRateLimiter::intervalsFor(endpoints);
    // The key is the host without its port.
    EXPECT_EQ(intervals.at("127.0.0.2"), 3.0);
    EXPECT_EQ(HostRateLimiter::defaultIntervals(), (HostRateLimiter::Intervals{{"itunes.apple.com", 3.0},
                                                                               {"apps.apple.com", 1.0},
                                                                               {"search.itunes.apple.com", 1.0},
                                                                               {"api.searchads.apple.com", 0.2}}));
}
