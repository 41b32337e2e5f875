#include <gtest/gtest.h>

#include <future>
#include <memory>

#include "app/bridge/TaskGroup.hpp"

namespace kestravo {
namespace {

// What a job holds can be large (a list it frees, a client it closes) and is let go on the job's
// thread. Until that is done the task is unfinished, so that starting the next job on the GUI
// thread never waits for a finished one's thread.
TEST(TaskGroup, ATaskFinishesOnlyOnceWhatItHeldIsGone) {
    std::promise<void> destroying;
    std::promise<void> release;
    struct Held {
        std::promise<void>* destroying;
        std::shared_future<void> release;
        ~Held() {
            destroying->set_value();
            release.wait();
        }
    };
    TaskGroup group;
    auto held = std::make_shared<Held>(&destroying, release.get_future().share());
    group.start([held = std::move(held)] {});
    destroying.get_future().wait();
    EXPECT_EQ(group.unfinished(), 1u);
    release.set_value();
    group.joinAll();
    EXPECT_EQ(group.unfinished(), 0u);
}

}
}
