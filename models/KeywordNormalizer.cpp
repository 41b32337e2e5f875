#include "models/KeywordNormalizer.hpp"

#include <algorithm>
#include <array>
#include <unordered_set>
#include <utility>

#include "models/Text.hpp"

namespace kestravo::KeywordNormalizer {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kQuotePairs{{
    {"\"", "\""},
    {"'", "'"},
    {"\u201C", "\u201D"},
    {"\u2018", "\u2019"},
}};

constexpr std::array<std::string_view, 6> kTrailingPunctuation{".", ",", ";", ":", "!", "?"};

bool isAsciiWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool isWhiteSpaceCharacter(std::string_view character) { return text::isWhiteSpace(text::firstCodePoint(character)); }

// Whether the text's first (or last) user-perceived character is exactly `character`. The byte
// test first keeps most texts away from the break iterator.
bool beginsWithCharacter(std::string_view text, std::string_view character) {
    return text.starts_with(character) && text::firstGrapheme(text) == character;
}

bool endsWithCharacter(std::string_view text, std::string_view character) {
    return text.ends_with(character) && text::lastGrapheme(text) == character;
}

std::string_view stripQuotePairs(std::string_view text) {
    while (true) {
        const auto pair = std::find_if(kQuotePairs.begin(), kQuotePairs.end(), [&](const auto& entry) {
            return text.size() > entry.first.size() && beginsWithCharacter(text, entry.first) &&
                   endsWithCharacter(text.substr(entry.first.size()), entry.second);
        });
        if (pair == kQuotePairs.end()) return text;
        text = text.substr(pair->first.size(), text.size() - pair->first.size() - pair->second.size());
    }
}

std::string_view stripTrailingPunctuation(std::string_view text) {
    while (true) {
        const auto mark = std::find_if(kTrailingPunctuation.begin(), kTrailingPunctuation.end(),
                                       [&](std::string_view entry) { return endsWithCharacter(text, entry); });
        if (mark == kTrailingPunctuation.end()) return text;
        text.remove_suffix(mark->size());
    }
}

// Whether collapsing could change the trimmed text: it holds white space other than single ASCII
// spaces, or a space that a mark after it may join.
bool mayCollapse(std::string_view text) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte == ' ') {
            if (at + 1 == text.size() || text[at + 1] == ' ' || !text::isAscii(text[at + 1])) return true;
        } else if (isAsciiWhiteSpace(text[at])) {
            return true;
        } else if (byte == 0xC2 || (byte >= 0xE1 && byte <= 0xE3)) {
            // Only these lead bytes begin white space beyond ASCII (U+0085 to U+3000).
            if (text::isWhiteSpace(text::firstCodePoint(text.substr(at, 3)))) return true;
        }
    }
    return false;
}

// Joins the pieces between white-space characters with single spaces.
std::string collapseWhiteSpace(std::string_view text) {
    if (!mayCollapse(text)) return std::string(text);
    std::string out;
    out.reserve(text.size());
    bool pendingSpace = false;
    text::GraphemeCursor cursor(text);
    for (auto character = cursor.next(); !character.empty(); character = cursor.next()) {
        const bool space = character.size() == 1 ? isAsciiWhiteSpace(character[0]) : isWhiteSpaceCharacter(character);
        if (space) {
            pendingSpace = !out.empty();
            continue;
        }
        if (pendingSpace) out += ' ';
        pendingSpace = false;
        out += character;
    }
    return out;
}

// Text that normalising gives back as it is, told without building anything: lower-case ASCII
// and inert characters, single spaces between them, no opening quote first and no trailing
// punctuation last. Most keywords are such text, so most never reach the costly steps.
bool isSettled(std::string_view text) {
    if (text.empty()) return true;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (!text::isAscii(c)) continue;
        if (c < 0x20 || c == 0x7F || (c >= 'A' && c <= 'Z')) return false;
        if (c == ' ' && (at == 0 || at + 1 == text.size() || text[at - 1] == ' ')) return false;
    }
    const auto opens = [&](const auto& pair) { return text.starts_with(pair.first); };
    const auto ends = [&](std::string_view mark) { return text.ends_with(mark); };
    return std::none_of(kQuotePairs.begin(), kQuotePairs.end(), opens) &&
           std::none_of(kTrailingPunctuation.begin(), kTrailingPunctuation.end(), ends) && text::nonAsciiIsInert(text);
}

std::string normalizeOnce(std::string_view input) {
    const std::string lowered = text::lowercase(text::nfc(input));
    std::string_view current = text::trimWhiteSpace(lowered);
    if (current.empty()) return {};
    while (true) {
        const std::string_view before = current;
        current = stripTrailingPunctuation(text::trimWhiteSpace(stripQuotePairs(current)));
        if (current == before) break;
    }
    return collapseWhiteSpace(current);
}

} // namespace

// One pass can leave text that a second pass changes again: a combining mark after white
// space joins the space once it is collapsed, and lower-casing leaves marks out of canonical
// order. The normalised form is where the passes stop changing the text, so that normalising
// it again gives it back. Each further pass only drops, reorders or replaces characters, so
// they end. In ASCII text, where no mark can join a space, one pass settles it.
std::string normalize(std::string_view input) {
    if (isSettled(input)) return std::string(input);
    std::string current = normalizeOnce(input);
    if (text::isAscii(input)) return current;
    // Settled text is where the passes stop, told without a pass.
    while (!isSettled(current)) {
        std::string next = normalizeOnce(current);
        if (next == current) break;
        current = std::move(next);
    }
    return current;
}

bool surelyLongerThan(std::string_view text, std::size_t characters) {
    if (text.size() <= characters) return false; // every character takes a byte at least
    // Normalising removes only white space (and a mark that white space left alone joins the space
    // that replaces it), quote marks and trailing punctuation; every other character stays.
    const auto mayGo = [](std::string_view character) {
        const auto quote = [&](const auto& pair) { return character == pair.first || character == pair.second; };
        return isWhiteSpaceCharacter(character) || text::extendsCharacter(text::firstCodePoint(character)) ||
               std::any_of(kQuotePairs.begin(), kQuotePairs.end(), quote) ||
               std::find(kTrailingPunctuation.begin(), kTrailingPunctuation.end(), character) !=
                   kTrailingPunctuation.end();
    };
    std::size_t staying = 0;
    text::GraphemeCursor cursor(text);
    for (auto character = cursor.next(); !character.empty(); character = cursor.next()) {
        if (!mayGo(character) && ++staying > characters) return true;
    }
    return false;
}

std::vector<std::string> parseList(std::string_view text) {
    std::vector<std::string> keywords;
    std::unordered_set<std::string> seen;
    const auto isSeparator = [](std::string_view character) {
        return character == "," || text::isLineBreak(text::firstCodePoint(character));
    };
    for (const auto piece : text::splitAtCharacters(text, isSeparator)) {
        auto keyword = normalize(piece);
        if (!keyword.empty() && seen.insert(keyword).second) keywords.push_back(std::move(keyword));
    }
    return keywords;
}

}
