#pragma once

#include <string>

#include "models/EnumWords.hpp"
#include "models/Json.hpp"

namespace kestravo::json {

// An enumeration read from its stored word; any other text fails the reading.
template <typename E> E toEnum(const Json& value, std::string_view typeName) {
    const auto word = toString(value);
    if (const auto parsed = fromString<E>(word)) return *parsed;
    throw DecodingError("Cannot initialize " + std::string(typeName) + " from invalid String value " + word);
}

}
