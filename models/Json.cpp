#include "models/Json.hpp"

#include <cmath>

namespace kestravo::json {

Json parse(std::string_view text) {
    try {
        return Json::parse(text);
    } catch (const Json::exception& error) {
        throw DecodingError(std::string("The data is not valid JSON: ") + error.what());
    }
}

std::string dump(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

const Json& required(const Json& object, const char* key) {
    requireObject(object, key);
    const auto found = object.find(key);
    if (found == object.end()) throw DecodingError(std::string("No value associated with key \"") + key + "\"");
    if (found->is_null()) throw DecodingError(std::string("Expected a value for key \"") + key + "\" but found null");
    return *found;
}

const Json* optional(const Json& object, const char* key) {
    requireObject(object, key);
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return nullptr;
    return &*found;
}

void requireObject(const Json& value, std::string_view what) {
    if (!value.is_object()) throw DecodingError("Expected an object for " + std::string(what));
}

std::int64_t toInt64(const Json& value) {
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT64_MAX)) throw DecodingError("Number does not fit in a 64-bit integer");
        return static_cast<std::int64_t>(u);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // 2^63 is the first double past the signed range.
        if (std::isfinite(d) && d == std::trunc(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0) {
            return static_cast<std::int64_t>(d);
        }
        throw DecodingError("Number is not an integer");
    }
    throw DecodingError("Expected an integer");
}

double toDouble(const Json& value) {
    if (!value.is_number()) throw DecodingError("Expected a number");
    return value.get<double>();
}

std::string toString(const Json& value) {
    if (!value.is_string()) throw DecodingError("Expected a string");
    return value.get<std::string>();
}

bool toBool(const Json& value) {
    if (!value.is_boolean()) throw DecodingError("Expected a boolean");
    return value.get<bool>();
}

Date toDate(const Json& value) { return dateFromReferenceSeconds(toDouble(value)); }

Json number(double value) {
    if (!std::isfinite(value)) throw EncodingError("Unable to encode a non-finite number");
    return value;
}

Json date(Date value) { return number(secondsSinceReferenceDate(value)); }

}
