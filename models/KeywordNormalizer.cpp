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

bool isWhiteSpaceCharacter(std::string_view character) {
    return text::isWhiteSpace(text::firstCodePoint(character));
}

std::string_view stripQuotePairs(std::string_view text) {
    while (true) {
        const auto first = text::firstGrapheme(text);
        if (first.size() == text.size()) return text;
        const auto pair = std::find_if(kQuotePairs.begin(), kQuotePairs.end(),
                                       [&](const auto& entry) { return entry.first == first; });
        if (pair == kQuotePairs.end() || text::lastGrapheme(text) != pair->second) return text;
        text = text.substr(first.size(), text.size() - first.size() - pair->second.size());
    }
}

std::string_view stripTrailingPunctuation(std::string_view text) {
    while (!text.empty()) {
        const auto last = text::lastGrapheme(text);
        if (std::find(kTrailingPunctuation.begin(), kTrailingPunctuation.end(), last) == kTrailingPunctuation.end()) break;
        text.remove_suffix(last.size());
    }
    return text;
}

// Joins the pieces between white-space characters with single spaces.
std::string collapseWhiteSpace(std::string_view text) {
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

}  // namespace

std::string normalize(std::string_view input) {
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

std::vector<std::string> parseList(std::string_view text) {
    std::vector<std::string> keywords;
    std::unordered_set<std::string> seen;
    const auto take = [&](std::string_view piece) {
        if (piece.empty()) return;
        auto keyword = normalize(piece);
        if (!keyword.empty() && seen.insert(keyword).second) keywords.push_back(std::move(keyword));
    };
    text::GraphemeCursor cursor(text);
    std::size_t pieceStart = 0;
    for (auto character = cursor.next(); !character.empty(); character = cursor.next()) {
        if (character == "," || text::isLineBreak(text::firstCodePoint(character))) {
            const std::size_t end = cursor.position() - character.size();
            take(text.substr(pieceStart, end - pieceStart));
            pieceStart = cursor.position();
        }
    }
    take(text.substr(pieceStart));
    return keywords;
}

}
