#pragma once

// The texts of the daily notification of ranking movements.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/MovementService.hpp"

namespace kestravo {

struct MovementNotificationText {
    std::string title;
    std::string subtitle;
    std::string body;

    friend bool operator==(const MovementNotificationText&, const MovementNotificationText&) = default;
};

// The smallest move that counts: the stored threshold, or 5 when it is below 1.
std::int64_t movementThreshold(std::int64_t stored);

// "photo editor (Snap): unranked → #150".
std::string movementLine(const RankMovement& movement);

// The title, the count of climbs and drops ("3 up, 2 down by 5+ positions") and the lines of the
// first three movements.
MovementNotificationText movementNotificationText(const std::vector<RankMovement>& movements, std::int64_t threshold);

}
