#pragma once

// New keyword ideas from known terms and app texts, and the words the store matches on its
// own or ignores in metadata.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "scoring/StopWords.hpp"

namespace kestravo {

// The 19 lower-case words the store already matches or ignores; exact membership.
const std::unordered_set<std::string>& ignoredWords();
bool isIgnoredWord(std::string_view word);

namespace KeywordCombinations {
// Two- and three-word phrases of the most common words of the terms that are not terms
// already, pairs first, at most `limit`.
std::vector<std::string> combinations(const std::vector<std::string>& terms, bool includeTriples, std::int64_t limit);
}

namespace KeywordMining {
// A space before every uppercase character that follows a lowercase one.
std::string splitCamelCase(std::string_view text);
// Recurring one- to three-word phrases of a text, best first.
std::vector<std::string> phrases(std::string_view text, std::int64_t limit,
                                 const StopWords& stopWords = StopWords::shipped());
}

}
