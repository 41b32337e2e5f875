#pragma once

// How long the GUI thread was held: a timer due every 5 ms on the thread from its making to stop().
// How late it comes is how long the thread was held, and the thread's own CPU time between two ticks
// tells its own work from waiting for a core on a busy machine.

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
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
            longestStallMs_ = std::max(longestStallMs_, double(since_.nsecsElapsed()) / 1e6 - kTickMs);
            since_.restart();
            const double cpu = threadCpuMs();
            longestBusyMs_ = std::max(longestBusyMs_, cpu - cpuAtTick_);
            cpuAtTick_ = cpu;
        });
        since_.start();
        tick_.start();
    }

    void stop() { tick_.stop(); }
    double longestStallMs() const { return longestStallMs_; }
    // The most CPU time the thread spent between two ticks.
    double longestBusyMs() const { return longestBusyMs_; }

private:
    QTimer tick_;
    QElapsedTimer since_;
    double cpuAtTick_ = threadCpuMs();
    double longestStallMs_ = 0;
    double longestBusyMs_ = 0;
};

}
