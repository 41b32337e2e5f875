#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kestravo {

// An optional "+" or "-" followed by one or more ASCII digits and nothing else, within the
// signed 64-bit range. Nothing is trimmed.
std::optional<std::int64_t> parseInteger(std::string_view text);

}
