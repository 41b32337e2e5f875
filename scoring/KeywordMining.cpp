/*
 * Proposes keywords in two independent ways. combinations ranks the words shared by known terms
 * and joins the leading ones into new pairs and triples; phrases counts the short word runs that
 * recur in one text. Both rely on TextMatch for tokens and break ties by scalar order, so equal
 * input gives equal output. splitCamelCase separates run-together names and is not called by
 * either.
 */
#include "scoring/KeywordMining.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "models/Integer.hpp"
#include "models/KeywordNormalizer.hpp"
#include "models/Text.hpp"
#include "scoring/TextMatch.hpp"

namespace kestravo {
namespace {

bool textLess(const std::string& a, const std::string& b) { return text::compareScalars(a, b) < 0; }

std::size_t characterCount(std::string_view word) { return text::graphemeCount(word); }

// Case of one user-perceived character: a single scalar with the property, or one that
// `opposite` mapping leaves unchanged while it is cased.
bool hasCase(std::string_view character, bool (*property)(char32_t), std::string (*same)(std::string_view),
             std::string (*other)(std::string_view)) {
    const auto points = text::codePoints(character);
    const bool single = points.size() == 1;
    if (single && property(points.front())) return true;
    // Characters without case, such as digits, map to themselves both ways and count as neither
    // upper nor lower. An E followed by a combining accent is two scalars, yet it counts as
    // uppercase because uppercasing keeps it and lowercasing changes it.
    const bool cased = (single && text::isCased(points.front())) || other(character) != character;
    return same(character) == character && cased;
}

bool isUppercase(std::string_view c) { return hasCase(c, text::isUppercase, text::uppercase, text::lowercase); }
bool isLowercase(std::string_view c) { return hasCase(c, text::isLowercase, text::lowercase, text::uppercase); }

// Adds a candidate unless the list is full or the phrase is known. The known set starts with the
// normalized terms, so this one check blocks both repeats and existing terms.
void admit(std::vector<std::string>& result, std::unordered_set<std::string>& known, std::string candidate,
           std::size_t limit) {
    if (result.size() >= limit || known.contains(candidate)) return;
    known.insert(candidate);
    result.push_back(std::move(candidate));
}

} // namespace

const std::unordered_set<std::string>& ignoredWords() {
    static const std::unordered_set<std::string> words{"app", "apps", "the",  "a",      "an",  "and",  "or",
                                                       "for", "of",   "to",   "in",     "on",  "with", "by",
                                                       "&",   "free", "best", "iphone", "ipad"};
    return words;
}

bool isIgnoredWord(std::string_view word) { return ignoredWords().contains(std::string(word)); }

namespace KeywordCombinations {

std::vector<std::string> combinations(const std::vector<std::string>& terms, bool includeTriples, std::int64_t limit) {
    std::unordered_map<std::string, std::int64_t> counts;
    for (const auto& term : terms) {
        auto words = TextMatch::tokens(term);
        // Repeats within a term are removed first, so counts holds the number of terms using a
        // word. "photo photo editor" adds one to photo, not two.
        std::sort(words.begin(), words.end());
        words.erase(std::unique(words.begin(), words.end()), words.end());
        for (auto& word : words) {
            if (characterCount(word) > 2 && !isIgnoredWord(word)) ++counts[word];
        }
    }
    std::vector<std::pair<std::string, std::int64_t>> ranked(counts.begin(), counts.end());
    // The hash map has no dependable order, so equal counts need the text comparison to make the
    // cut below repeatable.
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        if (a.second != b.second) return a.second > b.second;
        return textLess(a.first, b.first);
    });
    // Bounds the work: 14 words give at most 14 × 13 = 182 ordered pairs.
    if (ranked.size() > 14) ranked.resize(14);

