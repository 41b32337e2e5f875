#pragma once

// How far a service's long operation has come, for a screen to show as a count.

#include <cstdint>
#include <functional>

namespace kestravo {

struct StepProgress {
    std::int64_t done = 0;
    std::int64_t total = 0;

    friend bool operator==(const StepProgress&, const StepProgress&) = default;
};

// Called on the operation's own thread, first with nothing done and then after each step; it must
// return quickly and must not call back into the service.
using StepProgressReport = std::function<void(StepProgress)>;

}
