/*
 * Checks that ProgressPost hands the newest reported value to the GUI thread, and that a newer
 * reporter, a stop or its destruction silences what was reported earlier. No events run until
 * drainEvents, so everything reported before it is still undelivered.
 */
#include "app/bridge/ProgressPost.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "BridgeTestSupport.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::drainEvents;
using testing::onGuiThread;

// A burst reported while the GUI thread is busy arrives as one call with its newest value.
TEST(ProgressPost, ABurstArrivesAsItsNewestValueOnTheGuiThread) {
    ProgressPost<int> post;
    std::vector<int> values;
    bool onGui = true;
    auto report = post.reporter([&](int value) {
        values.push_back(value);
        onGui = onGui && onGuiThread();
    });
    std::thread([&] {
        for (int i = 1; i <= 1000; ++i) report(i);
    }).join();
    drainEvents();
    EXPECT_EQ(values, std::vector<int>{1000});
    EXPECT_TRUE(onGui);

    report(1001);
    drainEvents();
    EXPECT_EQ(values, (std::vector<int>{1000, 1001}));
}

TEST(ProgressPost, AnOlderJobsValuesAreDropped) {
    std::vector<int> values;
    auto post = std::make_unique<ProgressPost<int>>();
    auto first = post->reporter([&](int value) { values.push_back(value); });
    first(1);
    // Negates its values to show which reporter they came through: 3 arrives as -3, while 1 or 2
    // would arrive positive.
    auto second = post->reporter([&](int value) { values.push_back(-value); });
    first(2);
    second(3);
    drainEvents();
    EXPECT_EQ(values, std::vector<int>{-3});

    second(4);
    post->stop();
    second(5);
    drainEvents();
    second(6);
    // A job may still hold its reporter after this, so calling it must stay harmless.
    post.reset();
    second(7);
    drainEvents();
    EXPECT_EQ(values, std::vector<int>{-3});
}

}
}