    std::unordered_set<std::string> known;
    for (const auto& term : terms) known.insert(KeywordNormalizer::normalize(term));
    // A zero or negative limit becomes a cap of 0, which makes admit refuse everything.
    const std::size_t cap = limit > 0 ? static_cast<std::size_t>(limit) : 0;
    std::vector<std::string> result;
    const std::size_t n = ranked.size();
    for (std::size_t a = 0; a < n; ++a) {
        // Word order matters, so "photo editor" and "editor photo" are separate candidates. All
        // pairs led by a more common word come first, and the limit cuts from the rarer end.
        for (std::size_t b = 0; b < n; ++b) {
            if (b != a) admit(result, known, ranked[a].first + " " + ranked[b].first, cap);
        }
    }
    if (!includeTriples) return result;
    // Triples grow much faster than pairs, so only the top six words are used: at most 6 × 5 × 4 =
    // 120.
    const std::size_t m = std::min<std::size_t>(n, 6);
    for (std::size_t a = 0; a < m; ++a) {
        for (std::size_t b = 0; b < m; ++b) {
            for (std::size_t c = 0; c < m; ++c) {
                if (a == b || b == c || a == c) continue;
                admit(result, known, ranked[a].first + " " + ranked[b].first + " " + ranked[c].first, cap);
            }
        }
    }
    return result;
}

} // namespace KeywordCombinations

namespace KeywordMining {

std::string splitCamelCase(std::string_view input) {
    std::string out;
    std::string_view previous;
    for (auto character : text::graphemes(input)) {
        // Splits only where lower meets upper: "PhotoEditor" becomes "Photo Editor", while
        // "PDFReader" stays whole because the F before the R is uppercase.
        if (!previous.empty() && isUppercase(character) && isLowercase(previous)) out += ' ';
        out += character;
        previous = character;
    }
    return out;
}

std::vector<std::string> phrases(std::string_view input, std::int64_t limit, const StopWords& stopWords) {
    const auto words = TextMatch::tokens(input);
    if (words.size() < 4) return {};
    // Rejects numbers and words of one or two characters, wherever they stand in a phrase.
    auto usable = [&](const std::string& word) { return !parseInteger(word) && characterCount(word) > 2; };

    std::map<std::string, std::int64_t> occurrences;
    // Slides windows of one, two and three words over the text. Windows overlap, so a word also
    // counts on its own when it is part of a longer phrase.
    for (std::size_t k = 1; k <= 3; ++k) {
        for (std::size_t j = 0; j + k <= words.size(); ++j) {
            const auto first = words.begin() + static_cast<std::ptrdiff_t>(j);
            const auto last = first + static_cast<std::ptrdiff_t>(k);
            // Stop words are barred only at the ends; one may stand in the middle of a three-word
            // phrase if it passes usable.
            if (stopWords.contains(*first) || stopWords.contains(*(last - 1))) continue;
            if (!std::all_of(first, last, usable)) continue;
            ++occurrences[TextMatch::joined(std::span(first, last), " ")];
        }
    }
    struct Scored {
        std::string phrase;
        double score;
    };
    std::vector<Scored> scored;
    for (auto& [phrase, count] : occurrences) {
        if (count < 2) continue;
        const auto wordCount = static_cast<double>(std::count(phrase.begin(), phrase.end(), ' ') + 1);
        // The power favours longer phrases, which recur less often. A pair seen three times scores
        // 3 × 2^1.5 ≈ 8.5 and beats a single word seen eight times, which scores 8.
        scored.push_back({phrase, static_cast<double>(count) * std::pow(wordCount, 1.5)});
    }
    std::sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) {
        if (a.score != b.score) return a.score > b.score;
        return textLess(a.phrase, b.phrase);
    });
    std::vector<std::string> result;
    for (auto& entry : scored) {
        // Signed comparison, so a zero or negative limit returns nothing.
        if (static_cast<std::int64_t>(result.size()) >= limit) break;
        result.push_back(std::move(entry.phrase));
    }
    return result;
}

} // namespace KeywordMining
} // namespace kestravo
