#pragma once

// Values of keys that the GUI thread hands over and a job of BackgroundJobs writes off it, one
// batch at a time. A value handed over while a batch is being written waits for the next batch
// and replaces whatever waited under its key, so batches land in order and the last value of each
// key is the one that stays. What still waits when the door goes is written then, on the thread
// that destroys it: destroy it once the jobs are shut down, so that no older batch is under way.

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "app/bridge/BackgroundJobs.hpp"

namespace kestravo {

template <typename Key, typename Value> class MergedWrites {
public:
    using Batch = std::map<Key, Value>;
    // Writes one batch whole.
    using Write = std::function<void(const Batch&)>;

    MergedWrites(BackgroundJobs& jobs, Write write)
        : jobs_(jobs), shared_(std::make_shared<Shared>(std::move(write))) {}
    ~MergedWrites() {
        try {
            drain(*shared_);
        } catch (...) {
            // Nobody is left to tell.
        }
    }
    MergedWrites(const MergedWrites&) = delete;
    MergedWrites& operator=(const MergedWrites&) = delete;

    void write(const Batch& values) {
        {
            const std::lock_guard lock(shared_->mutex);
            for (const auto& [key, value] : values) shared_->waiting.insert_or_assign(key, value);
            if (shared_->writing) return;
            shared_->writing = true;
        }
        jobs_.run([shared = shared_] { drain(*shared); });
    }

private:
    struct Shared {
        explicit Shared(Write write) : write(std::move(write)) {}
        const Write write;
        std::mutex mutex;
        Batch waiting;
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
};

}
