#pragma once

// Work of one owner that must happen in the order it was asked for, one job at a time, on the
// environment's BackgroundJobs: a save to the secret store and the read that follows it never
// overtake each other. Outcomes arrive on the GUI thread while the owner exists.

#include <QObject>

#include <deque>
#include <exception>
#include <functional>
#include <latch>
#include <memory>
#include <utility>

#include "app/bridge/BackgroundJobs.hpp"

namespace kestravo {

class SerialJobs {
public:
    // `owner` receives the outcomes and must hold this queue.
    SerialJobs(BackgroundJobs& jobs, const QObject* owner) : jobs_(jobs), owner_(owner) {}
    // Jobs still waiting run after the running one, in order, and report nothing: a save that
    // was asked for is not lost because its screen closed.
    ~SerialJobs();
    SerialJobs(const SerialJobs&) = delete;
    SerialJobs& operator=(const SerialJobs&) = delete;

    // As BackgroundJobs::run, after every job queued before it has delivered its outcome.
    template <typename Work, typename OnResult, typename OnFailure>
    void run(Work work, OnResult onResult, OnFailure onFailure);

private:
    // Counted down when a job's work has returned or thrown.
    using Ended = std::shared_ptr<std::latch>;
    struct Waiting {
        std::function<void(Ended)> start;
        std::function<void()> work;
    };

    void next();

    BackgroundJobs& jobs_;
    const QObject* owner_;
    std::deque<Waiting> waiting_;
    bool running_ = false;
    Ended runningEnded_;
};

template <typename Work, typename OnResult, typename OnFailure>
void SerialJobs::run(Work work, OnResult onResult, OnFailure onFailure) {
    auto start = [this, work, onResult = std::move(onResult), onFailure = std::move(onFailure)](Ended ended) {
        jobs_.run(
            owner_,
            [work, ended]() mutable {
                struct CountDown {
                    std::latch& latch;
                    ~CountDown() { latch.count_down(); }
                } countDown{*ended};
                return work();
            },
            [this, onResult](auto&&... value) {
                onResult(std::forward<decltype(value)>(value)...);
                next();
            },
            [this, onFailure](const std::exception_ptr& error) {
                onFailure(error);
                next();
            });
    };
    waiting_.push_back({std::move(start), [work = std::move(work)]() mutable { work(); }});
    if (!running_) next();
}

}
