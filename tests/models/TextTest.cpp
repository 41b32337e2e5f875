/*
 * Checks the UTF-8 text helpers: walking user-perceived characters, mapping case, comparing
 * canonically, trimming and decoding. The character cursor is first held against ICU's break
 * iterator on random text, then against tables written by hand, and the helpers for the first,
 * last and leading characters must agree with the same boundaries. Malformed bytes are part of the
 * contract: the cursor keeps them as characters, while case mapping replaces them with U+FFFD.
 */
#include <gtest/gtest.h>

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>

#include <memory>
#include <random>

#include "models/Text.hpp"

using namespace kestravo;

namespace {

// The characters of the text as ICU's break iterator finds them, for comparison.
std::vector<std::string_view> icuCharacters(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> iterator(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    UText utext = UTEXT_INITIALIZER;
    // Opening the UTF-8 bytes as a UText makes the iterator report byte offsets, so they can cut
    // the text directly. The resulting views point into the caller's text, which must outlive
    // them.
    utext_openUTF8(&utext, text.data(), static_cast<int64_t>(text.size()), &status);
    iterator->setText(&utext, status);
    std::vector<std::string_view> characters;
    for (int32_t start = iterator->first(), end = iterator->next(); end != icu::BreakIterator::DONE;
         start = end, end = iterator->next())
        characters.push_back(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
    utext_close(&utext);
    return characters;
}

}

// The cursor decides most boundaries from pairs of code points without the break iterator; it must
// find the same characters on any text.
TEST(Text, WalksTheCharactersTheBreakIteratorFinds) {
    // The pieces are picked to meet at awkward boundaries: combining marks, joiners, prepended
    // marks, Hangul parts and syllables, flag halves, emoji modifiers, line ends and controls.
    // "\xff" and the cut-off "\xe2\x82" bring in malformed UTF-8.
    const std::vector<std::string> pieces = {
        "a", "Z", " ", "\u00e9", "\u0301", "\u0308", "\u200d", "\u200c", "\u0903", "\u0600", "\u0605",
        "\u1100", "\u1161", "\u11a8", "\uac00", "\uac01", "\u0915", "\u094d", "\u0937", "\U0001F1E9",
        "\U0001F1EA", "\U0001F468", "\U0001F3FD", "\ufe0f", "\u2764", "\r", "\n", "\t", "\x01", "\u0085",
        "\u00ad", "\u2028", "\ufeff", "\xff", "\xe2\x82", "\u0e33", "\u0e40", "\U0001F600", "\u20e3"};
    // A fixed seed draws the same texts on every run, so a failure can be repeated. Lengths run
    // from 0 to 11 pieces, which includes the empty text.
    std::mt19937 random(11);
    for (int run = 0; run < 20000; ++run) {
        std::string text;
        for (auto length = random() % 12; length > 0; --length) text += pieces[random() % pieces.size()];
        std::vector<std::string_view> walked;
        text::GraphemeCursor cursor(text);
        // The cursor signals the end with an empty view; a real character has at least one byte,
        // so the two cannot be confused.
        for (auto character = cursor.next(); !character.empty(); character = cursor.next())
            walked.push_back(character);
        ASSERT_EQ(walked, icuCharacters(text)) << testing::PrintToString(text);
    }
}

TEST(Text, LowercasesEachCodePointWithoutContext) {
    // The last sigma becomes σ and not the word-final ς, because neighbouring letters are not
    // looked at.
    EXPECT_EQ(text::lowercase("ΟΔΟΣ"), "οδοσ");
    // One code point may become two: İ turns into i plus a combining dot above, so the result can
    // differ in length from the input.
    EXPECT_EQ(text::lowercase("İSTANBUL"), "i\u0307stanbul");
    EXPECT_EQ(text::lowercase("Straße"), "straße");
    EXPECT_EQ(text::uppercase("de"), "DE");
    EXPECT_EQ(text::lowercase("\u00c9\u00e9\u0391\u1e9e\xff"), "\u00e9\u00e9\u03b1\u00df\ufffd");
    EXPECT_EQ(text::uppercase("\u00df\u00e9\u03b1"), "SS\u00c9\u0391");
}

TEST(Text, CanonicalEquivalence) {
    EXPECT_TRUE(text::canonicallyEqual("Caf\u00e9", "Cafe\u0301"));
    // The Angstrom sign and Å are canonically equal. The fi ligature below is only a compatibility
    // match for "fi", so it must stay different.
    EXPECT_TRUE(text::canonicallyEqual("\u212b", "\u00c5"));
    EXPECT_FALSE(text::canonicallyEqual("\ufb01", "fi"));
    EXPECT_EQ(text::nfc("Cafe\u0301"), "Caf\u00e9");
    EXPECT_TRUE(text::containsCanonically("the cafe\u0301 bar", "caf\u00e9"));
    // Scalars are compared by value, not alphabetically: B is 0x42 and a is 0x61, so "Beta" comes
    // first.
    EXPECT_EQ(text::compareScalars("Beta", "alpha"), std::strong_ordering::less);
}

TEST(Text, GraphemesAreUserPerceivedCharacters) {
    EXPECT_EQ(text::graphemeCount("e\u0301"), 1u);
    EXPECT_EQ(text::graphemeCount("\r\n"), 1u);
    // Regional indicators join in pairs, so four of them make two flags.
    EXPECT_EQ(text::graphemeCount("\U0001F1E9\U0001F1EA\U0001F1FA\U0001F1F8"), 2u);
    EXPECT_EQ(text::graphemeCount("abc"), 3u);
    EXPECT_EQ(text::graphemeCount("日本語"), 3u);
    EXPECT_EQ(text::graphemeCount("жа\u0301р"), 3u);
    EXPECT_EQ(text::graphemeCount("한국어"), 3u);
    // A joiner sticks to the letter before it but does not pull in the next letter: к, о with the
    // joiner, and d make three.
    EXPECT_EQ(text::graphemeCount("ко\u200dd"), 3u);
    EXPECT_EQ(text::graphemeCount("\U0001F468\u200D\U0001F469x"), 2u);
    EXPECT_EQ(text::leadingGraphemes("e\u0301\U0001F468\u200D\U0001F469\r\nx", 2), "e\u0301\U0001F468\u200D\U0001F469");
    // "\r\n" counts as one character, so three characters take four bytes here.
    EXPECT_EQ(text::leadingGraphemes("ab\r\nx", 3), "ab\r\n");
    EXPECT_EQ(text::leadingGraphemes("abc", 5), "abc");
    EXPECT_EQ(text::leadingGraphemes("abc", 0), "");
    // A letter with a hundred accents is one character of 201 bytes: more than two characters' share.
    std::string heavy = "e";
    for (int i = 0; i < 100; ++i) heavy += "\u0301";
    heavy += "x";
    // The requested count also limits the bytes. A count of 2 leaves no room for the 201-byte
    // first character, which is dropped whole rather than cut; a count of 4 has room for all 202
    // bytes.
    EXPECT_EQ(text::leadingGraphemes(heavy, 2), "");
    EXPECT_EQ(text::leadingGraphemes(heavy, 4), heavy);
    const auto parts = text::graphemes(",\u0301a");
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0], ",\u0301");
}

