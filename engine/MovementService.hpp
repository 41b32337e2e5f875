#pragma once

// The tracked keywords of the own apps whose rank moved by at least a threshold since the
// previous stored position, largest moves first.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/AppDatabase.hpp"

namespace kestravo {

struct RankMovement {
    // The position that stands for "not ranked" when a move is measured.
    static constexpr std::int64_t kUnranked = 201;

    std::string appName;
    std::string term;
    std::string marketKey;
    std::optional<std::int64_t> from;
    std::optional<std::int64_t> to;

    // Positive for a climb: (from, or 201) − (to, or 201).
    std::int64_t delta() const { return from.value_or(kUnranked) - to.value_or(kUnranked); }

    friend bool operator==(const RankMovement&, const RankMovement&) = default;
};

class MovementService {
public:
    explicit MovementService(AppDatabase database) : database(std::move(database)) {}

    // Own, non-temporary apps by name, their markets ascending, rows by term; moves whose
    // one-day change is at least `threshold` in size, sorted by size (stable). Read errors
    // leave out what could not be read. Throws only CancellationError, when its task is
    // stopped.
    std::vector<RankMovement> movements(std::int64_t threshold) const;

    AppDatabase database;
};

}
