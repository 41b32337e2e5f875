/*
 * Unicode helpers for UTF-8 text, built on ICU: canonical comparison, case mapping, decoding,
 * cutting into user-perceived characters, trimming and conversion from other encodings. Decoding
 * does not fail on malformed bytes but yields U+FFFD for them. Counting and splitting walk a
 * GraphemeCursor, which settles boundaries from pairs of code points where it can and otherwise
 * borrows a break iterator from a per-thread pool. Functions that return views point into the
 * caller's bytes, which must outlive the result.
 */
#include "models/Text.hpp"

#include <unicode/brkiter.h>
#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>
#include <unicode/utext.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace kestravo::text {

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return isAscii(c); });
}

namespace {

// ICU owns these shared instances, so the reference stays valid and must not be deleted.
const icu::Normalizer2& normalizer(bool composed) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* n =
        composed ? icu::Normalizer2::getNFCInstance(status) : icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status) || n == nullptr) throw std::runtime_error("ICU normalizer unavailable");
    return *n;
}

std::string normalized(std::string_view text, bool composed) {
    // ASCII text is already in both normal forms.
    if (isAscii(text)) return std::string(text);
    UErrorCode status = U_ZERO_ERROR;
    const auto& n = normalizer(composed);
    const icu::StringPiece piece(text.data(), static_cast<int32_t>(text.size()));
    if (isValidUtf8(text)) {
        // On the UTF-8 itself, so that nothing is converted, and text already normal not even copied twice.
        if (n.isNormalizedUTF8(piece, status) && U_SUCCESS(status)) return std::string(text);
        // ICU functions do nothing when handed a failed status, so it must be cleared before the
        // next attempt.
        status = U_ZERO_ERROR;
        std::string out;
        icu::StringByteSink<std::string> sink(&out, static_cast<int32_t>(text.size()));
        n.normalizeUTF8(0, piece, sink, nullptr, status);
        if (U_SUCCESS(status)) return out;
        status = U_ZERO_ERROR;
    }
    // Malformed text takes this path: the conversion to UTF-16 puts U+FFFD in place of bad
    // sequences before normalizing.
    auto source = icu::UnicodeString::fromUTF8(piece);
    auto result = n.normalize(source, status);
    // On failure the caller gets the input bytes unchanged, not an error.
    if (U_FAILURE(status)) return std::string(text);
    std::string out;
    result.toUTF8String(out);
    return out;
}

void appendCodePoint(std::string& out, UChar32 codePoint) {
    char buffer[4];
    int32_t length = 0;
    UBool error = false;
    U8_APPEND(reinterpret_cast<uint8_t*>(buffer), length, 4, codePoint, error);
    // Set for surrogates and for values above 0x10FFFF, which have no UTF-8 form; U+FFFD is
    // written instead.
    if (error) {
        out += "\xEF\xBF\xBD";
    } else {
        out.append(buffer, static_cast<std::size_t>(length));
    }
}

// Full case mapping of a single code point: with nothing around it, no context rule can apply.
// A code point the mapping leaves as it is (`changes` tells) is copied without asking it.
template <typename Mapper>
std::string mapEach(std::string_view text, Mapper mapper, UProperty changes, char (*ascii)(char)) {
    if (isAscii(text)) {
        std::string out(text);
        std::transform(out.begin(), out.end(), out.begin(), ascii);
        return out;
    }
    std::string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t at = 0; at < length;) {
        const int32_t start = at;
        UChar32 decoded;
        U8_NEXT(bytes, at, length, decoded);
        const char32_t c = decoded < 0 ? U'\uFFFD' : static_cast<char32_t>(decoded);
        if (c < 0x80) {
            out += ascii(static_cast<char>(c));
            continue;
        }
        // Malformed input must not take this shortcut, because it would copy the bad bytes; it
        // goes on as U+FFFD instead.
        if (decoded >= 0 && !u_hasBinaryProperty(decoded, changes)) {
            out.append(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(at - start)));
            continue;
        }
        UChar source[2];
        // Counts UTF-16 units, one or two, and hides the outer byte length until the end of this
        // pass.
        int32_t length = 0;
        U16_APPEND_UNSAFE(source, length, c);
        // A mapping can grow: upper-casing "ß" gives the two units of "SS".
        UChar mapped[8];
        UErrorCode status = U_ZERO_ERROR;
        int32_t mappedLength = mapper(mapped, 8, source, length, "", &status);
        if (U_FAILURE(status)) {
            appendCodePoint(out, static_cast<UChar32>(c));
            continue;
        }
        for (int32_t i = 0; i < mappedLength;) {
            UChar32 m;
            U16_NEXT(mapped, i, mappedLength, m);
            appendCodePoint(out, m);
        }
    }
    return out;
}

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
char asciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

} // namespace

