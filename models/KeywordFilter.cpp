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
    if (first == "\"" && first.size() < query.size() && text::lastGrapheme(query) == "\"") {
        return {false, true, KeywordNormalizer::normalize(query.substr(1, query.size() - 2))};
    }
    return {false, false, text::lowercase(query)};
}

bool test(const Query& query, std::string_view term) {
    if (query.blank) return true;
    const std::string normalized = KeywordNormalizer::normalize(term);
    if (query.exact) return text::canonicallyEqual(normalized, query.needle);
    return text::containsCanonically(normalized, query.needle);
}

} // namespace

std::vector<TrackedKeywordRow> apply(std::string_view query, const std::vector<TrackedKeywordRow>& rows) {
    const Query prepared = prepare(query);
    if (prepared.blank) return rows;
    std::vector<TrackedKeywordRow> matching;
    for (const auto& row : rows) {
        if (test(prepared, row.term)) matching.push_back(row);
    }
    return matching;
}

bool matches(std::string_view term, std::string_view query) { return test(prepare(query), term); }

}
