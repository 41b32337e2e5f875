/*
 * Runs a body on its own thread and lets code at any depth on that thread learn that it should
 * stop. The constructor opens a CancellationScope that stores the thread's token in a
 * thread-local, where the free functions read it.
 */
#include "models/Task.hpp"

#include <utility>

namespace kestravo {
namespace {
thread_local std::stop_token current;
}

std::stop_token currentStopToken() { return current; }

bool isCancelled() { return current.stop_requested(); }

void checkCancellation() {
    if (current.stop_requested()) throw CancellationError();
}

CancellationScope::CancellationScope(std::stop_token token) : previous_(std::exchange(current, std::move(token))) {}

CancellationScope::~CancellationScope() { current = std::move(previous_); }

Task::Task(std::function<void()> body)
    : thread_([body = std::move(body)](std::stop_token token) {
          CancellationScope scope(std::move(token));
          // Any exception other than CancellationError leaves the thread function and calls
          // std::terminate, so the body must handle its own errors.
          try {
              body();
          } catch (const CancellationError&) {
              // Ending early on request is how a cancelled task finishes.
          }
      }) {}

Task& Task::operator=(Task&& other) noexcept {
    if (this != &other) {
        cancel();
        join();
        thread_ = std::move(other.thread_);
    }
    return *this;
}

Task::~Task() {
    cancel();
    join();
}

void Task::cancel() { thread_.request_stop(); }

void Task::detach() {
    if (thread_.joinable()) thread_.detach();
}

void Task::join() {
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

}
