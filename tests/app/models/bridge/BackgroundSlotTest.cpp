#include "app/bridge/BackgroundSlot.hpp"

#include <gtest/gtest.h>

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "BridgeTestSupport.hpp"
#include "sources/SourceError.hpp"
#include "store/sql/DatabaseError.hpp"
#include "support/StoreHarness.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::drainEvents;
using testing::Gate;
using testing::onGuiThread;
using testing::waitUntil;

// A view model with one kind of work, recording what reaches it.
class Model : public QObject {
public:
    template <typename Work> void load(Work work) {
        slot.start(
            std::move(work),
            [this](int value) {
                results.push_back(value);
                onGui = onGuiThread();
            },
            [this](const std::exception_ptr& error) {
                failures.push_back(failureDescription(error));
                onGui = onGuiThread();
            });
    }

    std::vector<int> results;
    std::vector<std::string> failures;
    bool onGui = false;
    BackgroundSlot slot;
};

TEST(BackgroundSlot, TheResultArrivesOnTheGuiThread) {
    Model model;
    model.load([] { return 7; });
    EXPECT_TRUE(model.slot.isRunning());
    ASSERT_TRUE(waitUntil([&] { return !model.results.empty(); }));
    EXPECT_EQ(model.results, std::vector<int>{7});
    EXPECT_TRUE(model.onGui);
    EXPECT_FALSE(model.slot.isRunning());
}

TEST(BackgroundSlot, VoidWorkReportsThatItFinished) {
    BackgroundSlot slot;
    bool finished = false;
    slot.start([] {}, [&] { finished = true; }, ignoreFailure);
    EXPECT_TRUE(waitUntil([&] { return finished; }));
}

TEST(BackgroundSlot, ANewJobCancelsTheOldOneAtItsNetworkRequest) {
    testing::StoreHarness harness;
    harness.store.answer("/stalled", testing::FakeAnswer::stalled());
    const std::string url = harness.store.baseUrl() + "/stalled";
    auto firstEnded = std::make_shared<std::atomic<bool>>(false);
    Model model;
    model.load([client = harness.client, url, firstEnded] {
        try {
            client.get(url);
        } catch (...) {
            *firstEnded = true;
            throw;
        }
        return 1;
    });
    harness.store.waitForRequests(1);
    model.load([] { return 2; });
    ASSERT_TRUE(waitUntil([&] { return *firstEnded && !model.results.empty(); }));
    drainEvents();
    EXPECT_EQ(model.results, std::vector<int>{2});
    EXPECT_TRUE(model.failures.empty());
}

TEST(BackgroundSlot, OnlyTheNewestJobsOutcomeArrives) {
    Model model;
    Gate first;
    // The first job ignores its cancellation and returns late, after the second.
    model.load([&first] {
        first.pass();
        return 1;
    });
    model.load([] { return 2; });
    ASSERT_TRUE(waitUntil([&] { return !model.results.empty(); }));
    first.open();
    drainEvents();
    EXPECT_EQ(model.results, std::vector<int>{2});
}

TEST(BackgroundSlot, AResultForADestroyedModelRunsNothing) {
    std::vector<int> delivered;
    auto finished = std::make_shared<std::atomic<bool>>(false);
    {
        BackgroundSlot slot;
        slot.start(
            [finished] {
                Gate never;
                never.pass(); // until the slot's destruction cancels it
                *finished = true;
                return 3;
            },
            [&](int value) { delivered.push_back(value); }, ignoreFailure);
    }
    EXPECT_TRUE(*finished); // destruction waited for the work
    drainEvents();
    EXPECT_TRUE(delivered.empty());
}

TEST(BackgroundSlot, EveryExceptionArrivesAsAFailureOnTheGuiThread) {
    const std::vector<std::pair<std::function<void()>, std::string>> cases{
        {[] { throw std::runtime_error("disk on fire"); }, "disk on fire"},
        {[] { throw SourceError::http(503, std::nullopt); }, SourceError::http(503, std::nullopt).description()},
        {[] { throw sql::DatabaseError(11, "database disk image is malformed"); },
         sql::DatabaseError(11, "database disk image is malformed").description()},
        {[] { throw 42; }, "unknown error"},
    };
    for (const auto& [raise, description] : cases) {
        Model model;
        model.load([raise] {
            raise();
            return 0;
        });
        ASSERT_TRUE(waitUntil([&] { return !model.failures.empty(); })) << description;
        EXPECT_EQ(model.failures, std::vector<std::string>{description});
        EXPECT_TRUE(model.onGui);
        EXPECT_TRUE(model.results.empty());
        EXPECT_FALSE(model.slot.isRunning());
    }
}

TEST(BackgroundSlot, CancellationIsNeitherResultNorFailure) {
    const std::vector<std::function<int()>> cancelled{
        []() -> int { throw CancellationError(); },
        []() -> int { throw SourceError::cancelled(); },
    };
    for (const auto& work : cancelled) {
        Model model;
        model.load(work);
        ASSERT_TRUE(waitUntil([&] { return !model.slot.isRunning(); }));
        drainEvents();
        EXPECT_TRUE(model.results.empty());
        EXPECT_TRUE(model.failures.empty());
    }

    Model model;
    model.load([] {
        Gate never;
        never.pass();
        throw std::runtime_error("failed while being cancelled");
        return 0;
    });
    model.slot.cancel();
    EXPECT_FALSE(model.slot.isRunning());
    model.load([] { return 6; });
    ASSERT_TRUE(waitUntil([&] { return !model.results.empty(); }));
    drainEvents();
    EXPECT_EQ(model.results, std::vector<int>{6});
    EXPECT_TRUE(model.failures.empty());
}

}
}
