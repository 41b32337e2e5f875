#pragma once

// Doubles for the bridge tests: a gate that background work waits at, and where a callback ran.

#include <QCoreApplication>
#include <QThread>

#include <condition_variable>
#include <mutex>

#include "models/Task.hpp"

namespace kestravo::testing {

// Background work waits here until the test opens the gate or the work's task is cancelled.
class Gate {
public:
    void open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }

    // True when opened; false when the current task was cancelled first.
    bool pass() {
        std::unique_lock lock(mutex_);
        return changed_.wait(lock, currentStopToken(), [&] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable_any changed_;
    bool open_ = false;
};

inline bool onGuiThread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

}
