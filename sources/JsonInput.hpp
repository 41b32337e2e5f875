#pragma once

// Reading JSON that comes from outside: bounded nesting, so that nothing built on the value
// can recurse without limit.

#include <cstddef>
#include <string_view>

#include "models/Json.hpp"

namespace kestravo {

inline constexpr std::size_t kMaxJsonDepth = 256;

// Throws DecodingError for text that is no JSON or nests deeper than kMaxJsonDepth.
Json parseOutsideJson(std::string_view text);

}
