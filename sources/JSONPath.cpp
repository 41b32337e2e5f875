/*
 * Splits a short path into tokens, walks a JSON tree with them and reads the values found as
 * integers, text or doubles. evaluate holds a list of pointers to the values reached so far and
 * replaces it once per token; first takes the front of that list, or null. The readers accept that
 * null and answer none, so a lookup and a read can be chained without a check between them. The
 * pointers lead into the caller's JSON, which must outlive them.
 */
#include "sources/JSONPath.hpp"

#include <charconv>
#include <cmath>

#include "models/Integer.hpp"

namespace kestravo::JSONPath {
namespace {

// A number's integer value, its fraction cut toward zero; none outside the 64-bit range.
std::optional<std::int64_t> truncated(const Json& number) {
    // is_number_integer holds for unsigned values too, so those are kept out here and get their
    // own range check below.
    if (number.is_number_integer() && !number.is_number_unsigned()) return number.get<std::int64_t>();
    if (number.is_number_unsigned()) {
        const auto value = number.get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
        return static_cast<std::int64_t>(value);
    }
    // -2^63 itself is refused: it is also the double of numbers just below the range.
    const double value = std::trunc(number.get<double>());
    // NaN fails this test as well, because it is written as a negated "inside the range". Casting
    // a double outside the range would be undefined behaviour.
    if (!(value > -9223372036854775808.0 && value < 9223372036854775808.0)) return std::nullopt;
    return static_cast<std::int64_t>(value);
}

std::optional<std::int64_t> integerOf(const Json* value) {
    if (value == nullptr) return std::nullopt;
    if (value->is_number()) return truncated(*value);
    if (value->is_string()) return parseInteger(value->get_ref<const std::string&>());
    return std::nullopt;
}

} // namespace

// "data[0].items[].id" becomes key data, index 0, key items, wildcard, key id. The dot after a
// bracket finds nothing pending, so no empty key is added.
std::vector<Token> parse(std::string_view path) {
    std::vector<Token> tokens;
    std::string pending;
    const auto flush = [&] {
        if (!pending.empty()) tokens.push_back(Token::makeKey(std::exchange(pending, {})));
    };
    for (std::size_t i = 0; i < path.size(); ++i) {
        const char c = path[i];
        if (c == '.') {
            flush();
        } else if (c == '[') {
            flush();
            const auto close = path.find(']', i + 1);
            // An unclosed bracket ends the parse but keeps the tokens before it: "a[0" gives just
            // the key a.
            if (close == std::string_view::npos) return tokens;
            const auto inside = path.substr(i + 1, close - i - 1);
            if (inside.empty()) {
                tokens.push_back(Token::makeWildcard());
            } else if (const auto index = parseInteger(inside)) {
                // Text that parseInteger rejects adds no token, and the path goes on after the
                // bracket.
                tokens.push_back(Token::makeIndex(*index));
            }
            // Continues from the closing bracket, which the loop's own step then passes.
            i = close;
        } else {
            pending += c;
        }
    }
    flush();
    return tokens;
}

std::vector<const Json*> evaluate(const Json& json, std::string_view path) {
    // Starting from the root means that an empty path reaches the root itself.
    std::vector<const Json*> current{&json};
    for (const auto& token : parse(path)) {
        std::vector<const Json*> next;
        for (const Json* value : current) {
            switch (token.kind) {
                case Token::Kind::key:
                    if (value->is_object()) {
                        if (const auto found = value->find(token.key); found != value->end()) next.push_back(&*found);
                    }
                    break;
                case Token::Kind::index:
                    // The sign is tested before the cast, which would turn a negative index into a
                    // huge one. The bound matters because operator[] on a const array does not
                    // check it.
                    if (value->is_array() && token.index >= 0 &&
                        static_cast<std::uint64_t>(token.index) < value->size()) {
                        next.push_back(&(*value)[static_cast<std::size_t>(token.index)]);
                    }
                    break;
                case Token::Kind::wildcard:
                    if (value->is_array()) {
                        for (const auto& element : *value) next.push_back(&element);
                    }
                    break;
            }
        }
        // A value that does not fit the token drops out without an error, so "[].a" over
        // [{"a":1},{}] yields one value. The walk stops once none are left.
        if (next.empty()) return {};
        current = std::move(next);
    }
    return current;
}

const Json* first(const Json& json, std::string_view path) {
    const auto values = evaluate(json, path);
    return values.empty() ? nullptr : values.front();
}

std::optional<AppID> asAppID(const Json* value) {
    if (const auto id = integerOf(value)) return AppID{*id};
    return std::nullopt;
}

std::optional<std::string> asString(const Json* value) {
    if (value == nullptr) return std::nullopt;
    if (value->is_string()) return value->get<std::string>();
    if (value->is_number()) return value->dump();
    return std::nullopt;
}

std::optional<std::int64_t> asInt(const Json* value) { return integerOf(value); }

std::optional<double> asDouble(const Json* value) {
    if (value == nullptr) return std::nullopt;
    if (value->is_number()) return value->get<double>();
    if (!value->is_string()) return std::nullopt;
    std::string_view text = value->get_ref<const std::string&>();
    // from_chars accepts a leading minus but no plus, so "+1.5" needs its sign removed first.
    if (text.starts_with('+')) text.remove_prefix(1);
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be used up: "4.5 stars" stops after 4.5 and gives none instead of a
    // partial number.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

}
