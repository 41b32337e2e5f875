/*
 * Names the writing script of a term from its first alphabetic code point. The term is decoded,
 * leading digits, punctuation and other non-letters are skipped, and the first letter is looked up
 * in a table of code-point ranges.
 */
#include "models/TermScript.hpp"

#include <array>

#include "models/Text.hpp"

namespace kestravo {
namespace {

// Both ends belong to the range.
struct ScriptRange {
    char32_t first;
    char32_t last;
    TermScript script;
};

// Tested in this order; the first range that holds the letter decides.
constexpr std::array<ScriptRange, 16> kScriptRanges{{
    {0x0041, 0x024F, TermScript::latin},
    {0x1E00, 0x1EFF, TermScript::latin},
    {0x0400, 0x04FF, TermScript::cyrillic},
    {0x0600, 0x06FF, TermScript::arabic},
    {0x0750, 0x077F, TermScript::arabic},
    {0xFB50, 0xFDFF, TermScript::arabic},
    {0xFE70, 0xFEFF, TermScript::arabic},
    {0x0590, 0x05FF, TermScript::hebrew},
    {0x0900, 0x097F, TermScript::devanagari},
    {0x0E00, 0x0E7F, TermScript::thai},
    {0x3040, 0x30FF, TermScript::kana},
    {0x3130, 0x318F, TermScript::hangul},
    {0xAC00, 0xD7AF, TermScript::hangul},
    {0x1100, 0x11FF, TermScript::hangul},
    {0x4E00, 0x9FFF, TermScript::han},
    {0x3400, 0x4DBF, TermScript::han},
}};

} // namespace

std::string_view label(TermScript script) {
    switch (script) {
        case TermScript::latin: return "Latin";
        case TermScript::cyrillic: return "Cyrillic";
        case TermScript::arabic: return "Arabic";
        case TermScript::hebrew: return "Hebrew";
        case TermScript::devanagari: return "Devanagari";
        case TermScript::thai: return "Thai";
        case TermScript::han: return "Chinese (Han)";
        case TermScript::kana: return "Japanese (Kana)";
        case TermScript::hangul: return "Korean (Hangul)";
        case TermScript::other: return "Other";
    }
    return "Other";
}

TermScript termScriptOf(std::string_view term) {
    for (const char32_t c : text::codePoints(term)) {
        // The ranges also span non-letters, such as "[" (0x5B) inside the first one, so this
        // filter has to come before the lookup. In "3д" the digit is skipped and U+0434 gives
        // cyrillic.
        if (!text::isAlphabetic(c)) continue;
        for (const auto& range : kScriptRanges) {
            if (c >= range.first && c <= range.last) return range.script;
        }
        // Later letters are not tried: a term that starts with a Greek letter is other even if
        // Latin follows.
        return TermScript::other;
    }
    return TermScript::other;
}

}
