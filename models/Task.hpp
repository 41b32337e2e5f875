#pragma once

// Cooperative cancellation. A Task owns its thread and publishes its stop token to the code it
// runs; that code (and anything it calls on the same thread) checks it through
// checkCancellation(), isCancelled() or currentStopToken().

#include <exception>
#include <functional>
#include <stop_token>
#include <thread>

namespace kestravo {

class CancellationError : public std::exception {
public:
    const char* what() const noexcept override { return "cancelled"; }
};

// The stop token of the task running on this thread (a token that never stops outside tasks).
std::stop_token currentStopToken();
bool isCancelled();
// Throws CancellationError when the current task has been asked to stop.
void checkCancellation();

// Makes `token` the current task's token on this thread for the scope's lifetime.
class CancellationScope {
public:
    explicit CancellationScope(std::stop_token token);
    ~CancellationScope();
    CancellationScope(const CancellationScope&) = delete;
    CancellationScope& operator=(const CancellationScope&) = delete;

private:
    std::stop_token previous_;
};

// A background job on its own thread. Destroying or replacing the handle cancels and joins it.
// The job inherits nothing; cancellation of the owner reaches it only through cancel().
class Task {
public:
    Task() = default;
    explicit Task(std::function<void()> body);
    Task(Task&&) noexcept = default;
    Task& operator=(Task&& other) noexcept;
    ~Task();

    void cancel();
    // What cancel() requests, for a caller that must ask from another thread without owning the task.
    std::stop_source stopSource() { return thread_.get_stop_source(); }
    void join();
    // Lets the thread end on its own: for a task whose body has returned and holds nothing.
    void detach();
    bool joinable() const { return thread_.joinable(); }

private:
    std::jthread thread_;
};

}