std::string nfc(std::string_view text) { return normalized(text, true); }

bool canonicallyEqual(std::string_view a, std::string_view b) {
    if (a == b) return true;
    // Both sides must be ASCII for this answer. One is not enough, since the Kelvin sign U+212A
    // normalizes to a plain "K".
    if (isAscii(a) && isAscii(b)) return false;
    return nfc(a) == nfc(b);
}

std::strong_ordering compareScalars(std::string_view a, std::string_view b) {
    // UTF-8 byte order is code-point order.
    const std::string na = nfc(a), nb = nfc(b);
    // std::string compares its bytes as unsigned, so those from 0x80 up sort after ASCII.
    const int c = na.compare(nb);
    return c < 0 ? std::strong_ordering::less : c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
}

bool containsCanonically(std::string_view haystack, std::string_view needle) {
    if (isAscii(haystack) && isAscii(needle)) return haystack.find(needle) != std::string_view::npos;
    // Decomposed forms let a base letter match under its accent: "é" becomes "e" and U+0301, so a
    // search for "e" finds it. With composed forms it would not.
    return normalized(haystack, false).find(normalized(needle, false)) != std::string::npos;
}

std::string lowercase(std::string_view text) {
    // Each code point is mapped alone, so a capital sigma at the end of a word gives "σ", not the
    // final form "ς".
    return mapEach(text, u_strToLower, UCHAR_CHANGES_WHEN_LOWERCASED, asciiLower);
}
std::string uppercase(std::string_view text) {
    return mapEach(text, u_strToUpper, UCHAR_CHANGES_WHEN_UPPERCASED, asciiUpper);
}

std::u32string codePoints(std::string_view text) {
    std::u32string out;
    // The byte count is an upper bound, as a code point takes at least one byte.
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t i = 0;
    while (i < length) {
        UChar32 c;
        U8_NEXT(s, i, length, c);
        out.push_back(c < 0 ? U'\uFFFD' : static_cast<char32_t>(c));
    }
    return out;
}

std::string fromCodePoint(char32_t codePoint) {
    std::string out;
    appendCodePoint(out, static_cast<UChar32>(codePoint));
    return out;
}

std::string fromCodePoints(std::u32string_view points) {
    std::string out;
    out.reserve(points.size());
    for (char32_t c : points) appendCodePoint(out, static_cast<UChar32>(c));
    return out;
}

char32_t firstCodePoint(std::string_view text) {
    // Zero means empty text, but a text that starts with a NUL gives it too.
    if (text.empty()) return 0;
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    int32_t i = 0;
    UChar32 c;
    U8_NEXT(s, i, static_cast<int32_t>(text.size()), c);
    return c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
}

namespace {

// Character break iterators are costly to create, so each thread keeps the ones it made for
// reuse; a pool rather than a single one lets cursors nest.
class PooledBreakIterator {
public:
    // Takes an iterator from this thread's pool, or creates one when the pool is empty. Holders
    // alive at the same time therefore have different iterators.
    PooledBreakIterator() {
        auto& pool = freeIterators();
        if (!pool.empty()) {
            iterator_ = std::move(pool.back());
            pool.pop_back();
            return;
        }
        UErrorCode status = U_ZERO_ERROR;
        iterator_.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status) || !iterator_) throw std::runtime_error("ICU break iterator unavailable");
    }
    ~PooledBreakIterator() {
        utext_close(&text_);
        // The iterator goes to the pool of the thread that runs this destructor. It is not reset,
        // so its next holder must call over() before moving it.
        freeIterators().push_back(std::move(iterator_));
    }
    PooledBreakIterator(const PooledBreakIterator&) = delete;
    PooledBreakIterator& operator=(const PooledBreakIterator&) = delete;

    // The bytes are referenced, not copied, so they must stay alive while the iterator is in use.
    // Positions it returns are byte offsets into the UTF-8, ready for substr.
    icu::BreakIterator& over(std::string_view text) {
        UErrorCode status = U_ZERO_ERROR;
        utext_openUTF8(&text_, text.data(), static_cast<int64_t>(text.size()), &status);
        iterator_->setText(&text_, status);
        if (U_FAILURE(status)) throw std::runtime_error("ICU break iterator cannot take the text");
        return *iterator_;
    }

