#pragma once

// The thread behind one observation (see Database::observe).

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "store/sql/Connection.hpp"

namespace kestravo::sql {

class Database;

class ObservationLoop : public std::enable_shared_from_this<ObservationLoop> {
public:
    ObservationLoop(std::shared_ptr<Database> database, std::function<void(Connection&, const KeySet*)> fetch,
                    std::function<void()> deliver, std::function<void(std::exception_ptr)> onError);

    void start();
    void stop();
    // Called by the database after each commit with what it changed.
    void databaseDidCommit(const CommittedChanges& changes);

private:
    void run(std::stop_token token);
    // Takes in a commit that concerns the tables the observation reads; under the lock.
    void noteCommit(const CommittedChanges& changes);
    struct Costs {
        std::chrono::steady_clock::duration read, handOver;
    };
    // Null keys fetch everything.
    Costs fetchAndDeliver(const KeySet* changedKeys);

    std::shared_ptr<Database> database_;
    std::function<void(Connection&, const KeySet*)> fetch_;
    std::function<void()> deliver_;
    std::function<void(std::exception_ptr)> onError_;

    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::uint64_t changeCount_ = 0;
    // Waiting for a change; commits wake the loop only then, not while it waits out a gap.
    bool idle_ = false;
    // The keys of the changes since the last fetch; none once a change named no keys.
    std::optional<KeySet> changedKeys_ = KeySet{};
    TableSet region_;
    bool regionKnown_ = false;
    // Commits before the first fetch knew the region: those that named keys, and those that did not.
    CommittedChanges keyedBeforeRegion_;
    CommittedChanges unkeyedBeforeRegion_{{}, std::nullopt};
    std::jthread thread_;
};

}
