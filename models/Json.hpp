#pragma once

// Strict JSON reading and writing over nlohmann-json: integers must be integral and within
// range, absent optionals are left out (never null), and non-finite numbers refuse to encode.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "models/Clock.hpp"

namespace kestravo {

using Json = nlohmann::ordered_json; // keys are written in the order fields are set

// A value that cannot be read from JSON; the description says why.
class DecodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value that cannot be written as JSON (a non-finite number).
class EncodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace json {

// The whole text as one strict JSON value: anything but white space after it is an error.
Json parse(std::string_view text); // throws DecodingError
std::string dump(const Json& value); // compact

const Json& required(const Json& object, const char* key);
// The value under `key`, or null when the key is missing or null.
const Json* optional(const Json& object, const char* key);
void requireObject(const Json& value, std::string_view what);

std::int64_t toInt64(const Json& value);
double toDouble(const Json& value);
std::string toString(const Json& value);
bool toBool(const Json& value);
Date toDate(const Json& value); // seconds since 2001-01-01 UTC, within the years 0001 to 9999

Json number(double value); // throws EncodingError when not finite
Json date(Date value);

template <typename T, typename Read> std::optional<T> readOptional(const Json& object, const char* key, Read read) {
    if (const Json* value = optional(object, key)) return read(*value);
    return std::nullopt;
}

template <typename T, typename Write>
void writeOptional(Json& object, const char* key, const std::optional<T>& value, Write write) {
    if (value) object[key] = write(*value);
}

template <typename T> void writeOptional(Json& object, const char* key, const std::optional<T>& value) {
    if (value) object[key] = *value;
}

} // namespace json
} // namespace kestravo
