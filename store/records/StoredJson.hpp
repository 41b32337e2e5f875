#pragma once

// JSON columns and enumeration words in their stored forms.

#include <string_view>

#include "models/EnumWords.hpp"
#include "models/Json.hpp"
#include "store/sql/DatabaseValue.hpp"

namespace kestravo::stored {

// Compact JSON bytes for a BLOB column.
inline sql::Blob jsonBlob(const Json& value) { return sql::Blob{json::dump(value)}; }

// Throws DecodingError when the bytes are not JSON.
inline Json parseJson(const sql::Blob& blob) { return json::parse(blob.bytes); }

// The case whose word equals the stored text exactly, `fallback` for any other text.
template <typename E> E wordOr(std::string_view word, E fallback) { return fromString<E>(word).value_or(fallback); }

}
