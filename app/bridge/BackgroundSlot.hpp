#pragma once

// One kind of background work of a view model: a new job cancels the one before it (down to its
// network request), and only the newest job's outcome comes back, on the GUI thread. Declare the
// slot after the state its callbacks touch, so that it goes first and joins its work.

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>

#include "app/bridge/BackgroundOutcome.hpp"
#include "app/bridge/GuiMailbox.hpp"
#include "app/bridge/TaskGroup.hpp"

namespace kestravo {

class BackgroundSlot {
public:
    // Outcomes arrive on the thread that creates the slot.
    BackgroundSlot();
    // Cancels the work and waits for it; nothing is delivered afterwards.
    ~BackgroundSlot();
    BackgroundSlot(const BackgroundSlot&) = delete;
    BackgroundSlot& operator=(const BackgroundSlot&) = delete;

    // Runs `work` in a Task of its own. Later, on the GUI thread: `onResult` with its value (no
    // argument for void work) or `onFailure` with the exception it threw; neither when the job
    // was cancelled, superseded by a newer start, or the slot is gone. `work` captures values,
    // never the view model; the callbacks may capture the view model.
    template <typename Work, typename OnResult, typename OnFailure>
    void start(Work work, OnResult onResult, OnFailure onFailure);

    // Cancels the running job; its outcome is dropped.
    void cancel();
    // A job was started and its outcome has not been delivered or dropped yet.
    bool isRunning() const { return running_; }

private:
    std::uint64_t generation_ = 0;
    bool running_ = false;
    std::optional<TaskGroup::Key> current_;
    std::shared_ptr<GuiMailbox> mailbox_;
    TaskGroup tasks_;
};

template <typename Work, typename OnResult, typename OnFailure>
void BackgroundSlot::start(Work work, OnResult onResult, OnFailure onFailure) {
    cancel();
    const std::uint64_t generation = generation_;
    running_ = true;
    current_ = tasks_.start([mailbox = mailbox_, self = this, generation, work = std::move(work),
                             onResult = std::move(onResult), onFailure = std::move(onFailure)]() mutable {
        auto outcome = detail::runToOutcome(work, onResult, onFailure);
        // The slot outlives every call of its mailbox, so `self` is valid where the call runs.
        mailbox->post([self, generation, outcome = std::move(outcome)] {
            if (self->generation_ != generation) return;
            self->running_ = false;
            if (outcome) (*outcome)();
        });
    });
}

}
