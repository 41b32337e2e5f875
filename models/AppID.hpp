#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "models/Json.hpp"

namespace kestravo {

// An App Store app identifier; negative for temporary research apps.
struct AppID {
    std::int64_t rawValue = 0;

    std::string description() const { return std::to_string(rawValue); }
    Json toJson() const { return rawValue; }
    // A JSON integer, or a string of an optional sign and ASCII digits.
    static AppID fromJson(const Json& json);

    friend bool operator==(AppID, AppID) = default;
};

}

template <> struct std::hash<kestravo::AppID> {
    std::size_t operator()(kestravo::AppID id) const noexcept { return std::hash<std::int64_t>{}(id.rawValue); }
};