private:
    static std::vector<std::unique_ptr<icu::BreakIterator>>& freeIterators() {
        thread_local std::vector<std::unique_ptr<icu::BreakIterator>> pool;
        return pool;
    }

    std::unique_ptr<icu::BreakIterator> iterator_;
    // ICU requires this initial value before the first open, and it makes closing a never-opened
    // UText harmless.
    UText text_ = UTEXT_INITIALIZER;
};

} // namespace

// Created by nextFromBreakIterator on first need, so a cursor whose boundaries the pair rules
// settle never takes an iterator from the pool.
struct GraphemeCursor::Icu {
    PooledBreakIterator pooled;
    icu::BreakIterator* iterator = nullptr;
};

GraphemeCursor::GraphemeCursor(std::string_view text) : text_(text) {}
// Must stay below the definition of Icu, because deleting icu_ needs the complete type.
GraphemeCursor::~GraphemeCursor() = default;

namespace {

enum class Boundary { no, yes, askIcu };

// Whether two code points of these break classes have a character boundary between them, where
// the pair alone tells: controls, Hangul syllables, marks and prepended marks. Emoji joined by a
// ZWJ and regional indicators take the text around them, so the break iterator decides those.
Boundary boundaryBetween(int32_t before, int32_t after) {
    // Has to precede the control rules, which would split CR LF in two.
    if (before == U_GCB_CR && after == U_GCB_LF) return Boundary::no;
    if (before == U_GCB_CONTROL || before == U_GCB_CR || before == U_GCB_LF) return Boundary::yes;
    if (after == U_GCB_CONTROL || after == U_GCB_CR || after == U_GCB_LF) return Boundary::yes;
    // These three rules keep a syllable spelled in jamo together: U+1100, U+1161, U+11A8 (L, V, T)
    // form one character.
    if (before == U_GCB_L && (after == U_GCB_L || after == U_GCB_V || after == U_GCB_LV || after == U_GCB_LVT))
        return Boundary::no;
    if ((before == U_GCB_LV || before == U_GCB_V) && (after == U_GCB_V || after == U_GCB_T)) return Boundary::no;
    if ((before == U_GCB_LVT || before == U_GCB_T) && after == U_GCB_T) return Boundary::no;
    // Comes after the control rules, so a mark that follows a line feed starts a character of its
    // own.
    if (after == U_GCB_EXTEND || after == U_GCB_ZWJ || after == U_GCB_SPACING_MARK) return Boundary::no;
    if (before == U_GCB_PREPEND) return Boundary::no;
    if (before == U_GCB_ZWJ || (before == U_GCB_REGIONAL_INDICATOR && after == U_GCB_REGIONAL_INDICATOR))
        return Boundary::askIcu;
    return Boundary::yes;
}

int32_t breakClass(UChar32 c) {
    // Malformed bytes count as ordinary characters, since a negative value has no properties to
    // look up.
    return c < 0 ? U_GCB_OTHER : u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK);
}

}

// Needs text left at position_, because one code point is read before any check. The loop then
// extends the character while the pair rules find no boundary. For "e", U+0301, "x" the end moves
// from 1 to 3, and the boundary before "x" stops it there.
std::string_view GraphemeCursor::nextFromIcu() {
    // Most characters of most scripts end where the pair rules say, without the break iterator,
    // whose every call costs far more than a property lookup.
    const auto* bytes = reinterpret_cast<const uint8_t*>(text_.data());
    const auto textLength = static_cast<int32_t>(text_.size());
    int32_t end = static_cast<int32_t>(position_);
    UChar32 current;
    U8_NEXT(bytes, end, textLength, current);
    int32_t currentClass = breakClass(current);
    // A virama may join the consonant after it, past marks, by rules of whole conjuncts.
    bool afterVirama = false;
    while (end < textLength) {
        int32_t afterNext = end;
        UChar32 next;
        U8_NEXT(bytes, afterNext, textLength, next);
        const int32_t nextClass = breakClass(next);
        // Combining class 9 marks a virama. Once set, the flag holds for the rest of this
        // character. In U+0915, U+094D, U+0937 the pair rules see a boundary before the last
        // consonant, but the flag hands the decision to ICU.
        afterVirama = afterVirama || (currentClass == U_GCB_EXTEND && u_getCombiningClass(current) == 9);
        const auto boundary = boundaryBetween(currentClass, nextClass);
        // The end reached so far is dropped; the break iterator starts again from position_.
        if (boundary == Boundary::askIcu || (boundary == Boundary::yes && afterVirama)) return nextFromBreakIterator();
        if (boundary == Boundary::yes) break;
        current = next;
        currentClass = nextClass;
        end = afterNext;
    }
    return advance(static_cast<std::size_t>(end) - position_);
}

