#pragma once

// A database observation seen from the GUI thread: the values the observation delivers on its own
// thread are posted here, in order. Each value is a whole result, so one that a newer value
// overtook before the GUI thread got to it is skipped: a burst of writes costs the GUI thread one
// update, not one per write. Values of an observation that was stopped or replaced never arrive.
// Stopping or destroying the query ends the observation.
//
// The observation is anything started by a subscribe function that takes a value callback and
// an error callback (both called on the observation's thread) and returns a handle whose
// cancel() or destruction ends it, such as TrackingRepository::observeTrackedRows.

#include <atomic>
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
    // The query outlives every call of its mailbox, so `self` is valid where the calls run. The
    // observation delivers from one thread at a time, so the numbers grow in the order of posting.
    auto posted = std::make_shared<std::atomic<std::uint64_t>>(0);
    ValueCallback deliver = [mailbox = mailbox_, self = this, generation, onValue, posted](T value) {
        const std::uint64_t number = ++*posted;
        auto shared = std::make_shared<T>(std::move(value));
        mailbox->post([self, generation, onValue, shared, posted, number] {
            if (self->generation_ == generation && posted->load() == number) onValue(std::move(*shared));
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
