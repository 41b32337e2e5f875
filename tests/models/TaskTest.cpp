/*
 * Checks that cancellation reaches running code without being passed to it: a Task or a
 * CancellationScope supplies the stop token that isCancelled and TaskSleeper consult.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "models/Clock.hpp"
#include "models/Task.hpp"

using namespace kestravo;

TEST(Task, PublishesItsStopTokenToTheCodeItRuns) {
    std::promise<void> started;
    std::atomic<bool> sawCancellation = false;
    Task task([&] {
        started.set_value();
        while (!isCancelled()) std::this_thread::yield();
        sawCancellation = true;
    });
    // Waiting for the promise ensures the body has started before cancel is called, so the loop
    // itself has to notice the stop.
    started.get_future().wait();
    task.cancel();
    task.join();
    EXPECT_TRUE(sawCancellation);
}

TEST(TaskSleeper, FailsAtOnceWhenCancelledBeforeTheWait) {
    std::stop_source source;
    source.request_stop();
    CancellationScope scope(source.get_token());
    EXPECT_THROW(TaskSleeper().sleep(3600), CancellationError);
}

TEST(TaskSleeper, WakesWhenCancelledDuringTheWait) {
    std::promise<void> started;
    std::atomic<bool> cancelled = false;
    Task task([&] {
        started.set_value();
        try {
            // The hour is far longer than a test may take, so a sleeper that misses the
            // cancellation shows up as a hang.
            TaskSleeper().sleep(3600);
        } catch (const CancellationError&) {
            cancelled = true;
        }
    });
    started.get_future().wait();
    task.cancel();
    task.join();
    EXPECT_TRUE(cancelled);
}

TEST(Clock, ReferenceDateSeconds) {
    // The reference date lies 978,307,200 seconds after the Unix epoch. Halves and quarters are
    // exact in binary, which permits exact comparison.
    EXPECT_EQ(secondsSinceReferenceDate(dateFromUnixSeconds(978'307'200.5)), 0.5);
    EXPECT_EQ(dateFromReferenceSeconds(-0.25), dateFromUnixSeconds(978'307'199.75));
}
