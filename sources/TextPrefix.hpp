#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestravo {

// The first `count` user-perceived characters of a text (all of it when shorter).
std::string_view characterPrefix(std::string_view text, std::size_t count);

// Bytes read as UTF-8, each invalid sequence replaced by U+FFFD.
std::string decodeUtf8Lossy(std::string_view bytes);

}
