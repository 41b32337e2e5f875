#pragma once

// The search box of the tracked-keyword table: a query in straight double quotes matches one
// keyword exactly, any other query matches as a substring of the normalised term.

#include <string>
#include <string_view>
#include <vector>

#include "models/TrackedKeyword.hpp"

namespace kestravo::KeywordFilter {

// The rows whose term matches, in their given order; every row for a blank query.
std::vector<TrackedKeywordRow> apply(std::string_view query, const std::vector<TrackedKeywordRow>& rows);
// The same rows as positions in `rows`, ascending, without copying them.
std::vector<std::size_t> matchingIndices(std::string_view query, const std::vector<TrackedKeywordRow>& rows);
bool matches(std::string_view term, std::string_view query);
// The form of a term that a query is tested against: worked out once per term, it spares every
// later search of the same rows the normalisation.
std::string searchForm(std::string_view term);
// The positions of the terms, given by their search forms, that match, ascending.
std::vector<std::size_t> matchingForms(std::string_view query, const std::vector<std::string>& forms);

}
