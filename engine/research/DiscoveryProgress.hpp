#pragma once

// Where a discovery scan stands.

#include <cstdint>

namespace kestravo {

struct DiscoveryProgress {
    std::int64_t checked = 0; // candidates evaluated so far
    std::int64_t total = 0; // candidates the scan expects to evaluate; never more than the budget
    std::int64_t found = 0; // untracked keywords the app ranks for: the stored ones and the scan's hits
    bool isRunning = true; // false only in the last report of a scan

    friend bool operator==(const DiscoveryProgress&, const DiscoveryProgress&) = default;
};

}
