#include "app/bridge/BackgroundJobs.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "BridgeTestSupport.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::drainEvents;
using testing::Gate;
using testing::onGuiThread;
using testing::waitUntil;

TEST(BackgroundJobs, JobsRunSideBySideAndReportToTheirReceiver) {
    BackgroundJobs jobs;
    QObject receiver;
    auto gate = std::make_shared<Gate>();
    std::vector<std::string> outcomes;
    bool onGui = true;
    // The first job finishes only after the second: neither waits for or cancels the other.
    jobs.run(
        &receiver,
        [gate] {
            gate->pass();
            return std::string("first");
        },
        [&](std::string value) {
            outcomes.push_back(value);
            onGui = onGui && onGuiThread();
        },
        ignoreFailure);
    jobs.run(
        &receiver, []() -> std::string { throw std::runtime_error("second failed"); }, [](std::string) {},
        [&](const std::exception_ptr& error) {
            outcomes.push_back(failureDescription(error));
            gate->open();
        });
    ASSERT_TRUE(waitUntil([&] { return outcomes.size() == 2; }));
    EXPECT_EQ(outcomes, (std::vector<std::string>{"second failed", "first"}));
    EXPECT_TRUE(onGui);
}

TEST(BackgroundJobs, AnOutcomeForAReceiverThatIsGoneRunsNothing) {
    BackgroundJobs jobs;
    int delivered = 0;
    auto receiver = std::make_unique<QObject>();
    jobs.run(
        receiver.get(), [] { return 1; }, [&](int) { ++delivered; }, ignoreFailure);
    // The outcome is queued before the receiver goes.
    while (jobs.unfinished() > 0) std::this_thread::yield();
    receiver.reset();
    drainEvents();
    EXPECT_EQ(delivered, 0);
}

TEST(BackgroundJobs, ShutdownCancelsAndJoinsEveryJobAndStartsNoMore) {
    BackgroundJobs jobs;
    QObject receiver;
    auto stopped = std::make_shared<std::atomic<int>>(0);
    int delivered = 0;
    for (int i = 0; i < 3; ++i) {
        jobs.run([stopped] {
            Gate never;
            if (!never.pass()) ++*stopped;
        });
    }
    jobs.run(
        &receiver,
        [stopped] {
            Gate never;
            if (!never.pass()) ++*stopped;
            return 0;
        },
        [&](int) { ++delivered; }, ignoreFailure);
    jobs.shutdown();
    EXPECT_EQ(*stopped, 4);
    EXPECT_EQ(jobs.unfinished(), 0u);

    bool ran = false;
    jobs.run([&ran] { ran = true; });
    drainEvents();
    EXPECT_FALSE(ran);
    EXPECT_EQ(delivered, 0);
}

}
}
