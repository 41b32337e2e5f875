/*
 * Checks the normal form of search terms and the code that relies on it: the term type, the list
 * parser and the filter. Tables pin single results, and random texts built from awkward pieces
 * test rules that must hold for any input: normalising again changes nothing, the quick length
 * test makes no false claim, and the short path agrees with the full one. The random engines have
 * fixed seeds, so a failing text turns up again on the next run.
 */
#include <gtest/gtest.h>

#include <random>

#include "models/KeywordFilter.hpp"
#include "models/KeywordNormalizer.hpp"
#include "models/NormalizedTerm.hpp"
#include "models/Text.hpp"

using namespace kestravo;

TEST(KeywordNormalizer, Normalizes) {
    struct Row {
        const char* input;
        const char* expected;
    };
    // White space collapses, matching outer quotes and trailing . , ! ? go, and the steps repeat
    // while they still find something: a full stop after a closing quote has to go before the
    // quotes can, and nested pairs go one after the other. Curly quotes must open and close the
    // right way round. Leading punctuation and the ellipsis stay, and a final capital sigma
    // becomes σ, not ς.
    const Row rows[] = {
        {"  Photo   Editor  ", "photo editor"},
        {"photo\teditor", "photo editor"},
        {"photo\neditor", "photo editor"},
        {"photo\u00a0editor\u3000pro", "photo editor pro"},
        {"photo \u0301editor", "photo editor"}, // a blank with a combining mark is still white space
        {"\"word\"", "word"},
        {"'word'", "word"},
        {"\u201cword\u201d", "word"},
        {"\u2018word\u2019", "word"},
        {"\u201cword\u201c", "\u201cword\u201c"},
        {"\u201dword\u201c", "\u201dword\u201c"},
        {"\u00abword\u00bb", "\u00abword\u00bb"},
        {"\u201c\"word\"\u201d", "word"},
        {"\"\"", ""},
        {"\"", "\""},
        {"\"\u0301word\"", "\"\u0301word\""}, // a quote with a combining mark is no quote
        {"\"word\".", "word"},
        {"word ,", "word"},
        {"word!!!", "word"},
        {"?!?!", ""},
        {"!word", "!word"},
        {"a, b", "a, b"},
        {"word\u2026", "word\u2026"},
        {"word!\u0301", "word!\u0301"},
        {"Cafe\u0301", "caf\u00e9"},
        {"\u039f\u0394\u039f\u03a3", "\u03bf\u03b4\u03bf\u03c3"},
        {"\u0130stanbul", "i\u0307stanbul"},
        {"", ""},
        {"   \n", ""},
        {"\xff\xfe", "\ufffd\ufffd"},
    };
    for (const auto& row : rows) EXPECT_EQ(KeywordNormalizer::normalize(row.input), row.expected) << row.input;
    EXPECT_EQ(KeywordNormalizer::normalize("Caf\u00e9"), KeywordNormalizer::normalize("CAFE\u0301"));
}

TEST(KeywordNormalizer, NormalisingTwiceChangesNothing) {
    // A combining mark after white space, and marks that lower-casing leaves out of order.
    EXPECT_EQ(KeywordNormalizer::normalize("\u0001\t\u0301"), "\u0001");
    // Lower-casing U+0130 gives i with U+0307, which then stands before U+0318. Canonical order
    // puts U+0318 first, so the marks must be sorted after the case change or a second pass would
    // alter the text.
    EXPECT_EQ(KeywordNormalizer::normalize("\u0130\u0318"), "i\u0318\u0307");
    // The blank with its mark is trimmed as white space, which leaves ":" at the end, and that
    // must go in the same call.
    EXPECT_EQ(KeywordNormalizer::normalize(": \u033a"), "");

    const std::vector<std::string> pieces{
        "a",      "Z",      "\u00e9", "e",      "\u0130", "\u03a3", "\u1e9e", "1",      " ",
        "\t",     "\n",     "\r\n",   "\u00a0", "\u3000", "\u2028", "\u0001", "\u0301", "\u0307",
        "\u0318", "\u033a", "\u0345", "\u200d", "\"",     "'",      "\u201c", "\u201d", "\u2018",
        "\u2019", ".",      ",",      ";",      ":",      "!",      "?",      "\u2026", "\xff"};
    // The standard fixes this engine's output for a given seed, and taking remainders avoids the
    // library distributions, whose results differ between implementations.
    std::mt19937 random(20240505);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        // Zero to eight pieces, so the empty text is covered too.
        for (auto length = random() % 9; length > 0; --length) text += pieces[random() % pieces.size()];
        const auto once = KeywordNormalizer::normalize(text);
        EXPECT_EQ(KeywordNormalizer::normalize(once), once) << ::testing::PrintToString(text);
    }
}

