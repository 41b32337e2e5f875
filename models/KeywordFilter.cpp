#include "models/KeywordFilter.hpp"

#include "models/KeywordNormalizer.hpp"
#include "models/Text.hpp"

namespace kestravo::KeywordFilter {
namespace {

bool isQuoted(std::string_view query) {
    const auto first = text::firstGrapheme(query);
    return first == "\"" && first.size() < query.size() && text::lastGrapheme(query) == "\"";
}

}  // namespace

bool matches(std::string_view term, std::string_view query) {
    query = text::trimWhiteSpace(query);
    if (query.empty()) return true;
    const std::string normalizedTerm = KeywordNormalizer::normalize(term);
    if (isQuoted(query)) {
        return text::canonicallyEqual(normalizedTerm, KeywordNormalizer::normalize(query.substr(1, query.size() - 2)));
    }
    return text::containsCanonically(normalizedTerm, text::lowercase(query));
}

}
