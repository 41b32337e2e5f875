#pragma once

// Reads an app out of what a user pasted or typed: an App Store web link, an "id…" reference
// or a bare number.

#include <optional>
#include <string>
#include <string_view>

#include "models/AppID.hpp"

namespace kestravo::AppReferenceParser {

struct Reference {
    AppID appId;
    std::optional<std::string> country; // two letters, lower-cased, from a link's storefront

    friend bool operator==(const Reference&, const Reference&) = default;
};

// None for every text that names no app.
std::optional<Reference> parse(std::string_view text);

}
