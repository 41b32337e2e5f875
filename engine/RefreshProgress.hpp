#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kestravo {

// Where the processing of the refresh queue stands.
struct RefreshProgress {
    std::int64_t total = 0; // jobs of the day that were due when processing began
    std::int64_t completed = 0; // read successfully in this processing
    std::int64_t failed = 0; // marked failed in this processing
    std::optional<std::string> currentTerm;
    bool isRunning = false;
    // Once processing has ended: the day's jobs that wait for their retry time (0 while it runs).
    std::int64_t retrying = 0;
    // The scheduler's latest read reached no server: the program is offline.
    bool offline = false;

    friend bool operator==(const RefreshProgress&, const RefreshProgress&) = default;
};

}
