/*
 * Measures from outside how long a window takes to answer, by sending it numbered pings over a
 * separate X connection. The constructor prepares the connection and then starts a thread, which
 * from then on is the only user of it. That thread keeps one ping in flight at a time and records
 * when it was sent and answered. The mutex guards those records, so longestWaitMs can be called
 * while pinging goes on.
 */
#include "bench/WindowPinger.hpp"

#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace kestravo::bench {

struct WindowPinger::Display {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t protocols = 0;
    xcb_atom_t ping = 0;

    ~Display() { xcb_disconnect(connection); }

    // Asks the server for the atom, creating it if needed, and blocks until the reply comes. The
    // reply is allocated by xcb and has to be released with free.
    xcb_atom_t atom(const std::string& name) const {
        const auto cookie = xcb_intern_atom(connection, 0, std::uint16_t(name.size()), name.data());
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
        if (!reply) throw std::runtime_error("the X server did not name " + name);
        return reply->atom;
    }
};

namespace {

// The answer to ping `number`: the toolkit sends the ping back to the root window, which this
// connection listens to.
bool answers(const xcb_generic_event_t& event, xcb_atom_t protocols, xcb_atom_t ping, std::uint32_t number) {
    // The top bit marks an event that a client sent with SendEvent, as the toolkit's answer is;
    // without the mask its type would never equal the plain constant.
    if ((event.response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
    const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
    return message.type == protocols && message.data.data32[0] == ping && message.data.data32[1] == number;
}

}

WindowPinger::WindowPinger(std::uint32_t window) : display_(std::make_unique<Display>()) {
    int screenNumber = 0;
    display_->connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(display_->connection)) throw std::runtime_error("no X display to ping the window on");
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(display_->connection));
    // The display name may choose a screen other than the first, and the answers arrive at that
    // screen's root.
    for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&screens);
    display_->root = screens.data->root;
    display_->protocols = display_->atom("WM_PROTOCOLS");
    display_->ping = display_->atom("_NET_WM_PING");
    // The toolkit sends its answer to the clients that listen to the root window's own structure.
    const std::uint32_t listen = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(display_->connection, display_->root, XCB_CW_EVENT_MASK, &listen);
    xcb_flush(display_->connection);
    // Started last, because run reads the connection and both atoms without a lock.
    thread_ = std::jthread([this, window](std::stop_token stop) { run(stop, window); });
}

WindowPinger::~WindowPinger() {
    // The thread has to end before the connection it uses is closed. It sees the request after a
    // poll of at most 5 ms or a sleep of at most 10 ms.
    thread_.request_stop();
    thread_.join();
}

void WindowPinger::run(std::stop_token stop, std::uint32_t window) {
    xcb_connection_t* connection = display_->connection;
    pollfd answer{xcb_get_file_descriptor(connection), POLLIN, 0};
    for (std::uint32_t number = 1; !stop.stop_requested(); ++number) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = display_->protocols;
        message.data.data32[0] = display_->ping;
        message.data.data32[1] = number;
        message.data.data32[2] = window;
        const Clock::time_point sent = Clock::now();
        {
            const std::lock_guard lock(mutex_);
            // Published before the ping goes out, so that a reader can count a wait still in
            // progress.
            outstanding_ = sent;
        }
        // With an empty event mask the server delivers the message to the client that created the
        // window.
        xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        xcb_flush(connection);
        bool answered = false;
        while (!answered && !stop.stop_requested() && !xcb_connection_has_error(connection)) {
            poll(&answer, 1, 5);
            // Empties xcb's own queue, since events already read from the socket would not wake
            // the next poll.
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
                answered = answered || answers(*event, display_->protocols, display_->ping, number);
                std::free(event);
            }
        }
        // Reached only on a stop or a broken connection; outstanding_ stays set, so the last ping
        // still counts as waiting.
        if (!answered) return;
        const Clock::time_point now = Clock::now();
        {
            const std::lock_guard lock(mutex_);
            // Both changes share one lock, so a reader finds the ping either outstanding or
            // answered, never both or neither.
            pings_.push_back({sent, now});
            outstanding_ = {};
        }
        // Counted from the sending: an answer after 3 ms leaves 7 ms to sleep, one after 25 ms
        // none.
        std::this_thread::sleep_until(sent + kInterval);
    }
}

double WindowPinger::longestWaitMs(Clock::time_point from, Clock::time_point to) const {
    const std::lock_guard lock(mutex_);
    Clock::duration longest{};
    auto wait = [&](Clock::time_point sent, Clock::time_point answered) {
        if (sent > to || answered < from) return;
        // Only the part inside the range counts: for 100 to 200 ms, a ping sent at 90 and answered
        // at 130 gives 30.
        longest = std::max(longest, std::min(answered, to) - std::max(sent, from));
    };
    for (const Ping& ping : pings_) wait(ping.sent, ping.answered);
    if (outstanding_ != Clock::time_point{}) wait(outstanding_, to);
    return std::chrono::duration<double, std::milli>(longest).count();
}

}
