#pragma once

// The Tasks of one owner on the GUI thread. A task that is cancelled is not waited for there:
// once its body has returned and let go of what it held it is left to end on its own, and when
// the group goes it waits for the rest.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "models/Task.hpp"

namespace kestravo {

class TaskGroup {
public:
    using Key = std::uint64_t;

    TaskGroup() = default;
    // Cancels every task and waits for all of them.
    ~TaskGroup();
    TaskGroup(const TaskGroup&) = delete;
    TaskGroup& operator=(const TaskGroup&) = delete;

    Key start(std::function<void()> body);
    // Asks the task to stop and returns at once.
    void cancel(Key key);
    void cancelAll();
    void joinAll();
    // Tasks whose body has not returned yet.
    std::size_t unfinished() const;

private:
    struct Entry {
        Key key;
        std::shared_ptr<std::atomic<bool>> done;
        Task task;
    };

    void letFinishedGo();

    Key next_ = 0;
    std::vector<Entry> entries_;
};

}
