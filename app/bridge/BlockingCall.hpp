#pragma once

// A call that may block past any cancellation, such as a read from a network share that never
// answers. It runs on a thread of its own that holds the call's values and a mailbox, never the
// owner or its callbacks. Cancelling or destroying the owner never waits for that thread: it is
// asked to stop where it can, let go, and what it brings back is dropped.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <stop_token>
#include <type_traits>
#include <utility>

#include "app/bridge/GuiMailbox.hpp"

namespace kestravo {

class BlockingCall {
public:
    // Outcomes arrive on the thread that creates the call.
    BlockingCall();
    // Lets a running call go without waiting for it; nothing is delivered afterwards.
    ~BlockingCall();
    BlockingCall(const BlockingCall&) = delete;
    BlockingCall& operator=(const BlockingCall&) = delete;

    // Runs `call` on a thread of its own, cancelling the call before it. Later, on the GUI
    // thread: `onResult` with its value (no argument for a void call) or `onFailure` with the
    // exception it threw; neither when it was cancelled, superseded, or this is gone. `call`
    // captures values only; the callbacks stay on the GUI thread and may capture the owner.
    template <typename Call, typename OnResult, typename OnFailure>
    void start(Call call, OnResult onResult, OnFailure onFailure);

    // Drops the running call's outcome and returns at once.
    void cancel();
    // A call was started and its outcome has not been delivered or dropped yet.
    bool isRunning() const { return static_cast<bool>(land_); }

private:
    // What a call brought back: its value, typed by the start that made both the call and the
    // landing, or the exception it threw; a cancellation is neither.
    struct Outcome {
        std::shared_ptr<void> value;
        std::exception_ptr error;
        bool cancelled = false;
    };

    void launch(std::function<Outcome()> call, std::function<void(Outcome)> land);
    void land(std::uint64_t generation, Outcome outcome);

    std::uint64_t generation_ = 0;
    std::function<void(Outcome)> land_;
    std::stop_source stop_;
    std::shared_ptr<GuiMailbox> mailbox_;
};

template <typename Call, typename OnResult, typename OnFailure>
void BlockingCall::start(Call call, OnResult onResult, OnFailure onFailure) {
    using Result = std::invoke_result_t<Call&>;
    launch(
        [call = std::move(call)]() mutable -> Outcome {
            if constexpr (std::is_void_v<Result>) {
                call();
                return {};
            } else {
                return {std::make_shared<Result>(call()), nullptr};
            }
        },
        [onResult = std::move(onResult), onFailure = std::move(onFailure)](Outcome outcome) {
            if (outcome.error) {
                onFailure(outcome.error);
            } else if constexpr (std::is_void_v<Result>) {
                onResult();
            } else {
                onResult(std::move(*std::static_pointer_cast<Result>(outcome.value)));
            }
        });
}

}
