#pragma once

// A stream of values between threads: sending never waits and the buffer has no bound; a
// reader takes the values in the order they were sent.

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

#include "models/Task.hpp"

namespace kestravo {

template <typename T> class Channel {
public:
    void send(T value) {
        {
            std::lock_guard lock(mutex_);
            values_.push_back(std::move(value));
        }
        arrived_.notify_all();
    }

    // The oldest value not yet taken; none when nothing is waiting.
    std::optional<T> tryReceive() {
        std::lock_guard lock(mutex_);
        return takeLocked();
    }

    // Waits for the next value; throws CancellationError when the current task is cancelled
    // first.
    T receive() {
        std::unique_lock lock(mutex_);
        const auto token = currentStopToken();
        arrived_.wait(lock, token, [&] { return !values_.empty(); });
        if (values_.empty()) throw CancellationError();
        return *takeLocked();
    }

private:
    std::optional<T> takeLocked() {
        if (values_.empty()) return std::nullopt;
        T value = std::move(values_.front());
        values_.pop_front();
        return value;
    }

    std::mutex mutex_;
    std::condition_variable_any arrived_;
    std::deque<T> values_;
};

}
