/*
 * Tests when the scheduler reads and waits: the backoff formula, the delay until the next pass,
 * the daily hooks, the background loop and the order of concurrent passes. The loop runs on its
 * own thread, so tests bring it to a known point before they look at results, by waiting for a
 * number of sleeps or calls or by stopping and joining it. With the gate sleeper the loop stays in
 * each sleep until the test releases it, the loop is stopped or a new retry wakes it. Sleep and
 * call counts run over the whole test, also across restarts.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <limits>
#include <thread>

#include "SchedulerFixture.hpp"
#include "sources/SourceError.hpp"

using namespace kestravo;
using namespace kestravo::testing;

namespace {

class Scheduler : public SchedulerTest {
protected:
    std::shared_ptr<GateSleeper> gate = std::make_shared<GateSleeper>(clock);

    // Must come before the first use of scheduler(), which hands the current sleeper to the
    // scheduler it builds.
    void useGate() { sleeper = gate; }
    // The first search blocks until the test opens the gate.
    void holdFirstSearch(std::promise<void>& opened) {
        // A shared pointer and a shared future keep the handler copyable, and its copies still use
        // one flag and one gate. A promise gives out its future once, so this can be called once
        // per promise.
        search->handle([this, first = std::make_shared<std::atomic<bool>>(true), opened = opened.get_future().share()](
                           const std::string& term, const std::string& market) {
            // exchange lets exactly one call see true, even when searches come from several
            // threads.
            if (first->exchange(false)) opened.wait();
            return makeRead(term, market, clock->now(), {1});
        });
    }
};

// Waits until the calling task is stopped and fails as a cancelled request does.
[[noreturn]] void failWhenStopped() {
    std::mutex mutex;
    // Nothing ever notifies this condition, and its predicate stays false, so the stop token alone
    // ends the wait. Called without a token that can be stopped, it would block forever.
    std::condition_variable_any never;
    std::unique_lock lock(mutex);
    never.wait(lock, currentStopToken(), [] { return false; });
    throw SourceError::cancelled();
}

class FailingSleeper final : public Sleeper {
public:
    void sleep(double) const override { throw std::runtime_error("no clock"); }
};

} // namespace

TEST(RefreshBackoff, DoublesFromHalfTheBaseUpToTheCap) {
    // Expected delays follow min(60 * 2^(attempt - 1), 1800) * (0.5 + jitter / 2). Attempt 3 with
    // jitter 0.5 gives 240 * 0.75 = 180; attempt 7 would double to 3840, is capped at 1800 and
    // gives 900 with jitter 0. Attempts below 1 count as 1 and jitter is held between 0 and 1. The
    // extreme integers check that neither the subtraction nor the doubling overflows.
    const RefreshBackoff backoff{5, 60, 1800};
    constexpr auto lowest = std::numeric_limits<std::int64_t>::min();
    constexpr auto highest = std::numeric_limits<std::int64_t>::max();
    const std::vector<std::tuple<std::int64_t, double, double>> cases{
        {1, 0, 30},      {1, 1, 60},        {3, 0.5, 180},     {0, 0, 30},     {-4, 1, 60},
        {2, -1, 60},     {2, 7, 120},       {7, 0, 900},       {400, 1, 1800}, {lowest, 0, 30},
        {lowest, 1, 60}, {highest, 0, 900}, {highest, 1, 1800}};
    for (const auto& [attempt, jitter, delay] : cases) {
        EXPECT_DOUBLE_EQ(backoff.delay(attempt, jitter), delay) << attempt << " " << jitter;
    }
}

TEST_F(Scheduler, SleepsUntilTheEarliestRetryWithinOneSecondAndTheTick) {
    addApp(1);
    const auto keywordId = track(1, {"photo"}).at(0);
    // With no job waiting for a retry, the delay is the full tick of 900 seconds.
    EXPECT_EQ(scheduler().nextDelay(), 900);
    queue.enqueue("read", keywordId, "us", today(), clock->now());
    const auto id = job(keywordId)->id;
    // A retry in 10 seconds is waited for exactly. One already overdue or due in 0.25 seconds
    // waits the minimum of 1, and one two hours away waits no longer than the tick.
    for (const auto& [offset, delay] :
         std::vector<std::pair<double, double>>{{10, 10}, {-60, 1}, {7'200, 900}, {0.25, 1}}) {
        queue.setStatus(id, JobStatus::pending, 1, "x", clock->now(),
                        dateFromUnixSeconds(unixSeconds(clock->now()) + offset));
        EXPECT_DOUBLE_EQ(scheduler().nextDelay(), delay) << offset;
    }
}

TEST_F(Scheduler, DailyHooksRunAfterFullPassesAtMostOncePerDay) {
    int syncs = 0;
    int refreshes = 0;
    // Both hooks are set before the first use of scheduler(), since they are handed over when it
    // is built.
    appleAdsSync = [&] { ++syncs; };
    metadataRefresh = [&] {
        ++refreshes;
        // Thrown after counting, so the final count of two shows that the failure neither ended
        // the pass nor kept the hook from running on the next day.
        throw std::runtime_error("a hook's failure is dropped");
    };
    scheduler().runPass();
    EXPECT_EQ(syncs, 1);
    clock->advance(3'600);
    scheduler().runPass();
    scheduler().refreshNow(false);
    EXPECT_EQ(syncs, 1);
    // Completes exactly 24 hours since the first pass, which is the next day whatever hour the
    // clock began at.
    clock->advance(86'400 - 3'600);
    scheduler().runPass();
    EXPECT_EQ(syncs, 2);
    EXPECT_EQ(refreshes, 2);
}

TEST_F(Scheduler, TheLoopPassesSleepsAndEndsWhenStoppedDuringItsSleep) {
    useGate();
    addApp(1);
    track(1, {"photo"});
    scheduler().start();
    scheduler().start(); // a running loop is kept
    // The loop asks for a sleep only when its pass is over, so the counts below are final. One
    // search and one sleep request also show that the second start added no second loop.
    ASSERT_TRUE(gate->waitForSleeps(1));
    EXPECT_EQ(search->calls().size(), 1u);
    EXPECT_EQ(gate->requests(), std::vector<double>{900});

    // An on-demand pass runs while the loop sleeps.
    scheduler().refreshNow(true);
    EXPECT_EQ(search->calls().size(), 2u);

    // Lets the loop run one more pass and enter its second sleep, where stop() then finds it.
    gate->releaseOne();
    ASSERT_TRUE(gate->waitForSleeps(2));
    scheduler().stop();
    scheduler().joinStoppedLoops();
    EXPECT_EQ(gate->requests().size(), 2u); // no pass after the cancelled sleep
    EXPECT_FALSE(scheduler().currentProgress().isRunning);

    scheduler().start(); // a new loop
    // This loop is left asleep at the end of the test, so destroying the scheduler has to end it.
    ASSERT_TRUE(gate->waitForSleeps(3));
}

TEST_F(Scheduler, ARetryStoredWhileTheLoopSleepsIsReadAtItsTimeNotAtTheTick) {
    useGate();
    addApp(1);
    scheduler().start();
    ASSERT_TRUE(gate->waitForSleeps(1)); // nothing tracked yet: the loop sleeps the tick

    const auto keywordId = track(1, {"photo"}).at(0);
    // Filled on the test's thread first and on the loop's thread later. It is looked at only once
    // refreshNow has returned or the loop sleeps again.
    std::vector<Date> reads;
    search->handle([&](const std::string& term, const std::string& market) {
        reads.push_back(clock->now());
        if (reads.size() == 1) throw SourceError::http(503, "busy");
        return makeRead(term, market, clock->now(), {1});
    });
    scheduler().refreshNow(false); // as after adding a keyword: the read fails, retry in 30 s
    const auto retryAt = queue.retryState(job(keywordId)->id)->nextAttemptAt;
    ASSERT_EQ(retryAt, reads.at(0) + std::chrono::seconds(30));

    // The first sleep was never released: storing the retry woke the loop, which then asked for 30
    // seconds instead of 900.
    ASSERT_TRUE(gate->waitForSleeps(2));
    EXPECT_EQ(gate->requests(), (std::vector<double>{900, 30}));
    gate->releaseOne();
    ASSERT_TRUE(gate->waitForSleeps(3));
    EXPECT_EQ(status(keywordId), JobStatus::done);
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads.at(1), *retryAt);
}

TEST_F(Scheduler, ALoopWhoseWaitFailsKeepsItsPlaceUntilStopped) {
    sleeper = std::make_shared<FailingSleeper>();
    std::size_t values = 0;
    // An empty pass publishes two values, its start and its end. Each poll drains what has arrived
    // and adds it up, because the two may be seen in different polls.
    const auto passEnded = [&] {
        values += published().size();
        return values == 2;
    };
    scheduler().start();
    ASSERT_TRUE(eventually(passEnded));
    scheduler().start(); // still held: nothing new
    scheduler().stop();
    scheduler().joinStoppedLoops();
    // Checked after the join, when no loop can publish any more: the start during the failed loop
    // ran no pass.
    EXPECT_TRUE(published().empty());
    values = 0;
    scheduler().start();
    EXPECT_TRUE(eventually(passEnded));
}

TEST_F(Scheduler, StoppingDuringAReadLeavesTheJobPendingForTheNextStart) {
    useGate();
    addApp(1);
    const auto keywordId = track(1, {"photo"}).at(0);
    // Just the first search blocks until the stop; the one after the restart answers normally.
    search->handle([this, first = std::make_shared<std::atomic<bool>>(true)](
                       const std::string& term, const std::string& market) -> RankedSearch {
        if (first->exchange(false)) failWhenStopped();
        return makeRead(term, market, clock->now(), {1});
    });
    scheduler().start();
    ASSERT_TRUE(search->waitForCalls(1));
    EXPECT_EQ(status(keywordId), JobStatus::running);
    scheduler().stop();
    scheduler().joinStoppedLoops();
    EXPECT_EQ(status(keywordId), JobStatus::pending);
    EXPECT_EQ(job(keywordId)->attempts, 0);
    EXPECT_EQ(scheduler().currentProgress(), (RefreshProgress{1, 0, 0, std::nullopt, false}));
    EXPECT_EQ(gate->requests().size(), 1u); // the wait that failed and ended the loop

    scheduler().start();
    // The second sleep belongs to the new loop and comes after its pass, so the job must be
    // finished by then.
    ASSERT_TRUE(gate->waitForSleeps(2));
    EXPECT_EQ(status(keywordId), JobStatus::done);
}

TEST_F(Scheduler, StoppingDuringAHintLookupStoresNoScoreAndLeavesTheJobPending) {
    useGate();
    // Needed before the scheduler is built, so that its read service also scores and therefore
    // looks up hints.
    scoredReads = true;
    addApp(1);
    const auto keywordId = track(1, {"photo"}).at(0);
    hints->handle([](const std::string&, const std::string&) -> std::vector<SearchHint> { failWhenStopped(); });
    scheduler().start();
    ASSERT_TRUE(hints->waitForCalls(1));
    scheduler().stop();
    scheduler().joinStoppedLoops();
    // A score without its hint evidence would stand for the whole day as if the store had
    // offered no hints.
    EXPECT_EQ(count("SELECT COUNT(*) FROM keywordScore"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM appKeywordInsight"), 0);
    // Cancellation during scoring is treated like one during the read: no attempt is counted and
    // the job stays open.
    EXPECT_EQ(status(keywordId), JobStatus::pending);
    EXPECT_EQ(job(keywordId)->attempts, 0);
    EXPECT_EQ(scheduler().currentProgress(), (RefreshProgress{1, 0, 0, std::nullopt, false}));
}

TEST_F(Scheduler, PassesAskedForDuringAPassRunAfterItInArrivalOrder) {
    addApp(1);
    track(1, {"photo"});
    std::promise<void> opened;
    holdFirstSearch(opened);

    std::jthread loopPass([&] { scheduler().runPass(); });
    // The loop's pass is now inside its search, so the passes started below have to queue behind
    // it.
    ASSERT_TRUE(search->waitForCalls(1));
    std::jthread unforced([&] { scheduler().refreshNow(false); });
    // Starting the forced pass only once the unforced one is waiting fixes their order of arrival.
    ASSERT_TRUE(eventually([&] { return scheduler().waitingPassCount() == 1; }));
    std::jthread forced([&] { scheduler().refreshNow(true); });
    ASSERT_TRUE(eventually([&] { return scheduler().waitingPassCount() == 2; }));
    opened.set_value();
    loopPass.join();
    unforced.join();
    forced.join();

    const auto p = [](std::int64_t total, std::int64_t completed, std::optional<std::string> term, bool running) {
        return RefreshProgress{total, completed, 0, std::move(term), running};
    };
    // The unforced pass finds the read that the first pass has just stored and has nothing to do;
    // the forced one reads it again.
    EXPECT_EQ(published(),
              (std::vector{
                  p(1, 0, {}, true), p(1, 0, "photo", true), p(1, 1, "photo", true), p(1, 1, {}, false), // loop
                  p(0, 0, {}, true), p(0, 0, {}, false), // unforced
                  p(1, 0, {}, true), p(1, 0, "photo", true), p(1, 1, "photo", true), p(1, 1, {}, false), // forced
              }));
    EXPECT_EQ(scheduler().waitingPassCount(), 0u);
}
