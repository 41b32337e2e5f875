#pragma once

// Work that no screen stores or cancels (a button's task, start-up maintenance): independent
// Tasks whose outcomes go to the object that asked, for as long as it exists. The application
// environment owns one and shuts it down, cancelling and joining every job, before the engine
// goes.

#include <QObject>
#include <QPointer>

#include <memory>

#include "app/bridge/BackgroundOutcome.hpp"
#include "app/bridge/GuiMailbox.hpp"
#include "app/bridge/TaskGroup.hpp"

namespace kestravo {

class BackgroundJobs {
public:
    // Outcomes arrive on the thread that creates the jobs.
    BackgroundJobs();
    ~BackgroundJobs() { shutdown(); }
    BackgroundJobs(const BackgroundJobs&) = delete;
    BackgroundJobs& operator=(const BackgroundJobs&) = delete;

    // Runs `work` in a Task of its own. Later, on the GUI thread and only while `receiver` still
    // exists: `onResult` with its value (no argument for void work) or `onFailure` with the
    // exception it threw; neither for a cancellation.
    template <typename Work, typename OnResult, typename OnFailure>
    void run(const QObject* receiver, Work work, OnResult onResult, OnFailure onFailure);
    // Runs `work` and drops whatever comes of it.
    template <typename Work> void run(Work work);

    // Cancels every job and waits for all of them; later runs start nothing.
    void shutdown();
    // Jobs that have not finished yet.
    std::size_t unfinished() const { return tasks_.unfinished(); }

private:
    bool shutDown_ = false;
    std::shared_ptr<GuiMailbox> mailbox_;
    TaskGroup tasks_;
};

template <typename Work, typename OnResult, typename OnFailure>
void BackgroundJobs::run(const QObject* receiver, Work work, OnResult onResult, OnFailure onFailure) {
    if (shutDown_) return;
    tasks_.start([mailbox = mailbox_, receiver = QPointer<const QObject>(receiver), work = std::move(work),
                  onResult = std::move(onResult), onFailure = std::move(onFailure)]() mutable {
        auto outcome = detail::runToOutcome(work, onResult, onFailure);
        if (!outcome) return;
        // The pointer is read only on the GUI thread, where the receiver is destroyed.
        mailbox->post([receiver, outcome = std::move(outcome)] {
            if (receiver) (*outcome)();
        });
    });
}

template <typename Work> void BackgroundJobs::run(Work work) {
    if (shutDown_) return;
    tasks_.start([work = std::move(work)]() mutable {
        try {
            work();
        } catch (...) {
            // Nobody asked for the outcome.
        }
    });
}

}