// A text told surely too long without normalising is too long once normalised; and a long run of
// characters that stay is told so.
TEST(KeywordNormalizer, TellsTextSurelyTooLongWithoutNormalising) {
    const std::vector<std::string> pieces{"a",      "Z",      "\u00e9", "e",      "\u0130", "1",      " ",      "\t",
                                          "\n",     "\u00a0", "\u2028", "\u0001", "\u0301", "\u0318", "\u200d", "\u0903",
                                          "\u0600", "\uac00", "\u1100", "\u1161", "\"",     "'",      "\u201c", "\u201d",
                                          ".",      ",",      "!",      "?",      "\u2026", "\U0001F1E9", "\xff"};
    std::mt19937 random(7);
    int told = 0;
    for (int round = 0; round < 50000; ++round) {
        std::string text;
        for (auto length = random() % 14; length > 0; --length) text += pieces[random() % pieces.size()];
        // Bounds of 0 to 7 against texts of up to 13 pieces make both answers common.
        const std::size_t bound = random() % 8;
        // The promise runs one way only: false means "not sure", so there is nothing to check
        // then.
        if (!KeywordNormalizer::surelyLongerThan(text, bound)) continue;
        ++told;
        EXPECT_GT(text::graphemeCount(KeywordNormalizer::normalize(text)), bound) << ::testing::PrintToString(text);
    }
    // Guards against an empty success: a function that always answered false would skip every
    // check above.
    EXPECT_GT(told, 1000);
    EXPECT_TRUE(KeywordNormalizer::surelyLongerThan(std::string(201, 'x'), 200));
    // Normalising strips the blanks and exclamation marks and leaves exactly 200 characters, so a
    // claim of "longer than 200" would be wrong despite the 304 bytes.
    EXPECT_FALSE(KeywordNormalizer::surelyLongerThan(std::string(200, 'x') + "!!!!" + std::string(100, ' '), 200));
}

// Most text is normal already and is given back without the costly steps; it must come out as
// the full steps make it. A leading space always takes the full steps and is trimmed first.
TEST(KeywordNormalizer, TextAlreadyNormalComesBackAsTheFullStepsMakeIt) {
    const std::vector<std::string> pieces{
        "a",      "z",      "Q",      "1",      " ",      "  ",     "\t",     "-",      "\u00e9",     "\u00c9",
        "\u03c3", "\u03a3", "\u0130", "\u5199", "\u30a2", "\uac00", "\u1100", "\u1161", "\u11a8",     "\u0301",
        "\u0307", "\u0345", "\u200d", "\u0600", "\u0915", "\u094d", "\u00a0", "\u3000", "\U0001F600", "\U0001F1E9",
        "\"",     "'",      "\u201c", "\u201d", ".",      "!",      "\u2026", "\u0001", "\x7f",       "\xff"};
    std::mt19937 random(20250101);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        for (auto length = random() % 7; length > 0; --length) text += pieces[random() % pieces.size()];
        // Both calls must agree, since the added blank changes the path taken but not the result.
        EXPECT_EQ(KeywordNormalizer::normalize(text), KeywordNormalizer::normalize(" " + text))
            << ::testing::PrintToString(text);
    }
}

// Equality follows the normal form, so different spellings of one word compare equal.
TEST(NormalizedTerm, IsTheNormalisedFormOfItsText) {
    EXPECT_EQ(NormalizedTerm("  \"Photo  Editor\"!").text(), "photo editor");
    EXPECT_TRUE(NormalizedTerm("?!").empty());
    EXPECT_EQ(NormalizedTerm("Cafe\u0301"), NormalizedTerm("CAF\u00c9"));
}

// Entries end at commas and line breaks, U+2028 included, but not at semicolons, tabs, bars or the
// full-width comma. Unlike in the CSV parser, a comma carrying a combining mark doesn't split.
// Entries that normalise to the same text are kept once, at their first place, and empty ones are
// dropped.
TEST(KeywordNormalizer, ParsesLists) {
    using List = std::vector<std::string>;
    EXPECT_EQ(KeywordNormalizer::parseList("Foo, bar\nFOO\r\nbaz,,  "), (List{"foo", "bar", "baz"}));
    EXPECT_EQ(KeywordNormalizer::parseList("a;b\tc|d\uff0ce"), (List{"a;b c|d\uff0ce"}));
    EXPECT_EQ(KeywordNormalizer::parseList("a,\u0301b\u2028c"), (List{"a,\u0301b", "c"}));
    EXPECT_EQ(KeywordNormalizer::parseList("\"x\", x., X"), (List{"x"}));
    EXPECT_EQ(KeywordNormalizer::parseList(" , \n"), List{});
}

TEST(KeywordFilter, Matches) {
    struct Row {
        const char* term;
        const char* query;
        bool expected;
    };
    // A query in straight quotes must equal the whole term; any other is looked for inside it,
    // ignoring case. Curly quotes and a single straight quote have no special role and are
    // searched for as text. A blank query matches everything.
    const Row rows[] = {
        {"anything", "", true},
        {"anything", " \t", true},
        {"foo bar", "\"Foo  Bar\"", true},
        {"foo bar", "  \"foo bar\"  ", true},
        {"foo bar baz", "\"foo bar\"", false},
        {"foo  bar", "foo  bar", false}, // the term normalises to one blank, the query keeps two
        {"photo editor", "EDITOR", true},
        {"photo editor", "\u201ceditor\u201d", false},
        {"\u201ceditor\u201d pro", "\u201ceditor\u201d", true},
        {"cafe\u0301 au lait", "CAF\u00c9", true},
        {"x", "\"", false},
        {"\"", "\"", true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(KeywordFilter::matches(row.term, row.query), row.expected) << row.term << " / " << row.query;
}

// The rows come back with the spelling they had: "Photo Booth" matches in spite of its capital and
// isn't rewritten.
TEST(KeywordFilter, KeepsMatchingRowsInOrder) {
    std::vector<TrackedKeywordRow> rows(3);
    rows[0].term = "photo editor";
    rows[1].term = "video";
    rows[2].term = "Photo Booth";
    const auto matching = KeywordFilter::apply("photo", rows);
    ASSERT_EQ(matching.size(), 2u);
    EXPECT_EQ(matching[0].term, "photo editor");
    EXPECT_EQ(matching[1].term, "Photo Booth");
    EXPECT_EQ(KeywordFilter::apply("   ", rows).size(), 3u);
}
