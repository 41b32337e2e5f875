#pragma once

// Follows a stream of values produced on other threads (the scheduler's progress, a research
// job) and posts every one of them to the GUI thread in order; none is dropped or merged, since
// the last value often says that the work has ended. Stopping, following anew or destroying the
// follower cancels the reading task; values it had already posted then never arrive.

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <stop_token>
#include <utility>

#include "app/bridge/BackgroundOutcome.hpp"
#include "app/bridge/GuiMailbox.hpp"
#include "app/bridge/TaskGroup.hpp"
#include "engine/Channel.hpp"
#include "engine/JobStream.hpp"

namespace kestravo {

template <typename T> class ProgressFollower {
public:
    // Values arrive on the thread that creates the follower.
    ProgressFollower() : mailbox_(GuiMailbox::open()) {}
    // Stops and waits for the reading task.
    ~ProgressFollower() {
        mailbox_->close();
        tasks_.cancelAll();
        tasks_.joinAll();
    }
    ProgressFollower(const ProgressFollower&) = delete;
    ProgressFollower& operator=(const ProgressFollower&) = delete;

    // Reads values with `next` in a Task until it gives none (the end) or throws; `next` must end
    // its wait when the Task is cancelled (as Channel::receive does) and may own the source, so
    // that stopping the follower also lets the source go. On the GUI thread: `onValue` with every
    // value, then `onEnd`, or `onFailure` with what `next` threw (never for a cancellation).
    template <typename Next, typename OnValue, typename OnEnd, typename OnFailure>
    void follow(Next next, OnValue onValue, OnEnd onEnd, OnFailure onFailure);

    // Follows a channel, which has no end, until stopped.
    template <typename OnValue> void follow(Channel<T>& channel, OnValue onValue) {
        follow([&channel]() -> std::optional<T> { return channel.receive(); }, std::move(onValue), [] {},
               ignoreFailure);
    }

    // Follows a job's stream to its end. Stopping the follower stops the job at once: the reading
    // task lets the stream go only once it wakes, and the job must not begin another step before.
    template <typename OnValue, typename OnEnd> void follow(JobStream<T> stream, OnValue onValue, OnEnd onEnd) {
        auto owned = std::make_shared<JobStream<T>>(std::move(stream));
        auto jobStop = owned->jobStopSource();
        follow([owned] { return owned->next(); }, std::move(onValue), std::move(onEnd), ignoreFailure);
        jobStop_ = std::move(jobStop);
    }

    void stop() {
        ++generation_;
        following_ = false;
        if (current_) tasks_.cancel(*current_);
        current_.reset();
        std::exchange(jobStop_, std::stop_source(std::nostopstate)).request_stop();
    }
    // Following, and neither the end nor a failure has been delivered yet.
    bool isFollowing() const { return following_; }

private:
    // The follower outlives every call of its mailbox, so `self` is valid where the calls run.
    template <typename Call> void post(std::uint64_t generation, Call call, bool last) {
        mailbox_->post([self = this, generation, call = std::move(call), last]() mutable {
            if (self->generation_ != generation) return;
            if (last) self->following_ = false;
            call();
        });
    }

    std::uint64_t generation_ = 0;
    bool following_ = false;
    std::optional<TaskGroup::Key> current_;
    std::stop_source jobStop_{std::nostopstate};
    std::shared_ptr<GuiMailbox> mailbox_;
    TaskGroup tasks_;
};

template <typename T> template <typename Next, typename OnValue, typename OnEnd, typename OnFailure>
void ProgressFollower<T>::follow(Next next, OnValue onValue, OnEnd onEnd, OnFailure onFailure) {
    stop();
    const std::uint64_t generation = generation_;
    following_ = true;
    current_ = tasks_.start([self = this, generation, next = std::move(next), onValue = std::move(onValue),
                             onEnd = std::move(onEnd), onFailure = std::move(onFailure)]() mutable {
        try {
            while (std::optional<T> value = next()) {
                auto shared = std::make_shared<T>(std::move(*value));
                self->post(
                    generation, [onValue, shared] { onValue(std::move(*shared)); }, false);
            }
            self->post(generation, onEnd, true);
        } catch (...) {
            auto error = std::current_exception();
            if (isCancellation(error)) return;
            self->post(
                generation, [onFailure, error] { onFailure(error); }, true);
        }
    });
}

}
