/*
 * Checks how LiveQuery carries results from the thread that produces them to the GUI thread, and
 * which ones it drops or combines on the way. Two tests run it over an in-memory database through
 * TrackingRepository; the others use ManualObservation, whose stored callbacks they call from
 * short-lived threads. Such a thread is joined before the test runs any events, so a test decides
 * exactly what is still queued when a stop or a newer value comes. Values arrive while waitUntil
 * or drainEvents runs, so a list unchanged after drainEvents had nothing left to receive.
 */
#include "app/bridge/LiveQuery.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "BridgeTestSupport.hpp"
#include "store/AppDatabase.hpp"
#include "store/TrackingRepository.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::drainEvents;
using testing::onGuiThread;
using testing::waitUntil;
using Rows = std::vector<TrackedKeywordRow>;

std::vector<std::string> terms(const Rows& rows) {
    std::vector<std::string> result;
    for (const auto& row : rows) result.push_back(row.term);
    return result;
}

class LiveQueryTest : public ::testing::Test {
protected:
    LiveQueryTest() {
        for (std::int64_t id : {1, 2}) {
            db.write([&](sql::Connection& c) {
                c.execute("INSERT INTO app (id, name, createdAt, isOwn) VALUES (?, ?, '2025-01-01 00:00:00.000', 1)",
                          {id, "App " + std::to_string(id)});
            });
        }
    }

