/*
 * Spaces requests per host by booking times in lastRequest_, which may lie in the future. acquire
 * books under the mutex and sleeps after releasing it, so a waiting caller blocks neither other
 * hosts nor later bookings.
 */
#include "sources/HostRateLimiter.hpp"

#include <cmath>

#include "models/Text.hpp"
#include "sources/UrlParts.hpp"

namespace kestravo {
namespace {

std::chrono::microseconds micros(double seconds) {
    return std::chrono::microseconds(static_cast<std::int64_t>(std::llround(seconds * 1e6)));
}

} // namespace

HostRateLimiter::HostRateLimiter(std::shared_ptr<const NowProvider> now, std::shared_ptr<const Sleeper> sleeper,
                                 Intervals intervals, double defaultInterval, double jitterFraction,
                                 RandomSource random)
    : now_(std::move(now)),
      sleeper_(std::move(sleeper)),
      defaultInterval_(defaultInterval),
      jitterFraction_(jitterFraction),
      random_(std::move(random)) {
    // Keys are lowercased here and in each lookup, so the case of a host never matters.
    for (auto& [host, seconds] : intervals) intervals_[text::lowercase(host)] = seconds;
}

HostRateLimiter::Intervals HostRateLimiter::intervalsFor(const SourceEndpoints& endpoints) {
    Intervals intervals;
    const auto add = [&](const std::string& url, double seconds) {
        // An endpoint that does not parse gets no entry, and its requests fall back to the default
        // interval. When endpoints share a host, the later one decides.
        if (const auto parts = parseUrl(url)) intervals[parts->host] = seconds;
    };
    add(endpoints.itunes, 3.0);
    add(endpoints.appStoreWeb, 1.0);
    add(endpoints.searchHints, 1.0);
    add(endpoints.appleAdsAPI, 0.2);
    return intervals;
}

const HostRateLimiter::Intervals& HostRateLimiter::defaultIntervals() {
    static const Intervals intervals = intervalsFor(SourceEndpoints{});
    return intervals;
}

double HostRateLimiter::interval(std::string_view host) const {
    const auto found = intervals_.find(text::lowercase(host));
    return found == intervals_.end() ? defaultInterval_ : found->second;
}

void HostRateLimiter::acquire(std::string_view host) {
    const std::string key = text::lowercase(host);
    const double spacing = interval(key);
    Date slot;
    double wait = 0;
    {
        std::lock_guard lock(mutex_);
        const Date t = now_->now();
        slot = t;
        if (const auto last = lastRequest_.find(key); last != lastRequest_.end()) {
            const double u = unitInterval(random_());
            // With a spacing of 3 s, a jitter fraction of 0.2 and u of 0.5, the next slot is 3 +
            // 0.3 = 3.3 s after the last booked one. Jitter only lengthens the spacing.
            const Date candidate = last->second + micros(spacing + u * jitterFraction_ * spacing);
            if (candidate >= t) slot = candidate;
        }
        // Booked before the wait, so the next caller queues behind this slot.
        lastRequest_[key] = slot;
        wait = std::chrono::duration<double>(slot - t).count();
    }
    if (wait > 0) sleeper_->sleep(wait);
}

}
