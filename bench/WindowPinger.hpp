#pragma once

// How long a window's GUI thread was held, seen from outside its process: every 10 ms an X client
// message `_NET_WM_PING` goes to the window, and the toolkit answers it to the root window when its
// GUI thread next handles events. The wait for an answer is how long that thread was held; nothing
// in the measured process runs for it.

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kestravo::bench {

class WindowPinger {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr auto kInterval = std::chrono::milliseconds(10);

    // Starts pinging `window` on the display DISPLAY names; throws std::runtime_error when it can't
    // be opened.
    explicit WindowPinger(std::uint32_t window);
    ~WindowPinger();
    WindowPinger(const WindowPinger&) = delete;
    WindowPinger& operator=(const WindowPinger&) = delete;

    // The longest wait for an answer within [from, to], from each ping's sending or `from`, whichever
    // is later, to its answer or `to`, whichever is earlier; a ping still unanswered waits until `to`.
    double longestWaitMs(Clock::time_point from, Clock::time_point to) const;

private:
    struct Ping {
        Clock::time_point sent;
        Clock::time_point answered;
    };
    void run(std::stop_token stop, std::uint32_t window);

    mutable std::mutex mutex_;
    std::vector<Ping> pings_;
    // A ping sent and not answered yet.
    Clock::time_point outstanding_{};
    struct Display;
    std::unique_ptr<Display> display_;
    std::jthread thread_;
};

}
