/*
 * Keeps the time as a count of microseconds that moves only when it is set or advanced, and pairs
 * it with a sleeper that notes each requested sleep and moves that clock forward. Code given both
 * sees time pass without any real waiting.
 */
#pragma once

// Virtual time for tests: a settable clock and a sleeper that advances it instead of waiting.

#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

#include "models/Clock.hpp"
#include "models/Task.hpp"

namespace kestravo::testing {

class FakeClock final : public NowProvider {
public:
    explicit FakeClock(Date start = Date(std::chrono::seconds(1'709'769'600)))
        : micros_(start.time_since_epoch().count()) {}

    Date now() const override { return Date(std::chrono::microseconds(micros_.load())); }
    void set(Date date) { micros_ = date.time_since_epoch().count(); }
    // Fractions are kept down to the microsecond: 1.5 adds 1,500,000.
    void advance(double seconds) { micros_ += static_cast<std::int64_t>(seconds * 1e6); }

private:
    std::atomic<std::int64_t> micros_;
};

class FakeSleeper final : public Sleeper {
public:
    explicit FakeSleeper(FakeClock* clock = nullptr) : clock_(clock) {}

    void sleep(double seconds) const override {
        checkCancellation();
        {
            std::lock_guard lock(mutex_);
            sleeps_.push_back(seconds);
        }
        // Without a clock the sleep is only noted. Zero and negative sleeps are noted as well but
        // leave the clock alone.
        if (clock_ && seconds > 0) clock_->advance(seconds);
        checkCancellation();
    }

    std::vector<double> sleeps() const {
        std::lock_guard lock(mutex_);
        return sleeps_;
    }

    double total() const {
        double sum = 0;
        // Works on the copy sleeps() returns; taking mutex_ here as well would deadlock.
        for (double s : sleeps()) sum += s;
        return sum;
    }

private:
    FakeClock* clock_;
    mutable std::mutex mutex_;
    mutable std::vector<double> sleeps_;
};

}
