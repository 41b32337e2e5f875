#pragma once

// A value the GUI thread sets and work on other threads reads, such as the order a background
// observation sorts rows in: a reader always gets the value last published, whole. Readers are
// handed to the work and stay valid after the value's owner is gone.

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace kestravo {

template <typename T> class PublishedValue {
public:
    explicit PublishedValue(T value) : state_(std::make_shared<State>(std::move(value))) {}
    PublishedValue(const PublishedValue&) = delete;
    PublishedValue& operator=(const PublishedValue&) = delete;

    // Every reader returns `value` from now on.
    void publish(T value) {
        const std::lock_guard lock(state_->mutex);
        state_->value = std::move(value);
    }

    // Returns the value last published; to be called from any thread.
    std::function<T()> reader() const {
        return [state = state_] {
            const std::lock_guard lock(state->mutex);
            return state->value;
        };
    }

private:
    struct State {
        explicit State(T initial) : value(std::move(initial)) {}
        std::mutex mutex;
        T value;
    };

    std::shared_ptr<State> state_;
};

}
