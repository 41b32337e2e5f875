#include "app/bridge/TaskGroup.hpp"

#include <algorithm>
#include <utility>

namespace kestravo {

TaskGroup::~TaskGroup() {
    cancelAll();
    joinAll();
}

TaskGroup::Key TaskGroup::start(std::function<void()> body) {
    joinFinished();
    auto done = std::make_shared<std::atomic<bool>>(false);
    const Key key = ++next_;
    entries_.push_back({key, done, Task([done, body = std::move(body)] {
                            struct MarkDone {
                                std::atomic<bool>& flag;
                                ~MarkDone() { flag = true; }
                            } mark{*done};
                            body();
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

void TaskGroup::joinFinished() {
    std::erase_if(entries_, [](Entry& entry) {
        if (!*entry.done) return false;
        entry.task.join();
        return true;
    });
}

}