TEST(Text, WalksGraphemesWithoutAList) {
    using Characters = std::vector<std::string_view>;
    struct Row {
        const char* text;
        Characters expected;
    };
    const Row rows[] = {
        {"", {}},
        {"a\r\nb\r", {"a", "\r\n", "b", "\r"}},
        {"e\u0301,\u0301\"", {"e\u0301", ",\u0301", "\""}},
        {"\U0001F1E9\U0001F1EA!", {"\U0001F1E9\U0001F1EA", "!"}},
        {"x\xff\xfey", {"x", "\xff", "\xfe", "y"}},
        {"\u0600.a", {"\u0600.", "a"}}, // a prepended mark joins what follows
        {"a\U0001F600\u200d\U0001F600", {"a", "\U0001F600\u200d\U0001F600"}},
    };
    for (const auto& row : rows) {
        Characters walked;
        text::GraphemeCursor cursor(row.text);
        for (auto character = cursor.next(); !character.empty(); character = cursor.next()) walked.push_back(character);
        EXPECT_EQ(walked, row.expected) << row.text;
        // The shortcuts for the first and last character must match the two ends of the full walk,
        // and give an empty result for empty text.
        EXPECT_EQ(text::firstGrapheme(row.text), row.expected.empty() ? "" : row.expected.front()) << row.text;
        EXPECT_EQ(text::lastGrapheme(row.text), row.expected.empty() ? "" : row.expected.back()) << row.text;
    }
}

TEST(Text, TrimsByCharacterClass) {
    EXPECT_EQ(text::trimWhiteSpace("\u00a0 x y\u3000\n"), "x y");
    // Blanks here are tabs and spaces but not line ends, so trimming stops at "\n" and the space
    // before it survives.
    EXPECT_EQ(text::trimBlanks("\t x \n"), "x \n");
    EXPECT_EQ(text::trimWhiteSpace("   "), "");
}

TEST(Text, DecodesBytes) {
    EXPECT_TRUE(text::isValidUtf8("caf\xc3\xa9"));
    // A lone 0xe9 opens a UTF-8 sequence that never continues, yet in Latin-1 the same byte is é.
    EXPECT_FALSE(text::isValidUtf8("caf\xe9"));
    EXPECT_EQ(text::latin1ToUtf8("caf\xe9"), "caf\u00e9");
    // The length is given because the data contains zero bytes, at which a plain literal would
    // end. The flag selects big-endian order.
    EXPECT_EQ(text::utf16ToUtf8(std::string("a\0\xe9\0", 4), false), "a\u00e9");
    EXPECT_EQ(text::utf16ToUtf8(std::string("\0a\0\xe9", 4), true), "a\u00e9");
}

TEST(Text, NumberAndCaseProperties) {
    EXPECT_TRUE(text::isNumeric(U'7'));
    EXPECT_TRUE(text::isNumeric(U'\u216B')); // Roman numeral twelve
    EXPECT_TRUE(text::isNumeric(U'\u00BD'));
    EXPECT_FALSE(text::isNumeric(U'x'));
    EXPECT_TRUE(text::isUppercase(U'É'));
    // A title case letter is cased without being uppercase, so isCased cannot be replaced by a
    // test for uppercase or lowercase.
    EXPECT_FALSE(text::isUppercase(U'\u01C5')); // title case ǅ
    EXPECT_TRUE(text::isLowercase(U'ß'));
    EXPECT_TRUE(text::isCased(U'\u01C5'));
    EXPECT_FALSE(text::isCased(U'1'));
    EXPECT_EQ(text::lowercase("ÀB\u0130c"), "àbi\u0307c");
}
