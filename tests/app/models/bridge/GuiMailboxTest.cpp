#include "app/bridge/GuiMailbox.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "BridgeTestSupport.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::drainEvents;
using testing::onGuiThread;
using testing::waitUntil;

TEST(GuiMailbox, CallsFromAnotherThreadRunHereInTheOrderPosted) {
    auto mailbox = GuiMailbox::open();
    std::vector<int> seen;
    bool allOnGuiThread = true;
    std::thread([&] {
        for (int i = 0; i < 100; ++i) {
            mailbox->post([&, i] {
                seen.push_back(i);
                allOnGuiThread = allOnGuiThread && onGuiThread();
            });
        }
    }).join();
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 100; }));
    for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[i], i);
    EXPECT_TRUE(allOnGuiThread);
    mailbox->close();
}

TEST(GuiMailbox, ClosingDropsQueuedCallsAndRefusesNewOnes) {
    auto mailbox = GuiMailbox::open();
    int runs = 0;
    std::thread([&] { EXPECT_TRUE(mailbox->post([&] { ++runs; })); }).join();
    mailbox->close();
    EXPECT_FALSE(mailbox->post([&] { ++runs; }));
    drainEvents();
    EXPECT_EQ(runs, 0);
}

TEST(GuiMailbox, ACallMayCloseItsOwnMailbox) {
    auto mailbox = GuiMailbox::open();
    int runs = 0;
    mailbox->post([&] {
        ++runs;
        mailbox->close();
    });
    mailbox->post([&] { ++runs; });
    ASSERT_TRUE(waitUntil([&] { return runs > 0; }));
    drainEvents();
    EXPECT_EQ(runs, 1);
}

// A mailbox nobody closed ends with its last reference, which a worker may hold while this
// thread still delivers. ThreadSanitizer sees a race on the receiver's state here, when it is one.
TEST(GuiMailbox, AnUnclosedMailboxMayEndOnAWorkerWhileCallsRunHere) {
    auto mailbox = GuiMailbox::open();
    std::atomic<bool> delivered = false;
    mailbox->post([&] { delivered.store(true, std::memory_order_relaxed); });
    // Relaxed on purpose: nothing but the mailbox itself may order the two threads.
    std::thread worker([&delivered, last = std::move(mailbox)]() mutable {
        while (!delivered.load(std::memory_order_relaxed)) std::this_thread::yield();
        last.reset();
    });
    EXPECT_TRUE(waitUntil([&] { return delivered.load(std::memory_order_relaxed); }));
    worker.join();
    drainEvents();
}

}
}
