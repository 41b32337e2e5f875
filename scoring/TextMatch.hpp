#pragma once

// The one tokeniser and word-match rule of the scoring models. Words are the lower-cased
// maximal runs of letters and numbers (user-perceived characters), in canonical composition,
// so canonically equivalent words compare equal as plain strings.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "models/RankedSearch.hpp"
#include "scoring/StopWords.hpp"

namespace kestravo::TextMatch {

std::vector<std::string> tokens(std::string_view text);

std::string joined(std::span<const std::string> words, std::string_view separator);

// Every character of the word is a number.
bool isNumberWord(std::string_view word);

bool isStopword(std::string_view word);

// `word` is in `words`, or its "s" plural is, or it ends in "s" and its stem is.
bool isWordMatched(std::span<const std::string> words, std::string_view word);

// The phrase has a word and each of its words is matched among the text's words.
bool coversAllWords(std::string_view text, std::string_view phrase);
bool coversAllWords(std::span<const std::string> textWords, std::span<const std::string> phraseWords);

// The phrase's words occur as one contiguous run of the text's words, exactly.
bool containsExactPhrase(std::string_view text, std::string_view phrase);
bool containsExactPhrase(std::span<const std::string> textWords, std::span<const std::string> phraseWords);

// The words of every competitor's name, in order.
std::vector<std::vector<std::string>> nameWords(const std::vector<Competitor>& competitors);

// Share of the competitors whose name covers every word of the term (plurals alike).
double titleCoverageShare(const std::vector<Competitor>& competitors, std::string_view term);
double titleCoverageShare(std::span<const std::vector<std::string>> names, std::span<const std::string> termWords);
// Share of the competitors whose name holds the term's words as one run.
double exactPhraseShare(const std::vector<Competitor>& competitors, std::string_view term);
double exactPhraseShare(std::span<const std::vector<std::string>> names, std::span<const std::string> termWords);

// Word windows of minimum ... maximum words, shortest first, each phrase once.
std::vector<std::string> ngrams(std::string_view text, std::int64_t minimum, std::int64_t maximum,
                                bool dropStopwordEdges, const StopWords& stopWords = StopWords::shipped());

}
