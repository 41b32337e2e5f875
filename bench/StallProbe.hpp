#pragma once

// How long the GUI thread was held: a timer due every 5 ms on the thread from its making to stop().
// How late it comes is how long the thread was held; the thread's own CPU time inside that gap tells
// its own work from waiting for a core on a busy machine (or for a lock, or the disk).

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <ctime>

namespace kestravo::bench {

// CPU time of the calling thread, in milliseconds.
inline double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

class StallProbe {
public:
    static constexpr double kTickMs = 5;

    StallProbe() {
        tick_.setTimerType(Qt::PreciseTimer);
        tick_.setInterval(int(kTickMs));
        QObject::connect(&tick_, &QTimer::timeout, [this] {
            const double stall = double(since_.nsecsElapsed()) / 1e6 - kTickMs;
            since_.restart();
            const double cpu = threadCpuMs() - cpuAtTick_;
            cpuAtTick_ += cpu;
            if (stall > longestStallMs_) {
                longestStallMs_ = stall;
                stallCpuMs_ = cpu;
            }
            longestBusyMs_ = std::max(longestBusyMs_, cpu);
        });
        since_.start();
        tick_.start();
    }

    void stop() { tick_.stop(); }
    std::chrono::steady_clock::time_point started() const { return started_; }
    double longestStallMs() const { return longestStallMs_; }
    // The thread's CPU time from the tick before the longest stall to the tick that ended it, the
    // stall and one tick: near the stall or above, the thread worked all along; far below, it waited.
    double stallCpuMs() const { return stallCpuMs_; }
    // The most CPU time the thread spent between two ticks, in whichever gap.
    double longestBusyMs() const { return longestBusyMs_; }

private:
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    QTimer tick_;
    QElapsedTimer since_;
    double cpuAtTick_ = threadCpuMs();
    double longestStallMs_ = 0;
    double stallCpuMs_ = 0;
    double longestBusyMs_ = 0;
};

}
