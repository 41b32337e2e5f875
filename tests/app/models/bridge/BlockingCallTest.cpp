#include "app/bridge/BlockingCall.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "BridgeTestSupport.hpp"
#include "app/bridge/BackgroundOutcome.hpp"
#include "models/Task.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::drainEvents;
using testing::onGuiThread;
using testing::waitUntil;

// A call that nothing interrupts, as a read() on a share that has gone silent: it returns when the
// test releases it (or, so that a mistake fails instead of hanging, after a long while). Its value
// is a marker that lives as long as the outcome carrying it.
struct StuckCall {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::shared_ptr<std::atomic<bool>> returned = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> askedToStop = std::make_shared<std::atomic<bool>>(false);
    std::weak_ptr<int> marker;

    auto call() {
        auto value = std::make_shared<int>(5);
        marker = value;
        return [released = released, returned = returned, askedToStop = askedToStop, value = std::move(value)] {
            released.wait_for(std::chrono::seconds(30));
            *askedToStop = isCancelled();
            *returned = true;
            return value;
        };
    }
};

struct Delivered {
    std::vector<std::string> what;
    bool onGui = true;

    auto onResult(const std::string& text) {
        return [this, text](auto&&...) {
            what.push_back(text);
            onGui = onGui && onGuiThread();
        };
    }
    auto onFailure() {
        return [this](const std::exception_ptr& error) {
            what.push_back("failure: " + failureDescription(error));
            onGui = onGui && onGuiThread();
        };
    }
};

TEST(BlockingCall, EachOutcomeArrivesOnTheGuiThread) {
    Delivered delivered;
    BlockingCall call;
    call.start([] { return std::string("text"); }, delivered.onResult("value"), delivered.onFailure());
    EXPECT_TRUE(call.isRunning());
    ASSERT_TRUE(waitUntil([&] { return !call.isRunning(); }));
    call.start([] {}, delivered.onResult("void"), delivered.onFailure());
    ASSERT_TRUE(waitUntil([&] { return !call.isRunning(); }));
    call.start([]() -> int { throw std::runtime_error("no such file"); }, delivered.onResult("value"),
               delivered.onFailure());
    ASSERT_TRUE(waitUntil([&] { return !call.isRunning(); }));
    call.start([]() -> int { throw CancellationError(); }, delivered.onResult("value"), delivered.onFailure());
    ASSERT_TRUE(waitUntil([&] { return !call.isRunning(); }));
    EXPECT_EQ(delivered.what, (std::vector<std::string>{"value", "void", "failure: no such file"}));
    EXPECT_TRUE(delivered.onGui);
}

// Neither ending the owner nor cancelling waits for a call that does not return, and what it
// brings back when it does goes nowhere. It is asked to stop, for code that can look.
TEST(BlockingCall, CancellingOrDestroyingNeverWaitsAndDropsTheOutcome) {
    for (const bool destroy : {true, false}) {
        StuckCall stuck;
        Delivered delivered;
        auto call = std::make_unique<BlockingCall>();
        call->start(stuck.call(), delivered.onResult("value"), delivered.onFailure());
        if (destroy) {
            call.reset();
        } else {
            call->cancel();
            EXPECT_FALSE(call->isRunning());
        }
        EXPECT_FALSE(*stuck.returned) << "destroy " << destroy;
        stuck.release.set_value();
        // The marker goes with the outcome, once that has been posted and dropped.
        ASSERT_TRUE(waitUntil([&] { return stuck.marker.expired(); })) << "destroy " << destroy;
        drainEvents();
        EXPECT_TRUE(delivered.what.empty()) << "destroy " << destroy;
        EXPECT_TRUE(*stuck.askedToStop) << "destroy " << destroy;
    }
}

TEST(BlockingCall, ANewCallSupersedesTheOneBefore) {
    StuckCall stuck;
    Delivered delivered;
    BlockingCall call;
    call.start(stuck.call(), delivered.onResult("first"), delivered.onFailure());
    call.start([] { return 2; }, delivered.onResult("second"), delivered.onFailure());
    ASSERT_TRUE(waitUntil([&] { return !call.isRunning(); }));
    stuck.release.set_value();
    ASSERT_TRUE(waitUntil([&] { return stuck.marker.expired(); }));
    drainEvents();
    EXPECT_EQ(delivered.what, std::vector<std::string>{"second"});
}

}
}
