#pragma once

// A UTC calendar day written "YYYY-MM-DD" (Gregorian, year zero-padded to four digits).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "models/Clock.hpp"

namespace kestravo::DayKey {

std::string from(Date date);
// Midnight UTC of the day the text names; lenient about its form (see the tests), none when
// it names no day.
std::optional<Date> date(std::string_view key);
std::optional<std::string> adding(std::int64_t days, std::string_view key);

}
