/*
 * Starts queued jobs one at a time; the destructor hands those left to a single background job.
 */
#include "app/bridge/SerialJobs.hpp"

#include <vector>

namespace kestravo {

SerialJobs::~SerialJobs() {
    if (waiting_.empty()) return;
    std::vector<std::function<void()>> works;
    for (auto& job : waiting_) works.push_back(std::move(job.work));
    jobs_.run([before = runningEnded_, works = std::move(works)] {
        // Keeps the order: the running job's latch opens even if its work throws.
        before->wait();
        for (const auto& work : works) {
            try {
                work();
            } catch (...) {
                // Nobody is left to tell; the next job still runs.
            }
        }
    });
}

void SerialJobs::next() {
    running_ = !waiting_.empty();
    if (!running_) return;
    auto job = std::move(waiting_.front());
    // Popped before it starts, so the destructor cannot run it again.
    waiting_.pop_front();
    runningEnded_ = std::make_shared<std::latch>(1);
    job.start(runningEnded_);
}

}
