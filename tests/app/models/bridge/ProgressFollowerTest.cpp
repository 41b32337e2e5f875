/*
 * Checks how ProgressFollower reads values in the background and hands them to callbacks on the
 * GUI thread. It is fed from a Channel, from a function that returns no value at its end, and from
 * a JobStream whose body yields. Source and Recorder script the second kind and write down what
 * arrives as plain strings, so order and outcome are compared together. The stopping tests hold
 * the reader or the job at a known point first, because the result depends on what was already
 * posted by then.
 */
#include "app/bridge/ProgressFollower.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "BridgeTestSupport.hpp"
#include "engine/RefreshProgress.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::drainEvents;
using testing::Gate;
using testing::onGuiThread;
using testing::waitUntil;

TEST(ProgressFollower, EveryValueOfAChannelArrivesInOrder) {
    Channel<RefreshProgress> channel;
    std::vector<RefreshProgress> seen;
    bool onGui = true;
    ProgressFollower<RefreshProgress> follower;
    follower.follow(channel, [&](RefreshProgress value) {
        seen.push_back(value);
        onGui = onGui && onGuiThread();
    });
    // A burst of progress and the end of the pass: the last value must not be merged away.
    std::thread([&] {
        for (std::int64_t i = 1; i <= 1000; ++i) channel.send({1000, i, 0, "term", true});
        // Repeats the completed count of the value before it and differs in the term and
        // isRunning. A follower that merged values would lose one of the two; with both, 1000 + 1
        // = 1001 arrive.
        channel.send({1000, 1000, 0, std::nullopt, false});
    }).join();
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 1001; }));
    for (std::int64_t i = 0; i < 1000; ++i) EXPECT_EQ(seen[i].completed, i + 1);
    EXPECT_FALSE(seen.back().isRunning);
    EXPECT_TRUE(onGui);
    // The channel has no end of its own, so isRunning being false in a value does not end the
    // following.
    EXPECT_TRUE(follower.isFollowing());
}

// A finite source in the manner of a research job's stream: values, then none.
struct Source {
    std::optional<int> next() {
        // Counted before anything else: with three values, calls reaching 4 means that all three
        // were returned and the reader has come back for more.
        ++calls;
        if (index < values.size()) return values[index++];
        // pass() is false only when the reading task was cancelled, which is reported as a
        // cancellation and not as the end of the stream or a failure.
        if (blockAtEnd && !gate->pass()) throw CancellationError();
        if (failure) throw std::runtime_error(*failure);
        return std::nullopt;
    }

    std::vector<int> values;
    std::size_t index = 0;
    bool blockAtEnd = false;
    std::optional<std::string> failure;
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    std::atomic<int> calls = 0;
};

struct Recorder {
    // The reading function shares ownership of the source because it runs on the follower's task.
    // The callbacks run on the GUI thread, so events needs no lock.
    void follow(ProgressFollower<int>& follower, const std::shared_ptr<Source>& source) {
        follower.follow(
            [source] { return source->next(); }, [this](int value) { events.push_back(std::to_string(value)); },
            [this] { events.push_back("end"); },
            [this](const std::exception_ptr& error) { events.push_back("failed: " + failureDescription(error)); });
    }
    std::vector<std::string> events;
};

TEST(ProgressFollower, AFiniteStreamDeliversItsValuesThenItsEndOrItsFailure) {
    const std::vector<std::pair<std::optional<std::string>, std::vector<std::string>>> cases{
        {std::nullopt, {"1", "2", "3", "end"}},
        {"lookup failed", {"1", "2", "3", "failed: lookup failed"}},
    };
    for (const auto& [failure, expected] : cases) {
        auto source = std::make_shared<Source>();
        source->values = {1, 2, 3};
        source->failure = failure;
        ProgressFollower<int> follower;
        Recorder recorder;
        recorder.follow(follower, source);
        // The comparison below has no drain before it: it relies on isFollowing() turning false no
        // earlier than the end or the failure is delivered.
        ASSERT_TRUE(waitUntil([&] { return !follower.isFollowing(); }));
        EXPECT_EQ(recorder.events, expected);
    }
}

