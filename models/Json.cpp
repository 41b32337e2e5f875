#include "models/Json.hpp"

#include <charconv>
#include <cmath>

#include "models/Integer.hpp"

namespace kestravo::json {
namespace {

// The value of a JSON number's text when it is exactly a 64-bit integer, whatever its form
// ("7", "7.0", "0.7e1", "-9223372036854775808.0"); none for a fraction or a value out of range.
std::optional<std::int64_t> exactInteger(std::string_view number) {
    const bool negative = number.starts_with('-');
    if (negative) number.remove_prefix(1);
    const auto e = number.find_first_of("eE");
    long long exponent = 0;
    if (e != std::string_view::npos) {
        auto text = number.substr(e + 1);
        if (text.starts_with('+')) text.remove_prefix(1);
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), exponent);
        // An exponent past the long range reaches far beyond 19 digits either way.
        if (error == std::errc::result_out_of_range) exponent = text.starts_with('-') ? -(1LL << 40) : 1LL << 40;
        number = number.substr(0, e);
    }
    std::string digits;
    const auto dot = number.find('.');
    digits += number.substr(0, dot);
    if (dot != std::string_view::npos) {
        const auto fraction = number.substr(dot + 1);
        digits += fraction;
        exponent -= static_cast<long long>(fraction.size());
    }
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    if (digits.empty()) return 0;
    const auto last = digits.find_last_not_of('0');
    exponent += static_cast<long long>(digits.size() - last - 1);
    digits.erase(last + 1);
    if (exponent < 0 || static_cast<long long>(digits.size()) + exponent > 19) return std::nullopt;
    digits.append(static_cast<std::size_t>(exponent), '0');
    return parseInteger((negative ? "-" : "") + digits);
}

// Builds the tree as nlohmann's own parser does, except that a number written with a fraction
// or an exponent that is exactly a 64-bit integer becomes that integer. Every other number
// with a fraction, an exponent or too many digits stays a double, which toInt64 refuses: a
// rounded double can never pass for an integer (-9223372036854775809 is not INT64_MIN).
class ExactIntegerReader : public nlohmann::detail::json_sax_dom_parser<Json> {
public:
    using json_sax_dom_parser::json_sax_dom_parser;

    bool number_float(Json::number_float_t value, const Json::string_t& text) {
        if (const auto integer = exactInteger(text)) return number_integer(*integer);
        return json_sax_dom_parser::number_float(value, text);
    }
};

} // namespace

Json parse(std::string_view text) {
    // nlohmann's reader takes a NUL byte for the end of the text; it is never valid JSON.
    if (text.find('\0') != std::string_view::npos) throw DecodingError("The data is not valid JSON: a NUL byte");
    try {
        Json result;
        ExactIntegerReader reader(result);
        Json::sax_parse(text, &reader);
        return result;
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
    // parse() keeps every number that is exactly a 64-bit integer as an integer.
    if (value.is_number_float()) throw DecodingError("Number is not a 64-bit integer");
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

Date toDate(const Json& value) {
    if (const auto date = dateFromReferenceSeconds(toDouble(value))) return *date;
    throw DecodingError("Date is outside the years 0001 to 9999");
}

Json number(double value) {
    if (!std::isfinite(value)) throw EncodingError("Unable to encode a non-finite number");
    return value;
}

Json date(Date value) { return number(secondsSinceReferenceDate(value)); }

}
