#pragma once

// A database observation seen from the GUI thread: the values the observation delivers on its own
// thread arrive here, in order. Values that come while the GUI thread has not yet taken the one
// before become one value, so a burst of writes costs the GUI thread one update, not one per
// write: by default the newer value replaces the older (a whole result), while values that are
// changes are combined by a function the query is given. Values of an observation that was stopped
// or replaced never arrive. Stopping or destroying the query ends the observation.
//
// The observation is anything started by a subscribe function that takes a value callback and
// an error callback (both called on the observation's thread) and returns a handle whose
// cancel() or destruction ends it, such as TrackingRepository::observeTrackedRows.

#include <concepts>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "app/bridge/BackgroundOutcome.hpp"
#include "app/bridge/GuiMailbox.hpp"

namespace kestravo {

template <typename T> class LiveQuery {
public:
    using ValueCallback = std::function<void(T)>;
    using ErrorCallback = std::function<void(std::exception_ptr)>;
    // The one value that stands for `earlier` followed by `later`; called on the observation's
    // thread.
    using Combine = std::function<T(T earlier, T later)>;

    // Values arrive on the thread that creates the query.
    explicit LiveQuery(Combine combine = [](T, T later) { return later; })
        : combine_(std::move(combine)), mailbox_(GuiMailbox::open()) {}
    ~LiveQuery() {
        stop();
        mailbox_->close();
    }
    LiveQuery(const LiveQuery&) = delete;
    LiveQuery& operator=(const LiveQuery&) = delete;

    // Ends the observation before, then subscribes. On the GUI thread: `onValue` with every
    // value (or combined values), `onError` with the error that ended the observation.
    template <typename Subscribe, typename OnValue, typename OnError>
    void start(Subscribe subscribe, OnValue onValue, OnError onError);

    void stop() {
        ++generation_;
        handle_.reset();
    }
    bool isActive() const { return handle_ != nullptr; }

private:
    // The value on its way to the GUI thread, which takes it out.
    struct Pending {
        std::mutex mutex;
        std::optional<T> value;
    };

    // Owns a handle of any type; letting it go cancels the observation.
    template <typename Handle> static std::shared_ptr<void> hold(Handle handle) {
        return std::shared_ptr<void>(new Handle(std::move(handle)), [](void* erased) {
            auto* held = static_cast<Handle*>(erased);
            if constexpr (requires { held->cancel(); }) held->cancel();
            delete held;
        });
    }

    std::uint64_t generation_ = 0;
    Combine combine_;
    std::shared_ptr<GuiMailbox> mailbox_;
    std::shared_ptr<void> handle_;
};

template <typename T> template <typename Subscribe, typename OnValue, typename OnError>
void LiveQuery<T>::start(Subscribe subscribe, OnValue onValue, OnError onError) {
    stop();
    const std::uint64_t generation = generation_;
    // The query outlives every call of its mailbox, so `self` is valid where the calls run. A value
    // that finds one still pending joins it; only the first posts a call, which takes both.
    auto pending = std::make_shared<Pending>();
    ValueCallback deliver = [mailbox = mailbox_, self = this, generation, onValue, pending,
                             combine = combine_](T value) {
        {
            const std::lock_guard lock(pending->mutex);
            if (pending->value) {
                pending->value = combine(std::move(*pending->value), std::move(value));
                return;
            }
            pending->value = std::move(value);
        }
        mailbox->post([self, generation, onValue, pending] {
            std::optional<T> value;
            {
                const std::lock_guard lock(pending->mutex);
                value.swap(pending->value);
            }
            if (self->generation_ == generation && value) onValue(std::move(*value));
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
