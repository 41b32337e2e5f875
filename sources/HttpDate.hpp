#pragma once

#include <optional>
#include <string_view>

#include "models/Clock.hpp"

namespace kestravo {

// An HTTP date such as "Wed, 16 Dec 2026 04:57:45 GMT"; none for any other text.
std::optional<Date> parseHttpDate(std::string_view text);

}
