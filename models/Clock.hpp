#pragma once

// Time points and the two injectable time services.

#include <chrono>
#include <cstdint>
#include <optional>

namespace kestravo {

// An instant, in microseconds since 1970-01-01 UTC; wide enough for the years 987 and 10000.
using Date = std::chrono::sys_time<std::chrono::microseconds>;

// The distant past: the earliest representable instant (used to sort absent times first).
inline constexpr Date kDistantPast = Date(std::chrono::microseconds(-62'135'596'800'000'000LL));

// The instants of the years 0001 to 9999, the years every stored form of a time point holds.
// Time points from outside the program are refused outside them.
inline constexpr Date kEarliestDate = kDistantPast; // 0001-01-01 00:00:00 UTC
inline constexpr Date kLatestDate = Date(std::chrono::microseconds(253'402'300'799'999'999LL)); // 9999-12-31 UTC
constexpr bool isInFourDigitYears(Date date) { return date >= kEarliestDate && date <= kLatestDate; }

// Seconds since 2001-01-01 00:00:00 UTC, the form of time points inside stored JSON.
inline constexpr std::int64_t kReferenceDateUnixSeconds = 978'307'200;
double secondsSinceReferenceDate(Date date);
// None for a number whose instant lies outside the four-digit years (or is not finite).
std::optional<Date> dateFromReferenceSeconds(double seconds);
Date dateFromUnixSeconds(double seconds);
double unixSeconds(Date date);

class NowProvider {
public:
    virtual ~NowProvider() = default;
    virtual Date now() const = 0;
};

class SystemNow final : public NowProvider {
public:
    Date now() const override;
};

class Sleeper {
public:
    virtual ~Sleeper() = default;
    // Waits; throws CancellationError when the current task is cancelled before or during it.
    virtual void sleep(double seconds) const = 0;
};

// Waits on the clock that keeps counting while the machine is suspended, and wakes at once
// when the current task is cancelled.
class TaskSleeper final : public Sleeper {
public:
    void sleep(double seconds) const override;
};

}