std::string_view GraphemeCursor::nextFromBreakIterator() {
    if (!icu_) {
        icu_ = std::make_unique<Icu>();
        icu_->iterator = &icu_->pooled.over(text_);
    }
    // Asks from position_ and not from the iterator's own place, because the pair rules move the
    // cursor on without telling the iterator.
    const int32_t end = icu_->iterator->following(static_cast<int32_t>(position_));
    const auto length =
        end == icu::BreakIterator::DONE ? text_.size() - position_ : static_cast<std::size_t>(end) - position_;
    return advance(length);
}

std::vector<std::string_view> graphemes(std::string_view text) {
    std::vector<std::string_view> out;
    GraphemeCursor cursor(text);
    // An empty view from next() marks the end of the text.
    for (auto character = cursor.next(); !character.empty(); character = cursor.next()) out.push_back(character);
    return out;
}

std::size_t graphemeCount(std::string_view text) {
    std::size_t count = 0;
    GraphemeCursor cursor(text);
    while (!cursor.next().empty()) ++count;
    return count;
}

std::optional<std::size_t> graphemeCountWithin(std::string_view text, std::size_t most) {
    // Refuses long text by its size before cutting anything. This also turns away a text of few
    // characters if they carry very many marks.
    if (text.size() > most * kMostBytesPerCharacter) return std::nullopt;
    GraphemeCursor cursor(text);
    std::size_t count = 0;
    while (!cursor.next().empty()) {
        // Stops at the first character over the limit, so the rest is never walked.
        if (++count > most) return std::nullopt;
    }
    return count;
}

std::string_view leadingGraphemes(std::string_view text, std::size_t most) {
    const std::size_t bytes = most * kMostBytesPerCharacter;
    GraphemeCursor cursor(text);
    std::size_t end = 0;
    // The end advances only past a whole character that fits both the count and the byte limit, so
    // the result never cuts one in half.
    for (std::size_t count = 0; count < most && !cursor.next().empty() && cursor.position() <= bytes; ++count)
        end = cursor.position();
    return text.substr(0, end);
}

std::vector<std::string_view> splitAtCharacters(std::string_view text,
                                                const std::function<bool(std::string_view)>& isSeparator) {
    std::vector<std::string_view> pieces;
    GraphemeCursor cursor(text);
    std::size_t pieceStart = 0;
    for (auto character = cursor.next(); !character.empty(); character = cursor.next()) {
        if (!isSeparator(character)) continue;
        // The cursor already stands after the separator, so its size is taken off. In "a,b" the
        // cursor is at 2 after the comma, and 2 - 1 - 0 gives the one-byte piece "a".
        pieces.push_back(text.substr(pieceStart, cursor.position() - character.size() - pieceStart));
        pieceStart = cursor.position();
    }
    // The remainder is added even when empty: "a," gives "a" and "", and an empty text gives one
    // empty piece.
    pieces.push_back(text.substr(pieceStart));
    return pieces;
}

std::string_view firstGrapheme(std::string_view text) { return GraphemeCursor(text).next(); }

std::string_view lastGrapheme(std::string_view text) {
    const std::size_t size = text.size();
    if (size == 0) return {};
    const auto last = static_cast<unsigned char>(text[size - 1]);
    if (last < 0x80) {
        if (size == 1) return text;
        const auto before = static_cast<unsigned char>(text[size - 2]);
        // Between two ASCII bytes CR LF is the only pair that forms one character. After a
        // non-ASCII byte the break iterator must decide, since a prepended mark can join the ASCII
        // one.
        if (before < 0x80) return text.substr(size - (before == '\r' && last == '\n' ? 2 : 1));
    }
    PooledBreakIterator pooled;
    auto& iterator = pooled.over(text);
    const int32_t begin = iterator.preceding(static_cast<int32_t>(size));
    return text.substr(begin == icu::BreakIterator::DONE ? 0 : static_cast<std::size_t>(begin));
}

bool isWhiteSpace(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)); }

