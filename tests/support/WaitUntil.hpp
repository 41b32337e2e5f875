#pragma once

// Waiting in tests of Qt code: the event loop runs until the condition holds, so results that
// background work posts to this thread arrive. Nothing sleeps for a fixed time.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <functional>

namespace kestravo::testing {

// Spins the event loop until `condition` holds; false when `limit` passed first.
inline bool waitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const QDeadlineTimer deadline(limit);
    // Wakes the loop now and then for conditions that change without posting an event.
    QTimer wake;
    wake.start(std::chrono::milliseconds(5));
    while (!condition()) {
        if (deadline.hasExpired()) return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Runs what is already queued for this thread, so a test can check that nothing else arrives.
inline void drainEvents() {
    for (int round = 0; round < 3; ++round) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}
