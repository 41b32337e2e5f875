#pragma once

#include <QDateTime>
#include <QObject>

#include <chrono>
#include <functional>

class QTimer;

namespace palvenor {

// The updater's time: what time it is, and one wake-up at a time on the updater's thread.
class UpdateClock {
public:
    virtual ~UpdateClock() = default;

    virtual QDateTime now() const = 0;
    // Calls `wake` once after the delay; a new call replaces the wake-up asked for before.
    virtual void wakeAfter(std::chrono::milliseconds delay, std::function<void()> wake) = 0;
    virtual void cancelWake() = 0;
};

// The wall clock and a Qt timer of the current thread.
class SystemUpdateClock final : public UpdateClock {
public:
    SystemUpdateClock();
    ~SystemUpdateClock() override;

    QDateTime now() const override;
    void wakeAfter(std::chrono::milliseconds delay, std::function<void()> wake) override;
    void cancelWake() override;

private:
    QTimer* timer_;
    std::function<void()> wake_;
};

} // namespace palvenor
