#include "app/bridge/WorkAhead.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

namespace kestravo {
namespace {

using namespace std::chrono_literals;

// The work runs while its owner goes on with other things: here it waits for the owner to let it
// finish, which an owner that ran it inside take() could never do.
TEST(WorkAheadTest, RunsAlongsideItsOwnerWhichTakesTheResultOnce) {
    std::promise<void> going;
    std::promise<std::thread::id> worked;
    auto workedOn = worked.get_future();
    WorkAhead<int> ahead([&, owner = going.get_future().share()] {
        worked.set_value(std::this_thread::get_id());
        owner.wait();
        return 42;
    });
    ASSERT_EQ(workedOn.wait_for(30s), std::future_status::ready);
    EXPECT_NE(workedOn.get(), std::this_thread::get_id());
    going.set_value();
    EXPECT_EQ(ahead.take(), 42);
}

TEST(WorkAheadTest, AFailureIsThrownWhereTheResultIsTaken) {
    WorkAhead<int> ahead([]() -> int { throw std::runtime_error("the disk is gone"); });
    EXPECT_THROW(ahead.take(), std::runtime_error);
}

}
}
