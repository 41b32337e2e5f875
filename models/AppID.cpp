/*
 * Reads an app identifier from a JSON number or string.
 */
#include "models/AppID.hpp"

#include "models/Integer.hpp"

namespace kestravo {

AppID AppID::fromJson(const Json& json) {
    try {
        // A number that fails to convert falls through to the common error below.
        if (json.is_number()) return AppID{json::toInt64(json)};
    } catch (const DecodingError&) {}
    if (json.is_string()) {
        if (const auto value = parseInteger(json.get_ref<const std::string&>())) return AppID{*value};
    }
    throw DecodingError("AppID must be an integer or a numeric string");
}

}
