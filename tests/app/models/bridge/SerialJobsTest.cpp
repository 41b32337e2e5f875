/*
 * Checks that SerialJobs runs its jobs one at a time, each after the outcome of the one before,
 * and what becomes of waiting jobs when it and its owner are destroyed. A Gate holds the first job
 * so that the others are certain to be queued behind it. Trace records the work from the jobs'
 * threads, while outcomes are recorded separately by the callbacks.
 */
#include "app/bridge/SerialJobs.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "BridgeTestSupport.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::Gate;
using testing::waitUntil;

// What the jobs' work did, in the order it did it, from whichever thread.
class Trace {
public:
    void add(std::string step) {
        std::lock_guard lock(mutex_);
        steps_.push_back(std::move(step));
    }
    // Returns a copy made under the lock, so a test can compare it while jobs go on adding steps.
    std::vector<std::string> steps() const {
        std::lock_guard lock(mutex_);
        return steps_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> steps_;
};

TEST(SerialJobs, EachJobStartsAfterTheOutcomeOfTheOneBefore) {
    BackgroundJobs jobs;
    QObject owner;
    SerialJobs serial(jobs, &owner);
    auto trace = std::make_shared<Trace>();
    auto gate = std::make_shared<Gate>();
    std::vector<std::string> outcomes;
    serial.run(
        [trace, gate] {
            gate->pass();
            trace->add("first");
            return std::string("first");
        },
        [&](std::string value) { outcomes.push_back(value); }, ignoreFailure);
    serial.run(
        [trace]() -> std::string {
            trace->add("second");
            // A failure is an outcome too, and reaches the error callback in its turn.
            throw std::runtime_error("second failed");
        },
        [](std::string) {}, [&](const std::exception_ptr& error) { outcomes.push_back(failureDescription(error)); });
    // The second waits behind the first, however long that takes.
    testing::drainEvents();
    EXPECT_TRUE(trace->steps().empty());
    gate->open();
    ASSERT_TRUE(waitUntil([&] { return outcomes.size() == 2; }));
    EXPECT_EQ(outcomes, (std::vector<std::string>{"first", "second failed"}));
    EXPECT_EQ(trace->steps(), (std::vector<std::string>{"first", "second"}));
}

TEST(SerialJobs, JobsStillWaitingWhenTheOwnerGoesRunInTurnWithoutOutcomes) {
    BackgroundJobs jobs;
    auto owner = std::make_unique<QObject>();
    auto serial = std::make_unique<SerialJobs>(jobs, owner.get());
    auto trace = std::make_shared<Trace>();
    auto gate = std::make_shared<Gate>();
    int delivered = 0;
    serial->run(
        [trace, gate] {
            gate->pass();
            trace->add("running");
        },
        [&] { ++delivered; }, ignoreFailure);
    for (const char* step : {"waiting 1", "waiting 2"}) {
        serial->run([trace, step] { trace->add(step); }, [&] { ++delivered; }, ignoreFailure);
    }
    // Both objects go while the first job is held at the gate, so the two waiting jobs have to run
    // without the SerialJobs that queued them.
    serial.reset();
    owner.reset();
    gate->open();
    ASSERT_TRUE(waitUntil([&] { return trace->steps().size() == 3; }));
    EXPECT_EQ(trace->steps(), (std::vector<std::string>{"running", "waiting 1", "waiting 2"}));
    testing::drainEvents();
    // All three jobs ran, but their callbacks belonged to an owner that is gone, so none was
    // called.
    EXPECT_EQ(delivered, 0);
}

}
}
