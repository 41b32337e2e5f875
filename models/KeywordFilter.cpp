/*
 * Tests keyword terms against a search query. prepare sorts the query once into blank, exact or
 * substring, and testForm then decides for one normalised form. Calls that hold raw terms go
 * through test, which normalises each term anew; matchingForms compares its forms as they stand,
 * so they must come from searchForm.
 */
#include "models/KeywordFilter.hpp"

#include <string>

#include "models/KeywordNormalizer.hpp"
#include "models/Text.hpp"

namespace kestravo::KeywordFilter {
namespace {

// A query worked out once, then tested against many terms.
struct Query {
    bool blank = false;
    bool exact = false;
    std::string needle; // the normalised inner text when exact, else the lower-cased query
};

Query prepare(std::string_view query) {
    query = text::trimWhiteSpace(query);
    if (query.empty()) return {true, false, {}};
    const auto first = text::firstGrapheme(query);
    // The size test keeps a lone quote from counting as both opening and closing; it is searched
    // for as a substring. "Photo Editor" in quotes becomes an exact query for the normalised inner
    // text.
    if (first == "\"" && first.size() < query.size() && text::lastGrapheme(query) == "\"") {
        return {false, true, KeywordNormalizer::normalize(query.substr(1, query.size() - 2))};
    }
    return {false, false, text::lowercase(query)};
}

bool testForm(const Query& query, std::string_view form) {
    if (query.blank) return true;
    if (query.exact) return text::canonicallyEqual(form, query.needle);
    return text::containsCanonically(form, query.needle);
}

bool test(const Query& query, std::string_view term) {
    // A blank query is answered first, which spares the normalisation.
    return query.blank || testForm(query, KeywordNormalizer::normalize(term));
}

} // namespace

std::vector<TrackedKeywordRow> apply(std::string_view query, const std::vector<TrackedKeywordRow>& rows) {
    // A blank query copies all rows directly instead of collecting every index first.
    if (prepare(query).blank) return rows;
    std::vector<TrackedKeywordRow> matching;
    for (const std::size_t index : matchingIndices(query, rows)) matching.push_back(rows[index]);
    return matching;
}

std::vector<std::size_t> matchingIndices(std::string_view query, const std::vector<TrackedKeywordRow>& rows) {
    const Query prepared = prepare(query);
    std::vector<std::size_t> matching;
    matching.reserve(rows.size());
    for (std::size_t index = 0; index < rows.size(); ++index) {
        if (test(prepared, rows[index].term)) matching.push_back(index);
    }
    return matching;
}

// The term comes first here but second in test. Both are string views, so swapped arguments would
// still compile.
bool matches(std::string_view term, std::string_view query) { return test(prepare(query), term); }

std::string searchForm(std::string_view term) { return KeywordNormalizer::normalize(term); }

// The results are positions in `forms`; a caller that applies them to rows must keep both lists in
// the same order and renew a form when its term changes.
std::vector<std::size_t> matchingForms(std::string_view query, const std::vector<std::string>& forms) {
    const Query prepared = prepare(query);
    std::vector<std::size_t> matching;
    matching.reserve(forms.size());
    for (std::size_t index = 0; index < forms.size(); ++index) {
        if (testForm(prepared, forms[index])) matching.push_back(index);
    }
    return matching;
}

}
