#pragma once

// The search box of the tracked-keyword table: a query in straight double quotes matches one
// keyword exactly, any other query matches as a substring of the normalised term.

#include <string_view>

namespace kestravo::KeywordFilter {

bool matches(std::string_view term, std::string_view query);

}