    // Uses the same "us" store that observe() reads; a term tracked in another store would leave
    // the tests waiting for a row that never shows up.
    void track(std::int64_t app, const std::string& term) const {
        tracking.track(AppID{app}, {term}, "us", Date(std::chrono::seconds(1'700'000'000)));
    }

    // Observes the rows of an app in "us", recording every value that reaches the GUI thread.
    void observe(LiveQuery<Rows>& query, std::int64_t app, std::vector<Rows>& values) const {
        query.start(
            [this, app](auto onRows, auto onError) {
                // The handle returned here is what the query holds on to, so that a stop or a
                // restart can cancel the observation.
                return tracking.observeTrackedRows(AppID{app}, "us", std::move(onRows), std::move(onError));
            },
            [&values](Rows rows) {
                EXPECT_TRUE(onGuiThread());
                values.push_back(std::move(rows));
            },
            [](const std::exception_ptr& error) { FAIL() << failureDescription(error); });
    }

    // Declared before tracking, which is constructed from it, so that it is also destroyed after
    // it.
    AppDatabase db = AppDatabase::inMemory();
    TrackingRepository tracking{db};
};

TEST_F(LiveQueryTest, EveryCommittedChangeArrivesOnTheGuiThreadUntilStopped) {
    track(1, "alpha");
    LiveQuery<Rows> query;
    std::vector<Rows> values;
    observe(query, 1, values);
    ASSERT_TRUE(waitUntil([&] { return !values.empty(); }));
    EXPECT_EQ(terms(values.back()), std::vector<std::string>{"alpha"});

    track(1, "beta");
    ASSERT_TRUE(waitUntil([&] { return values.back().size() == 2; }));

    query.stop();
    EXPECT_FALSE(query.isActive());
    const auto seen = values.size();
    // The witness watches the same rows. Once it has seen all three terms, the commit of "gamma"
    // has been observed, so the stopped query's unchanged count means silence and not merely that
    // the change is still to come.
    LiveQuery<Rows> witness;
    std::vector<Rows> witnessed;
    observe(witness, 1, witnessed);
    track(1, "gamma");
    ASSERT_TRUE(waitUntil([&] { return !witnessed.empty() && witnessed.back().size() == 3; }));
    drainEvents();
    EXPECT_EQ(values.size(), seen);
}

TEST_F(LiveQueryTest, ARestartedQueryDeliversOnlyTheNewObservation) {
    track(1, "alpha");
    track(2, "beta");
    LiveQuery<Rows> query;
    std::vector<Rows> values;
    observe(query, 1, values);
    // Starts again without a stop in between, while rows of app 1 may already be on their way.
    // Those must be dropped, not recorded beside the rows of app 2.
    observe(query, 2, values);
    ASSERT_TRUE(waitUntil([&] { return !values.empty(); }));
    track(2, "delta");
    ASSERT_TRUE(waitUntil([&] { return values.back().size() == 2; }));
    // The lists of app 2 are {beta} and then {beta, delta}, so a list that begins with "alpha"
    // would have come from the replaced observation.
    for (const auto& rows : values) EXPECT_EQ(terms(rows).front(), "beta");
}

// An observation whose callbacks the test calls from a thread of its own.
struct ManualObservation {
    struct Handle {
        ManualObservation* owner;
        // Only counts, and leaves the callbacks in place, so that a test can still send a value
        // after the cancellation.
        void cancel() const { ++owner->cancels; }
    };

    // The callable keeps a pointer to this object and stores the callbacks in it, so the object
    // has to outlive the query's use of the handle. Another start through it would replace the
    // callbacks.
    auto subscriber() {
        return [this](LiveQuery<int>::ValueCallback onValue, LiveQuery<int>::ErrorCallback onError) {
            this->onValue = std::move(onValue);
            this->onError = std::move(onError);
            return Handle{this};
        };
    }

    LiveQuery<int>::ValueCallback onValue;
    LiveQuery<int>::ErrorCallback onError;
    std::atomic<int> cancels = 0;
};

TEST(LiveQuery, StoppingCancelsTheHandleAndDropsValuesStillOnTheWay) {
    ManualObservation observation;
    std::vector<int> values;
    {
        LiveQuery<int> query;
        query.start(
            observation.subscriber(), [&](int value) { values.push_back(value); }, ignoreFailure);
        EXPECT_TRUE(query.isActive());
        std::thread([&] { observation.onValue(1); }).join();
        ASSERT_TRUE(waitUntil([&] { return values.size() == 1; }));

        // No events run between this join and the stop, so 2 is queued but undelivered when the
        // query stops.
        std::thread([&] { observation.onValue(2); }).join();
        query.stop();
        EXPECT_EQ(observation.cancels, 1);
        // A late callback after the stop, as an observation ending on its own thread may make.
        std::thread([&] { observation.onValue(3); }).join();
        drainEvents();
        EXPECT_EQ(values, std::vector<int>{1});
    }
    // The query is destroyed by now, yet the observation still holds the callback it was given.
    // Calling it has to be harmless and deliver nothing.
    std::thread([&] { observation.onValue(4); }).join();
    drainEvents();
    EXPECT_EQ(values, std::vector<int>{1});
}

TEST(LiveQuery, AValueOvertakenOnTheWayIsSkipped) {
    ManualObservation observation;
    std::vector<int> values;
    LiveQuery<int> query;
    query.start(
        observation.subscriber(), [&](int value) { values.push_back(value); }, ignoreFailure);
    // Three results before the GUI thread gets to any: only the newest is worth showing.
    std::thread([&] {
        for (int value : {1, 2, 3}) observation.onValue(value);
    }).join();
    ASSERT_TRUE(waitUntil([&] { return !values.empty(); }));
    drainEvents();
    EXPECT_EQ(values, std::vector<int>{3});
}

TEST(LiveQuery, ChangesThatCameTogetherArriveCombined) {
    ManualObservation observation;
    std::vector<std::vector<int>> values;
    // The order of the arguments matters: {1} and {2} give {1, 2}, which with {3} gives {1, 2, 3}.
    // A query built without such a function keeps just the newest value, as in the test before.
    LiveQuery<std::vector<int>> query([](std::vector<int> earlier, std::vector<int> later) {
        earlier.insert(earlier.end(), later.begin(), later.end());
        return earlier;
    });
    query.start(
        [&](auto onValue, auto onError) {
            // Wraps each int in a list of one, so that ManualObservation can feed a query of
            // lists.
            return observation.subscriber()([onValue](int value) { onValue({value}); }, onError);
        },
        [&](std::vector<int> value) { values.push_back(std::move(value)); }, ignoreFailure);
    std::thread([&] {
        for (int value : {1, 2, 3}) observation.onValue(value);
    }).join();
    ASSERT_TRUE(waitUntil([&] { return !values.empty(); }));
    // Sent after the first list was delivered, so 4 begins a new list and is not added to the old
    // one.
    std::thread([&] { observation.onValue(4); }).join();
    ASSERT_TRUE(waitUntil([&] { return values.size() == 2; }));
    drainEvents();
    EXPECT_EQ(values, (std::vector<std::vector<int>>{{1, 2, 3}, {4}}));
}

TEST(LiveQuery, AnErrorThatEndsTheObservationArrivesOnTheGuiThreadButACancellationDoesNot) {
    ManualObservation observation;
    std::vector<std::string> errors;
    LiveQuery<int> query;
    query.start(
        observation.subscriber(), [](int) {},
        [&](const std::exception_ptr& error) {
            EXPECT_TRUE(onGuiThread());
            errors.push_back(failureDescription(error));
        });
    std::thread([&] {
        // The cancellation goes first, so if it were delivered it would stand ahead of the other
        // error and fail the comparison.
        observation.onError(std::make_exception_ptr(CancellationError()));
        observation.onError(std::make_exception_ptr(std::runtime_error("no such table: keyword")));
    }).join();
    ASSERT_TRUE(waitUntil([&] { return !errors.empty(); }));
    drainEvents();
    EXPECT_EQ(errors, std::vector<std::string>{"no such table: keyword"});
}

}
}
