#include "app/bridge/TaskGroup.hpp"

#include <algorithm>
#include <utility>

namespace kestravo {

TaskGroup::~TaskGroup() {
    cancelAll();
    joinAll();
}

TaskGroup::Key TaskGroup::start(std::function<void()> body) {
    letFinishedGo();
    auto done = std::make_shared<std::atomic<bool>>(false);
    const Key key = ++next_;
    entries_.push_back({key, done, Task([done, body = std::move(body)]() mutable {
                            struct MarkDone {
                                std::atomic<bool>& flag;
                                ~MarkDone() { flag = true; }
                            } mark{*done};
                            // What the job holds goes before it counts as done: only the thread's
                            // own ending is left then, which nothing waits for.
                            const auto job = std::move(body);
                            job();
                        })});
    return key;
}

void TaskGroup::cancel(Key key) {
    for (auto& entry : entries_) {
        if (entry.key == key) entry.task.cancel();
    }
}

void TaskGroup::cancelAll() {
    for (auto& entry : entries_) entry.task.cancel();
}

void TaskGroup::joinAll() {
    for (auto& entry : entries_) entry.task.join();
    entries_.clear();
}

std::size_t TaskGroup::unfinished() const {
    return std::count_if(entries_.begin(), entries_.end(), [](const Entry& entry) { return !*entry.done; });
}

void TaskGroup::letFinishedGo() {
    std::erase_if(entries_, [](Entry& entry) {
        if (!*entry.done) return false;
        // Joining could wait on a thread that lowered its priority and gets no processor for a while.
        entry.task.detach();
        return true;
    });
}

}