// Tab is a control by category, so it has to be named. Line breaks are not blanks here.
bool isBlank(char32_t c) { return c == U'\t' || u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR; }

bool isSeparatorOrControlSpace(char32_t c) {
    // These are controls by category and would be missed by the separator test below.
    if ((c >= 0x09 && c <= 0x0D) || c == 0x85) return true;
    const auto type = u_charType(static_cast<UChar32>(c));
    return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

bool isAlphabetic(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC); }

// Wider than decimal digits: "½" and "²" count too.
bool isNumeric(char32_t c) { return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE; }

bool isUppercase(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_UPPERCASE); }
bool isLowercase(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_LOWERCASE); }
bool isCased(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_CASED); }

bool extendsCharacter(char32_t c) {
    const auto kind = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_GRAPHEME_CLUSTER_BREAK);
    return kind == U_GCB_EXTEND || kind == U_GCB_ZWJ || kind == U_GCB_SPACING_MARK;
}

// Looks at one code point, so the CR and the LF of a pair each count as a break.
bool isLineBreak(char32_t c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }

// True when each non-ASCII code point is left alone by lower-casing and NFC, is not white space
// and does not join its neighbours by break class. "日本" and "é" pass, "É" fails because it has a
// lower-case form, and malformed bytes fail. Text that is pure ASCII or empty passes.
bool nonAsciiIsInert(std::string_view text) {
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c < 0 || u_isUWhiteSpace(c) || u_hasBinaryProperty(c, UCHAR_CHANGES_WHEN_LOWERCASED) ||
            u_getCombiningClass(c) != 0 || u_getIntPropertyValue(c, UCHAR_NFC_QUICK_CHECK) != UNORM_YES) {
            return false;
        }
        // Hangul syllables join only conjoining jamo, which are not inert themselves.
        const auto breakClass = u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK);
        if (breakClass != U_GCB_OTHER && breakClass != U_GCB_LV && breakClass != U_GCB_LVT) return false;
    }
    return true;
}

std::string_view trim(std::string_view text, const std::function<bool(char32_t)>& drop) {
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t begin = 0;
    while (begin < length) {
        int32_t next = begin;
        UChar32 c;
        U8_NEXT(s, next, length, c);
        // A malformed sequence ends the trimming at either end and is kept; the predicate is never
        // asked about it.
        if (c < 0 || !drop(static_cast<char32_t>(c))) break;
        begin = next;
    }
    int32_t end = length;
    // Stops at begin, so a text that is dropped entirely gives an empty view and the backward scan
    // does not re-read what the first loop removed.
    while (end > begin) {
        int32_t previous = end;
        UChar32 c;
        U8_PREV(s, begin, previous, c);
        if (c < 0 || !drop(static_cast<char32_t>(c))) break;
        end = previous;
    }
    return text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

std::string_view trimWhiteSpace(std::string_view text) { return trim(text, isWhiteSpace); }
std::string_view trimBlanks(std::string_view text) { return trim(text, isBlank); }

bool isValidUtf8(std::string_view bytes) {
    const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
    const auto length = static_cast<int32_t>(bytes.size());
    int32_t i = 0;
    while (i < length) {
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        UChar32 c;
        U8_NEXT(s, i, length, c);
        // U8_NEXT also reports overlong forms and encoded surrogates this way, not just truncated
        // sequences.
        if (c < 0) return false;
    }
    return true;
}

std::string latin1ToUtf8(std::string_view bytes) {
    std::string out;
    // Exact size: Latin-1 bytes from 0x80 up take two bytes in UTF-8, the others one.
    out.reserve(bytes.size() + static_cast<std::size_t>(std::count_if(bytes.begin(), bytes.end(), [](char b) {
                                   return !isAscii(b);
                               })));
    // The cast matters where char is signed: 0xE9 would otherwise be negative and come out as
    // U+FFFD, not as "é".
    for (char b : bytes) appendCodePoint(out, static_cast<unsigned char>(b));
    return out;
}

std::string utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    // An odd last byte is ignored.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        // Bytes 00 41 read as big-endian and 41 00 read as little-endian both give 0x0041. A
        // byte-order mark is not removed but converted like any other unit.
        units.push_back(static_cast<char16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a)));
    }
    std::string out;
    // Surrogate pairs are joined into one code point, and an unpaired one becomes U+FFFD.
    icu::UnicodeString(units.data(), static_cast<int32_t>(units.size())).toUTF8String(out);
    return out;
}

}
