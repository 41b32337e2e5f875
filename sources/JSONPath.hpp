#pragma once

// Short dotted paths into a JSON value, such as "data[0].data.shelves[].items[].lockup.adamId",
// and forgiving readers of the values they reach.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/AppID.hpp"
#include "models/Json.hpp"

namespace kestravo::JSONPath {

struct Token {
    enum class Kind { key, index, wildcard };
    Kind kind = Kind::wildcard;
    std::string key;
    std::int64_t index = 0;

    static Token makeKey(std::string key) { return {Kind::key, std::move(key), 0}; }
    static Token makeIndex(std::int64_t index) { return {Kind::index, {}, index}; }
    static Token makeWildcard() { return {}; }

    friend bool operator==(const Token&, const Token&) = default;
};

std::vector<Token> parse(std::string_view path);
// Every value the path reaches, in order; pointers into `json`.
std::vector<const Json*> evaluate(const Json& json, std::string_view path);
// The first value the path reaches, or none.
const Json* first(const Json& json, std::string_view path);

std::optional<AppID> asAppID(const Json* value);
std::optional<std::string> asString(const Json* value);
std::optional<std::int64_t> asInt(const Json* value);
std::optional<double> asDouble(const Json* value);

}
