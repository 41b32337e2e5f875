/*
 * Converts between seconds and microsecond instants, and provides the system clock and a
 * cancellable wait. Both conversions into an instant share one rounding step. The wait sets its
 * deadline on the boot clock and blocks in steps of at most a second, checking for cancellation
 * before the first step and after each one.
 */
#include "models/Clock.hpp"

#include <time.h>

#include <cmath>
#include <condition_variable>
#include <mutex>

#include "models/Task.hpp"

namespace kestravo {
namespace {

// Rounds to the nearest microsecond, halves upward, and adds the offset as an integer so that its
// size costs the fraction no precision.
Date fromSeconds(double seconds, std::int64_t offset) {
    const double micros = std::floor(seconds * 1e6 + 0.5);
    return Date(std::chrono::microseconds(static_cast<std::int64_t>(micros) + offset * 1'000'000));
}

std::chrono::nanoseconds bootTime() {
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

} // namespace

double secondsSinceReferenceDate(Date date) {
    const auto micros = date.time_since_epoch().count() - kReferenceDateUnixSeconds * 1'000'000;
    return static_cast<double>(micros) / 1e6;
}

// The negated comparison refuses NaN as well, and its limit keeps the cast to 64 bits in range:
// 1e12 seconds is 1e18 microseconds, below the maximum of about 9.2e18.
std::optional<Date> dateFromReferenceSeconds(double seconds) {
    // Far enough past the four-digit years on either side, and far inside what converts.
    if (!(std::abs(seconds) < 1e12)) return std::nullopt;
    const Date date = fromSeconds(seconds, kReferenceDateUnixSeconds);
    return isInFourDigitYears(date) ? std::optional(date) : std::nullopt;
}

Date dateFromUnixSeconds(double seconds) { return fromSeconds(seconds, 0); }

double unixSeconds(Date date) { return static_cast<double>(date.time_since_epoch().count()) / 1e6; }

Date SystemNow::now() const {
    return std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
}

void TaskSleeper::sleep(double seconds) const {
    checkCancellation();
    if (!(seconds > 0)) return;
    seconds = std::min(seconds, 1e9); // longer waits end only by cancellation in practice
    // The cap above keeps this conversion in range too: 1e9 seconds is 1e18 nanoseconds.
    const auto deadline =
        bootTime() + std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds));
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    const auto token = currentStopToken();
    // The monotonic clock stops while suspended, so wait in short steps and re-read the boot clock.
    for (auto remaining = deadline - bootTime(); remaining > std::chrono::nanoseconds::zero();
         remaining = deadline - bootTime()) {
        const auto step = std::min<std::chrono::nanoseconds>(remaining, std::chrono::seconds(1));
        // The predicate stays false, so only the timeout or a stop request ends the step; the
        // check after it turns a stop into the exception.
        wake.wait_for(lock, token, step, [] { return false; });
        checkCancellation();
    }
}

}
