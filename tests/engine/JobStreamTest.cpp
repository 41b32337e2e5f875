/*
 * A job runs beside its consumer and hands values over through yield, while the test pulls them
 * with next() or collect(). The tests pin down how a stream ends: by the job returning, by it
 * throwing, by cancel() and by destruction.
 */
#include "engine/JobStream.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace kestravo {
namespace {

TEST(JobStream, DeliversValuesInOrderThenEnds) {
    JobStream<int> stream([](const auto& yield) {
        for (int i = 1; i <= 3; ++i) yield(i);
    });
    EXPECT_EQ(stream.collect(), (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(stream.next().has_value());
}

TEST(JobStream, AFailingJobEndsTheStreamAfterItsValues) {
    JobStream<int> stream([](const auto& yield) {
        yield(7);
        throw std::runtime_error("boom");
    });
    // The exception does not reach the consumer: collect() returns normally with the value yielded
    // before it.
    EXPECT_EQ(stream.collect(), (std::vector<int>{7}));
}

TEST(JobStream, EndingTheStreamCancelsTheJob) {
    std::atomic<bool> sawCancellation = false;
    {
        JobStream<int> stream([&](const auto& yield) {
            yield(1);
            while (!isCancelled()) std::this_thread::yield();
            sawCancellation = true;
            // Yielded after cancellation, so the consumer must not receive it.
            yield(2);
        });
        EXPECT_EQ(stream.next(), 1);
        stream.cancel();
        EXPECT_FALSE(stream.next().has_value());
    }
    EXPECT_TRUE(sawCancellation);
}

TEST(JobStream, DroppingTheStreamCancelsAndJoinsTheJob) {
    std::atomic<bool> finished = false;
    {
        JobStream<int> stream([&](const auto&) {
            while (!isCancelled()) std::this_thread::yield();
            finished = true;
        });
    }
    // Can be checked without waiting, because leaving the block joined the job.
    EXPECT_TRUE(finished);
}

}
}
