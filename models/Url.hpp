#pragma once

#include <string>
#include <string_view>

#include "models/Json.hpp"

namespace kestravo {

// Whether the text parses as a URL: non-empty, only characters a URL may carry, and every
// "%" starting a two-digit hexadecimal escape.
bool isValidUrl(std::string_view text);

namespace json {
// A JSON string that parses as a URL; anything else fails the reading.
std::string toUrl(const Json& value);
}

}
