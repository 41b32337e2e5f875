#pragma once

// The one place where the program does Unicode work (over ICU). Text is UTF-8 std::string;
// nothing else lower-cases, compares or counts characters byte-wise.

#include <compare>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kestravo::text {

// Canonical composition (NFC).
std::string nfc(std::string_view text);

// Unicode canonical equivalence: equal NFC forms.
bool canonicallyEqual(std::string_view a, std::string_view b);

// Order of the Unicode scalar values of the NFC forms.
std::strong_ordering compareScalars(std::string_view a, std::string_view b);

// Whether `needle` occurs in `haystack`, canonically equivalent sequences counting as equal.
bool containsCanonically(std::string_view haystack, std::string_view needle);

// Default full case mappings, each code point on its own with no context rules
// ("ΟΔΟΣ" becomes "οδοσ", never a final sigma) and independent of any locale.
std::string lowercase(std::string_view text);
std::string uppercase(std::string_view text);

// Code points. Malformed UTF-8 decodes as U+FFFD.
std::u32string codePoints(std::string_view text);
std::string fromCodePoints(std::u32string_view codePoints);
std::string fromCodePoint(char32_t codePoint);
char32_t firstCodePoint(std::string_view text);  // 0 for the empty text

// User-perceived characters (extended grapheme clusters), as views into `text`.
std::vector<std::string_view> graphemes(std::string_view text);
std::size_t graphemeCount(std::string_view text);

// Character classes.
bool isWhiteSpace(char32_t c);   // Unicode White_Space
bool isBlank(char32_t c);        // U+0009 or general category Zs
bool isSeparatorOrControlSpace(char32_t c);  // category Z, U+0009–U+000D, U+0085
bool isAlphabetic(char32_t c);   // Unicode Alphabetic
bool isLineBreak(char32_t c);    // LF, VT, FF, CR, NEL, LS, PS
bool isNumeric(char32_t c);      // any Unicode Numeric_Type (digits, fractions, numerals)
bool isUppercase(char32_t c);    // Unicode Uppercase
bool isLowercase(char32_t c);    // Unicode Lowercase
bool isCased(char32_t c);        // Unicode Cased

// Removes code points matching `drop` from both ends.
std::string_view trim(std::string_view text, const std::function<bool(char32_t)>& drop);
std::string_view trimWhiteSpace(std::string_view text);
std::string_view trimBlanks(std::string_view text);

// Byte decoding.
bool isValidUtf8(std::string_view bytes);
std::string latin1ToUtf8(std::string_view bytes);
std::string utf16ToUtf8(std::string_view bytes, bool bigEndian);

}
