/*
 * Builds a word set from line-based text and answers membership queries. Both parse and contains
 * pass words through canonicalLower, so case and composed or decomposed accents make no
 * difference; changing it on one side only would break lookups.
 */
#include "scoring/StopWords.hpp"

#include "models/Text.hpp"
#include "resources/Resources.hpp"

namespace kestravo {
namespace {

std::string canonicalLower(std::string_view word) { return text::nfc(text::lowercase(word)); }

} // namespace

StopWords StopWords::parse(std::string_view bytes) {
    StopWords result;
    if (!text::isValidUtf8(bytes)) return result;
    const std::u32string points = text::codePoints(bytes);
    std::size_t start = 0;
    // The extra pass at i == size closes a last line that has no line break.
    for (std::size_t i = 0; i <= points.size(); ++i) {
        if (i < points.size() && !text::isLineBreak(points[i])) continue;
        const std::string line = text::fromCodePoints(std::u32string_view(points).substr(start, i - start));
        const auto word = text::trimBlanks(line);
        if (!word.empty() && word.front() != '#') result.words_.insert(canonicalLower(word));
        start = i + 1;
    }
    return result;
}

const StopWords& StopWords::shipped() {
    // The static local runs the load once, on first use, even when several threads arrive
    // together.
    static const StopWords words = [] {
        const auto bytes = resources::find("stopwords-en.txt");
        return bytes ? parse(*bytes) : StopWords();
    }();
    return words;
}

bool StopWords::contains(std::string_view word) const { return words_.contains(canonicalLower(word)); }

}
