/*
 * Supplies the current time in UTC and a single pending wake-up, held in one callback slot and one
 * single-shot timer.
 */
#include "kit/updates/UpdateClock.hpp"

#include <QTimer>

namespace palvenor {

SystemUpdateClock::SystemUpdateClock() : timer_(new QTimer()) {
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::VeryCoarseTimer);
    QObject::connect(timer_, &QTimer::timeout, [this] {
        // The slot is emptied before the call, so a callback may ask for its next wake-up without
        // losing it.
        if (auto wake = std::exchange(wake_, nullptr)) wake();
    });
}

SystemUpdateClock::~SystemUpdateClock() { delete timer_; }

QDateTime SystemUpdateClock::now() const { return QDateTime::currentDateTimeUtc(); }

void SystemUpdateClock::wakeAfter(std::chrono::milliseconds delay, std::function<void()> wake) {
    wake_ = std::move(wake);
    timer_->start(delay);
}

void SystemUpdateClock::cancelWake() {
    timer_->stop();
    wake_ = nullptr;
}

} // namespace palvenor
