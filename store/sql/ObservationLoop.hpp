#pragma once

// The thread behind one observation (see Database::observe).

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "store/sql/Connection.hpp"

namespace kestravo::sql {

class Database;

class ObservationLoop : public std::enable_shared_from_this<ObservationLoop> {
public:
    ObservationLoop(std::shared_ptr<Database> database, std::function<void(Connection&)> fetch,
                    std::function<void()> deliver, std::function<void(std::exception_ptr)> onError);

    void start();
    void stop();
    // Called by the database after each commit with the tables it changed.
    void databaseDidCommit(const TableSet& tables);

private:
    void run(std::stop_token token);
    std::chrono::steady_clock::duration fetchAndDeliver();

    std::shared_ptr<Database> database_;
    std::function<void(Connection&)> fetch_;
    std::function<void()> deliver_;
    std::function<void(std::exception_ptr)> onError_;

    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::uint64_t changeCount_ = 0;
    TableSet region_;
    bool regionKnown_ = false;
    std::jthread thread_;
};

}
