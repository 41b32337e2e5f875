#pragma once

// The one place where the program does Unicode work (over ICU). Text is UTF-8 std::string;
// nothing else lower-cases, compares or counts characters byte-wise.

#include <algorithm>
#include <compare>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestravo::text {

// ASCII bytes never start or continue a multi-byte sequence: an all-ASCII text needs no ICU.
constexpr bool isAscii(char byte) { return static_cast<unsigned char>(byte) < 0x80; }
bool isAscii(std::string_view text);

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
char32_t firstCodePoint(std::string_view text); // 0 for the empty text

// User-perceived characters (extended grapheme clusters), as views into `text`.
std::vector<std::string_view> graphemes(std::string_view text);
std::size_t graphemeCount(std::string_view text);
// Bounded counting, for text from outside that may be huge: no real text takes more than this many
// bytes a character on average, while a million combining marks on one letter would otherwise
// pass as one character.
inline constexpr std::size_t kMostBytesPerCharacter = 64;
// The number of characters of the text when it has at most `most` of them and no more bytes than
// `most` * kMostBytesPerCharacter; none otherwise. Reads no further than that.
std::optional<std::size_t> graphemeCountWithin(std::string_view text, std::size_t most);
// The text's first `most` characters, whole ones only, within `most` * kMostBytesPerCharacter bytes.
std::string_view leadingGraphemes(std::string_view text, std::size_t most);
std::string_view firstGrapheme(std::string_view text); // empty for the empty text
std::string_view lastGrapheme(std::string_view text); // empty for the empty text
// The pieces between the characters for which `isSeparator` holds, empty pieces included.
std::vector<std::string_view> splitAtCharacters(std::string_view text,
                                                const std::function<bool(std::string_view)>& isSeparator);

// Calls `onPiece` with each non-empty piece of `text` between the bytes equal to `separator`,
// in order. For ASCII separators of byte-level formats; it builds nothing.
template <typename OnPiece> void forEachPieceBetween(std::string_view text, char separator, OnPiece&& onPiece) {
    for (std::size_t start = 0; start <= text.size();) {
        const auto end = std::min(text.find(separator, start), text.size());
        if (end > start) onPiece(text.substr(start, end - start));
        start = end + 1;
    }
}

// Walks the user-perceived characters of a text one at a time without building a list.
// Between two ASCII bytes only CR LF stays together, so ASCII runs never reach ICU.
class GraphemeCursor {
public:
    explicit GraphemeCursor(std::string_view text);
    ~GraphemeCursor();
    GraphemeCursor(const GraphemeCursor&) = delete;
    GraphemeCursor& operator=(const GraphemeCursor&) = delete;

    // The next character; empty at the end of the text.
    std::string_view next() {
        const std::size_t at = position_;
        if (at >= text_.size()) return {};
        if (isAscii(text_[at])) {
            if (at + 1 == text_.size()) return advance(1);
            const char following = text_[at + 1];
            if (isAscii(following)) return advance(text_[at] == '\r' && following == '\n' ? 2 : 1);
        }
        return nextFromIcu();
    }
    // The next character without moving past it.
    std::string_view peek() {
        const std::size_t at = position_;
        const auto character = next();
        position_ = at;
        return character;
    }
    std::size_t position() const { return position_; }

private:
    std::string_view advance(std::size_t length) {
        const auto character = text_.substr(position_, length);
        position_ += length;
        return character;
    }
    std::string_view nextFromIcu();
    std::string_view nextFromBreakIterator();

    struct Icu;
    std::string_view text_;
    std::size_t position_ = 0;
    std::unique_ptr<Icu> icu_;
};

// Character classes.
bool isWhiteSpace(char32_t c); // Unicode White_Space
bool isBlank(char32_t c); // U+0009 or general category Zs
bool isSeparatorOrControlSpace(char32_t c); // category Z, U+0009–U+000D, U+0085
bool isAlphabetic(char32_t c); // Unicode Alphabetic
bool isLineBreak(char32_t c); // LF, VT, FF, CR, NEL, LS, PS
bool extendsCharacter(char32_t c); // joins the character before it: a mark, a ZWJ, a spacing mark
// Whether every code point of the text beyond ASCII is a user-perceived character by itself
// beside any other such one or ASCII letter, is no white space, and is left as it is by NFC and
// by lower-casing. Malformed UTF-8 is not.
bool nonAsciiIsInert(std::string_view text);
bool isNumeric(char32_t c); // any Unicode Numeric_Type (digits, fractions, numerals)
bool isUppercase(char32_t c); // Unicode Uppercase
bool isLowercase(char32_t c); // Unicode Lowercase
bool isCased(char32_t c); // Unicode Cased

// Removes code points matching `drop` from both ends.
std::string_view trim(std::string_view text, const std::function<bool(char32_t)>& drop);
std::string_view trimWhiteSpace(std::string_view text);
std::string_view trimBlanks(std::string_view text);

// Byte decoding.
bool isValidUtf8(std::string_view bytes);
std::string latin1ToUtf8(std::string_view bytes);
std::string utf16ToUtf8(std::string_view bytes, bool bigEndian);

}
