#include "app/bridge/BlockingCall.hpp"

#include <thread>

#include "app/bridge/BackgroundOutcome.hpp"
#include "models/Task.hpp"

namespace kestravo {

BlockingCall::BlockingCall() : mailbox_(GuiMailbox::open()) {}

BlockingCall::~BlockingCall() {
    cancel();
    mailbox_->close();
}

void BlockingCall::cancel() {
    ++generation_;
    land_ = nullptr;
    stop_.request_stop();
}

void BlockingCall::launch(std::function<Outcome()> call, std::function<void(Outcome)> land) {
    cancel();
    stop_ = std::stop_source();
    land_ = std::move(land);
    // Nobody joins this thread: it may sit in a system call that nothing can interrupt, and it
    // ends on its own once that returns. The mailbox it posts to outlives it; `self` is read only
    // in the posted call, which runs on the GUI thread and never once this call is gone.
    std::thread([call = std::move(call), token = stop_.get_token(), mailbox = mailbox_, self = this,
                 generation = generation_]() mutable {
        const CancellationScope scope(token);
        Outcome outcome;
        try {
            outcome = call();
        } catch (...) {
            outcome.error = std::current_exception();
            outcome.cancelled = isCancellation(outcome.error);
        }
        mailbox->post(
            [self, generation, outcome = std::move(outcome)]() mutable { self->land(generation, std::move(outcome)); });
    }).detach();
}

void BlockingCall::land(std::uint64_t generation, Outcome outcome) {
    if (generation != generation_ || !land_) return;
    const auto landing = std::exchange(land_, nullptr);
    if (!outcome.cancelled) landing(std::move(outcome));
}

}
