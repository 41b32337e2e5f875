#pragma once

// Values of keys that the GUI thread hands over and a job of BackgroundJobs writes off it, one
// batch at a time. A batch is gathered for a while from its first value (`gather`; none: until the
// turn of the event loop is over), so a burst of changes, such as the keys typed into a field,
// goes out as one write. A value handed over while a batch is being written waits for the next
// batch and replaces whatever waited under its key, so batches land in order and the last value of
// each key is the one that stays. What still waits when the door goes (at quit, the batch being
// gathered) is written then, on a thread of its own that the destructor waits for, so that the GUI
// thread never writes: destroy the door once the jobs are shut down, so that no older batch is
// under way.

#include <QTimer>

#include <chrono>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "app/bridge/BackgroundJobs.hpp"

namespace kestravo {

template <typename Key, typename Value> class MergedWrites {
public:
    using Batch = std::map<Key, Value>;
    // Writes one batch whole.
    using Write = std::function<void(const Batch&)>;

    MergedWrites(BackgroundJobs& jobs, Write write, std::chrono::milliseconds gather = {})
        : jobs_(jobs), shared_(std::make_shared<Shared>(std::move(write))) {
        gathering_.setSingleShot(true);
        gathering_.setInterval(gather);
        QObject::connect(&gathering_, &QTimer::timeout, &gathering_,
                         [this] { jobs_.run([shared = shared_] { drain(*shared); }); });
    }
    ~MergedWrites() {
        if (settled()) return;
        std::thread([&shared = *shared_] {
            try {
                drain(shared);
            } catch (...) {
                // Nobody is left to tell.
            }
        }).join();
    }
    MergedWrites(const MergedWrites&) = delete;
    MergedWrites& operator=(const MergedWrites&) = delete;

    // GUI thread, as are the calls below.
    void write(const Batch& values) {
        {
            const std::lock_guard lock(shared_->mutex);
            for (const auto& [key, value] : values) shared_->waiting.insert_or_assign(key, value);
            if (shared_->writing) return;
            shared_->writing = true;
        }
        gathering_.start();
    }

    // Nothing waits and no batch is being written.
    bool settled() const {
        const std::lock_guard lock(shared_->mutex);
        return !shared_->writing && shared_->waiting.empty();
    }

private:
    struct Shared {
        explicit Shared(Write write) : write(std::move(write)) {}
        const Write write;
        std::mutex mutex;
        Batch waiting;
        // From the first value of a batch until nothing waits: no other job may start meanwhile.
        bool writing = false;
    };

    // Writes until nothing waits; a batch that fails to write lets the next write try again.
    static void drain(Shared& shared) {
        for (;;) {
            Batch batch;
            {
                const std::lock_guard lock(shared.mutex);
                if (shared.waiting.empty()) {
                    shared.writing = false;
                    return;
                }
                batch.swap(shared.waiting);
            }
            try {
                shared.write(batch);
            } catch (...) {
                const std::lock_guard lock(shared.mutex);
                shared.writing = false;
                throw;
            }
        }
    }

    BackgroundJobs& jobs_;
    std::shared_ptr<Shared> shared_;
    // Runs from the first value of a batch until the batch goes to a job.
    QTimer gathering_;
};

}
