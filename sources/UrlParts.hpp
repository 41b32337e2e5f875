#pragma once

// Small URL helpers over libcurl's URL parser.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestravo {

struct UrlParts {
    std::string scheme; // lower case
    std::string host; // lower case, without IPv6 brackets
    std::optional<int> port; // explicit, else 443 for https and 80 for http
    std::string path;
};

// Parts of an absolute URL; none when the text is not one.
std::optional<UrlParts> parseUrl(std::string_view url);

// A reference (absolute or relative, as in a Location header) resolved against a URL.
std::optional<std::string> resolveUrl(std::string_view base, std::string_view reference);

// An http or https base address without a trailing "/", ready for a path to be appended;
// none when the text is no such address.
std::optional<std::string> serviceBase(std::string_view base);

bool isLoopbackHost(std::string_view host);

// Percent-encoding of one query value or form field: every byte but letters, digits and
// "-._~!$'()*,;:@/?" is escaped, so "+", "&", "=" and spaces never change meaning.
std::string percentEncodeQueryValue(std::string_view value);
// Percent-decoding of a query value or form field, "+" read as a space.
std::string percentDecode(std::string_view text);
// Percent-encoding of one path segment: only letters, digits and "-._~" stay as they are.
std::string percentEncodePathSegment(std::string_view segment);

using QueryItems = std::vector<std::pair<std::string, std::string>>;
// "name=value&name=value" in the given order.
std::string queryString(const QueryItems& items);

}
