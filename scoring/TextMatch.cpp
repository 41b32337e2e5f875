/*
 * Splits text into normalised words and answers matching questions on those word lists. tokens is
 * the common entry: the string overloads call it and pass on to the span versions, which compare
 * words byte for byte and so expect lists made by tokens. The share functions apply these tests to
 * competitor names, and ngrams slides windows over the same words to list candidate phrases.
 */
#include "scoring/TextMatch.hpp"

#include <algorithm>
#include <unordered_set>

#include "models/Text.hpp"

namespace kestravo::TextMatch {
namespace {

// Upper case is not tested because tokens lower-cases its input first.
bool isAsciiWordByte(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// The first code point decides for the whole character, so a combining mark stays with its letter
// instead of splitting the word.
bool isWordCharacter(std::string_view character) {
    const char32_t first = text::firstCodePoint(character);
    return text::isAlphabetic(first) || text::isNumeric(first);
}

} // namespace

std::string joined(std::span<const std::string> words, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) out += separator;
        out += words[i];
    }
    return out;
}

std::vector<std::string> tokens(std::string_view input) {
    std::vector<std::string> words;
    std::string current;
    auto flush = [&] {
        if (!current.empty()) words.push_back(std::move(current));
        // A moved-from string has unspecified content, so it is cleared before the next word
        // starts.
        current.clear();
    };
    const std::string lower = text::nfc(text::lowercase(input));
    // ASCII text skips grapheme segmentation and gives the same words.
    if (text::isAscii(lower)) {
        // Every ASCII character but CR LF stands alone, and neither of those is a word character.
        for (char c : lower) {
            if (isAsciiWordByte(c))
                current += c;
            else
                flush();
        }
    } else {
        text::GraphemeCursor cursor(lower);
        for (auto character = cursor.next(); !character.empty(); character = cursor.next()) {
            if (isWordCharacter(character))
                current += character;
            else
                flush();
        }
    }
    // Text that ends inside a word has no separator to trigger the last flush.
    flush();
    return words;
}

bool isNumberWord(std::string_view word) {
    if (text::isAscii(word))
        return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
    const auto characters = text::graphemes(word);
    return !characters.empty() && std::all_of(characters.begin(), characters.end(), [](std::string_view c) {
        return text::isNumeric(text::firstCodePoint(c));
    });
}

bool isStopword(std::string_view word) { return StopWords::shipped().contains(word); }

// The plural rule adds or drops a single "s" and nothing more: "game" and "games" match each
// other, "box" and "boxes" do not.
bool isWordMatched(std::span<const std::string> words, std::string_view word) {
    auto holds = [&](std::string_view w) { return std::find(words.begin(), words.end(), w) != words.end(); };
    if (holds(word)) return true;
    if (holds(std::string(word) + "s")) return true;
    return word.ends_with('s') && holds(word.substr(0, word.size() - 1));
}

bool coversAllWords(std::span<const std::string> textWords, std::span<const std::string> phraseWords) {
    // all_of is true for an empty range, so without this test an empty phrase would be covered by
    // every text.
    if (phraseWords.empty()) return false;
    return std::all_of(phraseWords.begin(), phraseWords.end(),
                       [&](const std::string& word) { return isWordMatched(textWords, word); });
}

bool coversAllWords(std::string_view text, std::string_view phrase) {
    return coversAllWords(tokens(text), tokens(phrase));
}

// Unlike coversAllWords, this demands the given order and exact forms: "photo editor" is not found
// in "photos editor" or "editor photo".
bool containsExactPhrase(std::span<const std::string> textWords, std::span<const std::string> phraseWords) {
    // std::search reports an empty pattern as found at the start, so an empty phrase is turned
    // away here.
    if (phraseWords.empty() || phraseWords.size() > textWords.size()) return false;
    return std::search(textWords.begin(), textWords.end(), phraseWords.begin(), phraseWords.end()) != textWords.end();
}

bool containsExactPhrase(std::string_view text, std::string_view phrase) {
    return containsExactPhrase(tokens(text), tokens(phrase));
}

// Callers needing both shares can tokenise the names once here and pass the result to the span
// overloads.
std::vector<std::vector<std::string>> nameWords(const std::vector<Competitor>& competitors) {
    std::vector<std::vector<std::string>> names;
    names.reserve(competitors.size());
    for (const auto& c : competitors) names.push_back(tokens(c.name));
    return names;
}

namespace {

template <typename Holds> double shareOfNames(std::span<const std::vector<std::string>> names, Holds holds) {
    // Without competitors the share is 0 rather than 0/0.
    if (names.empty()) return 0;
    const auto count = std::count_if(names.begin(), names.end(), holds);
    return static_cast<double>(count) / static_cast<double>(names.size());
}

} // namespace

double titleCoverageShare(std::span<const std::vector<std::string>> names, std::span<const std::string> termWords) {
    return shareOfNames(names, [&](const auto& name) { return coversAllWords(name, termWords); });
}

double exactPhraseShare(std::span<const std::vector<std::string>> names, std::span<const std::string> termWords) {
    return shareOfNames(names, [&](const auto& name) { return containsExactPhrase(name, termWords); });
}

double titleCoverageShare(const std::vector<Competitor>& competitors, std::string_view term) {
    return titleCoverageShare(nameWords(competitors), tokens(term));
}

double exactPhraseShare(const std::vector<Competitor>& competitors, std::string_view term) {
    return exactPhraseShare(nameWords(competitors), tokens(term));
}

// With "the" as a stop word and edges dropped, "the photo editor" at 1 to 2 words gives "photo",
// "editor" and "photo editor". Stop words inside a longer window are kept.
std::vector<std::string> ngrams(std::string_view text, std::int64_t minimum, std::int64_t maximum,
                                bool dropStopwordEdges, const StopWords& stopWords) {
    const auto words = tokens(text);
    std::vector<std::string> phrases;
    std::unordered_set<std::string> seen;
    const bool dropEdges = dropStopwordEdges && !stopWords.empty();
    const auto count = static_cast<std::int64_t>(words.size());
    // Raising the minimum to 1 rules out empty windows, whose front and back must not be read.
    for (std::int64_t n = std::max<std::int64_t>(minimum, 1); n <= maximum && n <= count; ++n) {
        for (std::int64_t i = 0; i + n <= count; ++i) {
            // The window is a view into words, which must stay unchanged while the loops run.
            const std::span<const std::string> window(words.data() + i, static_cast<std::size_t>(n));
            if (dropEdges && (stopWords.contains(window.front()) || stopWords.contains(window.back()))) continue;
            // Windows made up only of numbers are dropped: "2024" goes, "top 10" stays.
            if (std::all_of(window.begin(), window.end(), [](const std::string& w) { return isNumberWord(w); }))
                continue;
            std::string phrase = joined(window, " ");
            // insert copies the phrase into seen, so moving it afterwards is fine; the vector
            // keeps first-seen order, which the set does not.
            if (seen.insert(phrase).second) phrases.push_back(std::move(phrase));
        }
    }
    return phrases;
}

}
