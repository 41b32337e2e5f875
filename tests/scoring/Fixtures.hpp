/*
 * Supplies a fixed point in time and ready-made competitors, so that scoring tests do not depend
 * on the clock.
 */
#pragma once

#include <chrono>
#include <string>

#include "models/RankedSearch.hpp"

namespace kestravo::testing {

inline const Date kNow = Date(std::chrono::seconds(1'700'000'000));

inline Date yearsAgo(double years) {
    // A year is 365.25 days, or 31,557,600 seconds; going through microseconds lets fractions of a
    // year count.
    return kNow - std::chrono::microseconds(static_cast<std::int64_t>(years * 31'557'600 * 1e6));
}

inline Competitor competitor(std::string name, std::int64_t ratings = 0, std::int64_t developer = 1) {
    Competitor c;
    // Wrapping arithmetic: the ids only need to differ, also for the largest rating counts.
    c.id = AppID{
        static_cast<std::int64_t>(static_cast<std::uint64_t>(developer) * 1000 + static_cast<std::uint64_t>(ratings))};
    c.name = std::move(name);
    c.developerName = "Developer";
    c.developerId = developer;
    c.ratingCount = ratings;
    return c;
}

}
