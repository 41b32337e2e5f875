#pragma once

// How far a view model's background job (run by a BackgroundSlot or BackgroundJobs) has come, on
// the GUI thread. The job calls its reporter as often as it likes; the GUI thread gets the newest
// value and never more than one waiting call, so a fast loop cannot flood it. A value posted
// before the job's outcome arrives before it. Declare the post after the state its callback
// touches.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "app/bridge/GuiMailbox.hpp"

namespace kestravo {

template <typename T> class ProgressPost {
public:
    // Values arrive on the thread that creates the post.
    ProgressPost() : mailbox_(GuiMailbox::open()) {}
    // Values still waiting never arrive.
    ~ProgressPost() { mailbox_->close(); }
    ProgressPost(const ProgressPost&) = delete;
    ProgressPost& operator=(const ProgressPost&) = delete;

    // A reporter for a new job, to be called from any thread; `onValue` gets its values on the
    // GUI thread until the next `reporter` or `stop`.
    template <typename OnValue> std::function<void(T)> reporter(OnValue onValue);
    // Drops every value reported so far and later by the reporters given out.
    void stop() { ++generation_; }

private:
    // The newest value not yet taken by the GUI thread; while it holds one, a call is waiting.
    struct Newest {
        std::mutex mutex;
        std::optional<T> value;
    };

    std::uint64_t generation_ = 0;
    std::shared_ptr<GuiMailbox> mailbox_;
};

template <typename T> template <typename OnValue> std::function<void(T)> ProgressPost<T>::reporter(OnValue onValue) {
    stop();
    auto newest = std::make_shared<Newest>();
    // The post outlives every call of its mailbox, so `self` is valid where the call runs.
    return [mailbox = mailbox_, self = this, generation = generation_, newest, onValue](T value) {
        {
            std::lock_guard lock(newest->mutex);
            const bool waiting = newest->value.has_value();
            newest->value = std::move(value);
            if (waiting) return;
        }
        mailbox->post([self, generation, newest, onValue] {
            std::optional<T> taken;
            {
                std::lock_guard lock(newest->mutex);
                taken = std::exchange(newest->value, std::nullopt);
            }
            if (taken && self->generation_ == generation) onValue(std::move(*taken));
        });
    };
}

}
