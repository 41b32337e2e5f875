#pragma once

// The stored form of a time point: "yyyy-MM-dd HH:mm:ss.SSS" in UTC, milliseconds cut (not
// rounded). Fixed width, so stored times order as text in time order.
//
// The four-digit year holds 0000 to 9999; a time outside those years has no stored form.

#include <optional>
#include <string>
#include <string_view>

#include "models/Clock.hpp"

namespace kestravo::sql {

// Throws EncodingError for a time outside the years 0000 to 9999, which would be written in a
// form no reader takes back.
std::string formatTime(Date date);

// Reads a date, optionally followed by " " or "T" and hh:mm[:ss[.fraction]] and an optional
// zone ("Z", "+hh:mm", "-hh:mm"); no zone means UTC, a date alone midnight UTC. The fraction is
// read to the millisecond. None for any other text.
std::optional<Date> parseTime(std::string_view text);

}
