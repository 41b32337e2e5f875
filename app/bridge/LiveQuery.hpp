#pragma once

// A database observation seen from the GUI thread: every value the observation delivers on its
// own thread is posted here, in order; values of an observation that was stopped or replaced
// never arrive. Stopping or destroying the query ends the observation.
//
// The observation is anything started by a subscribe function that takes a value callback and
// an error callback (both called on the observation's thread) and returns a handle whose
// cancel() or destruction ends it, such as TrackingRepository::observeTrackedRows.

#include <concepts>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "app/bridge/BackgroundOutcome.hpp"
#include "app/bridge/GuiMailbox.hpp"

namespace kestravo {

template <typename T> class LiveQuery {
public:
    using ValueCallback = std::function<void(T)>;
    using ErrorCallback = std::function<void(std::exception_ptr)>;

    // Values arrive on the thread that creates the query.
    LiveQuery() : mailbox_(GuiMailbox::open()) {}
    ~LiveQuery() {
        stop();
        mailbox_->close();
    }
    LiveQuery(const LiveQuery&) = delete;
    LiveQuery& operator=(const LiveQuery&) = delete;

    // Ends the observation before, then subscribes. On the GUI thread: `onValue` with every
    // value, `onError` with the error that ended the observation.
    template <typename Subscribe, typename OnValue, typename OnError>
    void start(Subscribe subscribe, OnValue onValue, OnError onError);

    void stop() {
        ++generation_;
        handle_.reset();
    }
    bool isActive() const { return handle_ != nullptr; }

private:
    // Owns a handle of any type; letting it go cancels the observation.
    template <typename Handle> static std::shared_ptr<void> hold(Handle handle) {
        return std::shared_ptr<void>(new Handle(std::move(handle)), [](void* erased) {
            auto* held = static_cast<Handle*>(erased);
            if constexpr (requires { held->cancel(); }) held->cancel();
            delete held;
        });
    }

    std::uint64_t generation_ = 0;
    std::shared_ptr<GuiMailbox> mailbox_;
    std::shared_ptr<void> handle_;
};

template <typename T> template <typename Subscribe, typename OnValue, typename OnError>
void LiveQuery<T>::start(Subscribe subscribe, OnValue onValue, OnError onError) {
    stop();
    const std::uint64_t generation = generation_;
    // The query outlives every call of its mailbox, so `self` is valid where the calls run.
    ValueCallback deliver = [mailbox = mailbox_, self = this, generation, onValue](T value) {
        auto shared = std::make_shared<T>(std::move(value));
        mailbox->post([self, generation, onValue, shared] {
            if (self->generation_ == generation) onValue(std::move(*shared));
        });
    };
    ErrorCallback fail = [mailbox = mailbox_, self = this, generation, onError](std::exception_ptr error) {
        if (isCancellation(error)) return;
        mailbox->post([self, generation, onError, error] {
            if (self->generation_ == generation) onError(error);
        });
    };
    handle_ = hold(subscribe(std::move(deliver), std::move(fail)));
}

}