TEST(ProgressFollower, StoppingCancelsTheReaderAndDropsWhatItHadPosted) {
    auto source = std::make_shared<Source>();
    source->values = {1, 2, 3};
    source->blockAtEnd = true;
    ProgressFollower<int> follower;
    Recorder recorder;
    recorder.follow(follower, source);
    while (source->calls < 4) std::this_thread::yield(); // all three posted, waiting for more
    // No events have run since follow(), so the three values are still queued and must be dropped
    // with the stop.
    follower.stop();
    EXPECT_FALSE(follower.isFollowing());
    drainEvents();
    EXPECT_TRUE(recorder.events.empty());
}

TEST(ProgressFollower, AJobStreamIsFollowedToItsEnd) {
    ProgressFollower<int> follower;
    std::vector<int> values;
    bool ended = false;
    follower.follow(
        JobStream<int>([](const JobStream<int>::Yield& yield) {
            for (int i = 1; i <= 3; ++i) yield(i);
        }),
        [&](int value) { values.push_back(value); }, [&] { ended = true; });
    ASSERT_TRUE(waitUntil([&] { return ended; }));
    EXPECT_EQ(values, (std::vector<int>{1, 2, 3}));
}

TEST(ProgressFollower, StoppingTheFollowerOfAJobStreamCancelsTheJob) {
    auto jobEnded = std::make_shared<std::atomic<bool>>(false);
    ProgressFollower<int> follower;
    std::vector<int> values;
    follower.follow(
        JobStream<int>([jobEnded](const JobStream<int>::Yield& yield) {
            yield(1);
            Gate never;
            // Nobody else can reach this gate to open it, so pass() returns only on cancellation,
            // and the flag set after it proves that the stop got through to the job.
            never.pass();
            *jobEnded = true;
        }),
        [&](int value) { values.push_back(value); }, [] {});
    ASSERT_TRUE(waitUntil([&] { return !values.empty(); }));
    follower.stop();
    EXPECT_TRUE(waitUntil([&] { return jobEnded->load(); }));
}

// As a search that does not heed cancellation: when the step ends, the job finds itself stopped
// and begins no other, whether or not the reading task has woken yet.
TEST(ProgressFollower, AJobStoppedDuringAStepFindsItselfStoppedWhenTheStepEnds) {
    std::promise<void> stepEnds;
    // -1 means the step has not ended yet; then 1 stands for a job that found itself stopped and 0
    // for one that did not.
    auto stoppedAfterStep = std::make_shared<std::atomic<int>>(-1);
    ProgressFollower<int> follower;
    bool started = false;
    follower.follow(
        JobStream<int>([step = stepEnds.get_future().share(), stoppedAfterStep](const JobStream<int>::Yield& yield) {
            yield(1);
            // A plain future ignores the stop token, so the job stays in its step until the test
            // ends it.
            step.wait();
            *stoppedAfterStep = isCancelled() ? 1 : 0;
        }),
        [&](int) { started = true; }, [] {});
    ASSERT_TRUE(waitUntil([&] { return started; }));
    follower.stop();
    // Reached only if stop() returned while the job was still in its step. A stop that waited for
    // the job would hang here, since this line is what ends the step.
    stepEnds.set_value();
    ASSERT_TRUE(waitUntil([&] { return *stoppedAfterStep >= 0; }));
    EXPECT_EQ(*stoppedAfterStep, 1);
}

TEST(ProgressFollower, DestroyingAFollowerThatWaitsOnAChannelEndsItsTask) {
    // Outlives the follower that reads it. Nothing is ever sent, so the reader has no value to
    // wake up for.
    Channel<int> channel;
    {
        ProgressFollower<int> follower;
        follower.follow(channel, [](int) {});
    }
    SUCCEED(); // the destructor returned: the wait in receive() was cancelled and joined
}

}
}
