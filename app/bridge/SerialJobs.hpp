#pragma once

// Work of one owner that must happen in the order it was asked for, one job at a time, on the
// environment's BackgroundJobs: a save to the secret store and the read that follows it never
// overtake each other. Outcomes arrive on the GUI thread while the owner exists.

#include <QObject>

#include <deque>
#include <exception>
#include <functional>
#include <utility>

#include "app/bridge/BackgroundJobs.hpp"

namespace kestravo {

class SerialJobs {
public:
    // `owner` receives the outcomes and must hold this queue.
    SerialJobs(BackgroundJobs& jobs, const QObject* owner) : jobs_(jobs), owner_(owner) {}
    SerialJobs(const SerialJobs&) = delete;
    SerialJobs& operator=(const SerialJobs&) = delete;

    // As BackgroundJobs::run, after every job queued before it has delivered its outcome.
    template <typename Work, typename OnResult, typename OnFailure>
    void run(Work work, OnResult onResult, OnFailure onFailure);

private:
    void next();

    BackgroundJobs& jobs_;
    const QObject* owner_;
    std::deque<std::function<void()>> waiting_;
    bool running_ = false;
};

template <typename Work, typename OnResult, typename OnFailure>
void SerialJobs::run(Work work, OnResult onResult, OnFailure onFailure) {
    waiting_.push_back(
        [this, work = std::move(work), onResult = std::move(onResult), onFailure = std::move(onFailure)]() mutable {
            jobs_.run(
                owner_, std::move(work),
                [this, onResult](auto&&... value) {
                    onResult(std::forward<decltype(value)>(value)...);
                    next();
                },
                [this, onFailure](const std::exception_ptr& error) {
                    onFailure(error);
                    next();
                });
        });
    if (!running_) next();
}

inline void SerialJobs::next() {
    running_ = !waiting_.empty();
    if (!running_) return;
    auto job = std::move(waiting_.front());
    waiting_.pop_front();
    job();
}

}
