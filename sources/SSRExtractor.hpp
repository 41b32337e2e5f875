#pragma once

// The JSON that App Store web pages carry in their "serialized-server-data" script.

#include <string_view>
#include <vector>

#include "models/AppID.hpp"
#include "models/Json.hpp"

namespace kestravo::SSRExtractor {

// The first such script's contents, read as a JSON object or array. Throws SourceError
// (contractChanged, "appstore.ssr").
Json extract(std::string_view html);

// The ranked app identifiers of a search page: the shelves first, then the next page's apps.
std::vector<AppID> searchIds(const Json& json);

}
