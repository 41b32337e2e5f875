/*
 * Turns a list of rank movements into the notification's title, subtitle and body. The counts
 * cover the whole list while the body covers only its start, and the threshold is merely printed:
 * nothing is filtered by it here.
 */
#include "app/format/MovementText.hpp"

#include <algorithm>
#include <optional>

namespace kestravo {

namespace {

constexpr std::int64_t kDefaultThreshold = 5;
constexpr std::size_t kLinesShown = 3;

std::string position(const std::optional<std::int64_t>& place) {
    return place ? "#" + std::to_string(*place) : "unranked";
}

}

std::int64_t movementThreshold(std::int64_t stored) { return stored < 1 ? kDefaultThreshold : stored; }

std::string movementLine(const RankMovement& movement) {
    return movement.term + " (" + movement.appName + "): " + position(movement.from) + " \u2192 " +
           position(movement.to);
}

MovementNotificationText movementNotificationText(const std::vector<RankMovement>& movements, std::int64_t threshold) {
    const auto up = std::count_if(movements.begin(), movements.end(), [](const RankMovement& movement) {
        // kUnranked stands in for a missing place on either side. A smaller number is a better
        // place, so #12 to #7 counts as up.
        return movement.from.value_or(RankMovement::kUnranked) > movement.to.value_or(RankMovement::kUnranked);
    });
    // Whatever is not a climb counts as down, so both counts add up to the list's size.
    const auto down = static_cast<std::int64_t>(movements.size()) - up;
    std::string body;
    for (std::size_t i = 0; i < std::min(kLinesShown, movements.size()); ++i) {
        if (i > 0) body += "\n";
        body += movementLine(movements[i]);
    }
    return {
        "Keyword rankings moved",
        std::to_string(up) + " up, " + std::to_string(down) + " down by " + std::to_string(threshold) + "+ positions",
        body};
}

}
