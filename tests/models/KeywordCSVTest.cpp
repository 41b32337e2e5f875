/*
 * Checks how keyword lists are written as CSV, read back and loaded from disk. Small helpers build
 * rows, oversized cells and temporary files; most tests then walk a table of cases and name the
 * failing one. Export tests compare whole lines, while parse tests compare the kept keywords and
 * the counters that say what was skipped, shortened or left out. Two round trips feed an export
 * back to the parser, so the quoting and guarding on one side must match the undoing on the other.
 * The last tests cover reading a file's bytes under a size limit and decoding them to UTF-8.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>

#include "models/KeywordCSV.hpp"

using namespace kestravo;
using std::nullopt;

namespace kestravo {
// GoogleTest finds this printer by argument-dependent lookup, so it has to sit in the namespace of
// CSVKeyword. An absent store or note prints as "-", which in a failure message looks the same as
// a real "-".
void PrintTo(const CSVKeyword& keyword, std::ostream* out) {
    *out << "{" << keyword.term.text() << " | " << keyword.store.value_or("-") << " | " << keyword.notes.value_or("-")
         << " |";
    for (const auto& tag : keyword.tags) *out << " " << tag;
    *out << "}";
}
}

namespace {

// Twelve columns, so an expected data line needs eleven delimiting commas. An export without
// markets is exactly this line, CR LF included.
const std::string kHeaderLine =
    "Keyword,Store,Platform,Popularity,Difficulty,Position,Change 7d,Apps,Opportunity,Tags,Notes,Last Update\r\n";

// All other fields keep their defaults, and the export tests expect those as empty cells.
TrackedKeywordRow rowWithTerm(std::string term) {
    TrackedKeywordRow row;
    row.term = std::move(term);
    return row;
}

// A file in the test's temporary folder holding `bytes`, removed at the end of the test.
struct TempFile {
    std::filesystem::path path;
    // Two files alive at once need different names, since the name alone tells their paths apart.
    TempFile(const std::string& name, const std::string& bytes)
        : path(std::filesystem::path(testing::TempDir()) / ("KeywordCSVTest-" + name)) {
        // Binary mode keeps line breaks and zero bytes as given. The unnamed stream is destroyed
        // at the end of this statement, which flushes and closes the file before a test reads it.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // A TempFile created inside a call's arguments lives until the whole expression ends, so the
    // file is still there while the call reads it.
    ~TempFile() { std::filesystem::remove(path); }
};

// A file's text, with how many keywords it gives and how many rows it skips as too long.
struct LengthCase {
    const char* name;
    std::string text;
    std::size_t keywords;
    std::size_t tooLong;
};

// Parses without a limit on kept keywords, so the total count has to equal the number kept.
void expectKeptAndSkipped(const std::vector<LengthCase>& cases) {
    for (const auto& test : cases) {
        const auto parsed = KeywordCSV::parse(test.text);
        EXPECT_EQ(parsed.keywords.size(), test.keywords) << test.name;
        EXPECT_EQ(parsed.count, test.keywords) << test.name;
        EXPECT_EQ(parsed.tooLong, test.tooLong) << test.name;
    }
}

// Repeats bytes, not characters, so a piece may be a multi-byte letter or a joined emoji.
std::string repeated(std::string_view piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

// Turns the expected exception into a value that can be compared. If the read succeeds, the
// recorded failure is what fails the test: the returned value is only a filler and equals what
// some callers expect.
KeywordCSV::ImportError importError(const std::filesystem::path& path, std::int64_t limit) {
    try {
        KeywordCSV::readImportFile(path, limit);
    } catch (const KeywordCSV::ImportError& error) {
        return error;
    }
    ADD_FAILURE() << path << " was read";
    return KeywordCSV::ImportError::unreadable();
}

} // namespace

// The market key splits at "~" into store and platform. Tags keep their order, the term gets a
// guard apostrophe because it starts with "=", and the number -3 gets none although it starts with
// "-".
TEST(KeywordCSV, ExportsRows) {
    auto row = rowWithTerm("=sum");
    row.tags = {"b", "a"};
    row.notes = "x,\"y\"";
    row.change7d = -3;
    // The seconds part is 7.999999, and the expected 05:06:07Z shows that fractions are cut off,
    // not rounded up to 08.
    row.lastUpdate = Date(std::chrono::sys_days(std::chrono::year(2025) / 3 / 4)) + std::chrono::hours(5) +
                     std::chrono::minutes(6) + std::chrono::microseconds(7'999'999);
    row.popularity = 41;
    // Set to show that it reaches no column of the expected line.
    row.keywordId = 9;
    EXPECT_EQ(KeywordCSV::exportRows({{"us~ipad", {row}}}),
              kHeaderLine + "'=sum,US,iPad,41,,,-3,,,b; a,\"x,\"\"y\"\"\",2025-03-04T05:06:07Z\r\n");
    EXPECT_EQ(KeywordCSV::exportRows({}), kHeaderLine);
}

// Text cells starting with =, +, -, @, a tab or a carriage return get one apostrophe in front,
// even when a combining mark follows the character. Without "~" in the key the platform is iPhone.
// A cell holding a delimiter, quote or line break is quoted as well, so the note "\r" becomes an
// apostrophe and the break inside quotes.
TEST(KeywordCSV, ExportsMarketsAndGuardsTextCells) {
    struct Row {
        const char* key;
        const char* term;
        const char* notes;
        // Holds the data line alone; the loop adds the header and the closing CR LF.
        const char* expectedLine;
    };
    const Row rows[] = {
        {"de~mac", "a", "", "a,DE,Mac,,,,,,,,,"},
        {"gb", "+1", "\tnote", "'+1,GB,iPhone,,,,,,,,'\tnote,"},
        {"us", "-x", "line\nbreak", "'-x,US,iPhone,,,,,,,,\"line\nbreak\","},
        {"us", "@x", "cr\rlf\r\n", "'@x,US,iPhone,,,,,,,,\"cr\rlf\r\n\","},
        {"us", "=\u0301x", "\r", "'=\u0301x,US,iPhone,,,,,,,,\"'\r\","},
        {"=cmd~ipad", "a", "", "a,'=CMD,iPad,,,,,,,,,"},
        // A note the user began with apostrophes before a formula character keeps them all.
        {"us", "a", "'=x", "a,US,iPhone,,,,,,,,''=x,"},
        {"us", "a", "''@x", "a,US,iPhone,,,,,,,,'''@x,"},
        {"us", "a", "'abc", "a,US,iPhone,,,,,,,,'abc,"},
        // Quoted for the comma, though the quote then joins the mark into one character on screen.
        {"us", "a", "\u0301b, c\u0600", "a,US,iPhone,,,,,,,,\"\u0301b, c\u0600\","},
    };
    for (const auto& row : rows) {
        auto tracked = rowWithTerm(row.term);
        // An empty string in the table stands for a row without notes, so the optional stays
        // unset.
        if (*row.notes) tracked.notes = row.notes;
        EXPECT_EQ(KeywordCSV::exportRows({{row.key, {tracked}}}), kHeaderLine + row.expectedLine + "\r\n") << row.term;
    }
}

// The delimiter comes from the first line that isn't empty, and the more frequent candidate wins:
// "a;b,c;d" has two semicolons against one comma, so "e;f" below it gives "e". That line is a
// header only if a field is a known column name; otherwise it is data and just the first field is
// used. Keywords are duplicates when the normalised term and the lower-case store both match, so
// "Foo,us" and "foo.,US" are one, while "foo" without a store is another.
TEST(KeywordCSV, Parses) {
    struct Row {
        const char* name;
        std::string text;
        std::vector<CSVKeyword> expected;
    };
    // Removing the guard mirrors the export: one apostrophe goes when the run of apostrophes ends
    // at a formula character. So ''=n becomes '=n, while 'n and a lone ' stay as they are.
    const Row rows[] = {
        {"plain list", "Foo\n\n  \nbar\n", {{"foo", nullopt, nullopt, {}}, {"bar", nullopt, nullopt, {}}}},
        {"alias first line is a header", "keyword\nfoo\n", {{"foo", nullopt, nullopt, {}}}},
        {"only the first field without a header", "red car, blue car\n", {{"red car", nullopt, nullopt, {}}}},
        {"header of any case", " Search Term ;COUNTRY\nfoo;US\n", {{"foo", "us", nullopt, {}}}},
        {"no alias: the first row is data", "a,b\nc,d\n", {{"a", nullopt, nullopt, {}}, {"c", nullopt, nullopt, {}}}},
        {"duplicates per storefront",
         "term,store\nFoo,us\nfoo.,US\nfoo,de\nfoo,\nfoo,",
         {{"foo", "us", nullopt, {}}, {"foo", "de", nullopt, {}}, {"foo", nullopt, nullopt, {}}}},
        {"semicolons win over a comma", "term;tags\nfoo;a,b\n", {{"foo", nullopt, nullopt, {"a,b"}}}},
        {"a comma wins a tie", "a;b,c\nd;e,f\n", {{"a;b", nullopt, nullopt, {}}, {"d;e", nullopt, nullopt, {}}}},
        {"tab alone", "term\tnotes\nfoo\t n \n", {{"foo", nullopt, "n", {}}}},
        {"tags", "term,tags\nfoo,\" a; b|c;;\"\n", {{"foo", nullopt, nullopt, {"a", "b", "c"}}}},
        {"tags keep case and repeats", "term,tags\nfoo,B;a;B\n", {{"foo", nullopt, nullopt, {"B", "a", "B"}}}},
        {"a lone apostrophe stays", "term,notes,tags\n',',''\n", {{"'", nullopt, "'", {"''"}}}},
        {"guard apostrophes go", "term,notes,tags\n'=sum,'+n,'@t\n", {{"=sum", nullopt, "+n", {"@t"}}}},
        {"one guard apostrophe goes", "term,notes,tags\nfoo,''=n,'''-t\n", {{"foo", nullopt, "'=n", {"''-t"}}}},
        {"an apostrophe before a letter stays", "term,notes\nfoo,'n\n", {{"foo", nullopt, "'n", {}}}},
        {"quoted line breaks stay", "term,notes\nfoo,\"a\r\nb\"\n", {{"foo", nullopt, "a\r\nb", {}}}},
        {"doubled quotes", "term,notes\nfoo,\"say \"\"hi\"\"\"\n", {{"foo", nullopt, "say \"hi\"", {}}}},
        {"text after a closing quote joins", "term,notes\nfoo,\"a\"b\"c\"\n", {{"foo", nullopt, "abc", {}}}},
        {"an unclosed quote swallows the rest", "term,notes\nfoo,\"a\nbar,b\n", {{"foo", nullopt, "a\nbar,b", {}}}},
        {"a quote ends the text", "term,notes\nfoo,\"a\"", {{"foo", nullopt, "a", {}}}},
        {"blank notes are absent", "term,notes\nfoo, \n", {{"foo", nullopt, nullopt, {}}}},
        {"rows without the term field", "notes,term\nx\n,bar\n", {{"bar", nullopt, nullopt, {}}}},
        {"empty terms", "term\n\"\"\n?!\nok\n", {{"ok", nullopt, nullopt, {}}}},
        {"a term that normalises away in two passes", "term\n: \u033a\nok\n", {{"ok", nullopt, nullopt, {}}}},
        {"byte-order mark", "\uFEFFkeyword\nfoo\n", {{"foo", nullopt, nullopt, {}}}},
        // Quotes and delimiters stand at their own code points, whatever a mark joins them to.
        {"a comma before a combining mark", "a,\u0301b\n", {{"a", nullopt, nullopt, {}}}},
        {"a quote before a combining mark", "\"\u0301a,b\"\n", {{"\u0301a,b", nullopt, nullopt, {}}}},
        {"a comma after a prepended mark", "a\u0600,b\n", {{"a\u0600", nullopt, nullopt, {}}}},
        {"a tag separator before a joiner", "term,tags\nfoo,a;\u200db\n", {{"foo", nullopt, nullopt, {"a", "\u200db"}}}},
        {"CR LF ends one row; other breaks are text",
         "a\r\nb\rc\u2028d\n",
         {{"a", nullopt, nullopt, {}}, {"b", nullopt, nullopt, {}}, {"c d", nullopt, nullopt, {}}}},
        {"delimiter from the first non-empty line",
         "\n\na;b,c;d\ne;f\n",
         {{"a", nullopt, nullopt, {}}, {"e", nullopt, nullopt, {}}}},
        {"nothing", "", {}},
        {"only blanks", " \t\n,,\n", {}},
        {"invalid bytes", "\xff\xfe\n", {{"\ufffd\ufffd", nullopt, nullopt, {}}}},
    };
    for (const auto& row : rows) EXPECT_EQ(KeywordCSV::parse(row.text).keywords, row.expected) << row.name;
}

// The cap counts user-perceived characters of the normalised term; a huge cell is never read.
TEST(KeywordCSV, SkipsAndCountsTermsTooLongToBeKeywords) {
    // The count is taken after normalising, so outer blanks and collapsed inner ones cost nothing,
    // and neither does the byte length: 170 family emoji take 170 × 25 = 4,250 bytes but count as
    // 170 characters. Rows that are merely blank count neither as keywords nor as too long.
    const std::size_t cap = NormalizedTerm::kMaxCharacters;
    expectKeptAndSkipped({
        {"at the cap", repeated("a", cap) + "\n", 1, 0},
        {"one past the cap", repeated("a", cap + 1) + "\n", 0, 1},
        {"accented letters at the cap", repeated("\u00e9", cap) + "\n", 1, 0},
        {"decomposed letters at the cap count once each", repeated("e\u0301", cap) + "\n", 1, 0},
        {"blanks around a term at the cap", "  " + repeated("a", cap) + "\t\n", 1, 0},
        {"inner white space collapses first", "a" + repeated(" ", 3 * cap) + "b\n", 1, 0},
        {"however much of it there is", "a" + repeated(" ", 4100) + "b\n", 1, 0},
        {"emoji sequences count once each",
         repeated("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466", 170) + "\n", 1, 0},
        {"each long row counts", "ok\n" + repeated("b", cap + 1) + "\n" + repeated("c", 5000) + ",us\n", 1, 2},
        {"a header row's term column", "Notes,Keyword\nfine," + repeated("d", cap + 1) + "\n", 0, 1},
        {"a long cell of blanks is a blank row", repeated(" ", 10000) + "\n", 0, 0},
        {"a long cell the parser does not read", "term,platform\nshort," + repeated("n", 100000) + "\n", 1, 0},
        {"a file of delimiters", repeated(",", 100000), 0, 0},
        {"undecodable bytes as one line", repeated("\u00ff", 100000), 0, 1},
    });
}

// `count` distinct tags of `characters` characters each, joined with semicolons.
std::string tagsCell(std::size_t count, std::size_t characters, std::size_t first = 0) {
    // Numbering starts at `first`, so calls with separate ranges give separate tags.
    std::string cell;
    for (std::size_t i = first; i < first + count; ++i) {
        std::string tag = "t" + std::to_string(i);
        // Only pads, never cuts: with a width of 3, t7 becomes t7x but t100 keeps its four
        // characters. Cutting would make t100 and t10 the same tag.
        tag.resize(std::max(characters, tag.size()), 'x');
        cell += (cell.empty() ? "" : ";") + tag;
    }
    return cell;
}

// Splits the very text that tagsCell makes, so the expected tags can't drift from those put in the
// file.
std::vector<std::string> tagList(std::size_t count, std::size_t characters, std::size_t first = 0) {
    const auto cell = tagsCell(count, characters, first);
    std::vector<std::string> tags;
    for (std::size_t start = 0; start < cell.size();) {
        // For the last tag find returns npos, and the minimum turns that into the end of the cell.
        const auto end = std::min(cell.find(';', start), cell.size());
        tags.push_back(cell.substr(start, end - start));
        // Steps over the separator. After the last tag this lands one past the size and ends the
        // loop.
        start = end + 1;
    }
    return tags;
}

// No real library comes near these bounds. A keyword whose store, notes or tags pass one is kept
// with what fits (no store; the note's first characters; its first tags, whole) and counted.
TEST(KeywordCSV, KeepsKeywordsWhoseOtherCellsAreTooLongWithWhatFits) {
    constexpr std::size_t notesCap = KeywordCSV::maxNotesCharacters;
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466";
    struct Case {
        const char* name;
        std::string store, notes, tags;
        CSVKeyword expected;
        // Counts keywords, not cells, so it is 0 or 1 here: a keyword whose store and notes are
        // both too long still counts once.
        std::size_t shortened;
    };
    // A hundred tags of 100 characters, 10,000 in all, fit, but of three tags of 4,000 the third
    // is dropped whole. Cut notes are trimmed afterwards: the bound less one of "n" followed by "
    // tail" is cut just after the blank, which then goes too. The note of one letter with a
    // million marks is a single character, yet it is dropped and counted, so the character bound
    // isn't the only one that applies.
    const Case cases[] = {
        {"notes at the bound", "", repeated("n", notesCap), "", {"a", nullopt, repeated("n", notesCap), {}}, 0},
        {"notes past the bound are cut",
         "",
         repeated("n", notesCap + 1),
         "",
         {"a", nullopt, repeated("n", notesCap), {}},
         1},
        {"decomposed letters count once each",
         "",
         repeated("e\u0301", notesCap + 3),
         "",
         {"a", nullopt, repeated("e\u0301", notesCap), {}},
         1},
        {"joined emoji are cut whole",
         "",
         repeated(family, notesCap + 1),
         "",
         {"a", nullopt, repeated(family, notesCap), {}},
         1},
        {"a cut note loses the blanks it ends in",
         "",
         repeated("n", notesCap - 1) + " tail",
         "",
         {"a", nullopt, repeated("n", notesCap - 1), {}},
         1},
        {"one character of a million marks",
         "",
         "e" + repeated("\u0301", 1'000'000),
         "",
         {"a", nullopt, nullopt, {}},
         1},
        {"100 tags of 100 characters", "", "", tagsCell(100, 100), {"a", nullopt, nullopt, tagList(100, 100)}, 0},
        {"one tag too many", "", "", tagsCell(101, 3), {"a", nullopt, nullopt, tagList(100, 3)}, 1},
        {"tags past the characters", "", "", tagsCell(3, 4000), {"a", nullopt, nullopt, tagList(2, 4000)}, 1},
        {"a tag longer than all of them may be",
         "",
         "",
         repeated("t", KeywordCSV::maxTagsCharacters + 1) + ";b",
         {"a", nullopt, nullopt, {}},
         1},
        {"empty pieces are no tags",
         "",
         "",
         tagsCell(100, 1) + repeated(";", 100),
         {"a", nullopt, nullopt, tagList(100, 1)},
         0},
        {"a million tags of one letter",
         "",
         "",
         repeated("a;", 1'000'000),
         {"a", nullopt, nullopt, std::vector<std::string>(100, "a")},
         1},
        {"a store at the bound",
         repeated("s", KeywordCSV::maxStoreCharacters),
         "",
         "",
         {"a", repeated("s", KeywordCSV::maxStoreCharacters), nullopt, {}},
         0},
        {"a store past the bound is none",
         repeated("s", KeywordCSV::maxStoreCharacters + 1),
         "",
         "",
         {"a", nullopt, nullopt, {}},
         1},
        {"a keyword shortened twice counts once",
         repeated("s", 1000),
         repeated("n", notesCap + 1),
         "x",
         {"a", nullopt, repeated("n", notesCap), {"x"}},
         1},
    };
    for (const auto& test : cases) {
        // The notes are quoted and may hold anything but a quote; store and tags go in bare and
        // must be free of commas. The header fixes the comma as delimiter, so even a million
        // semicolons in the tags don't change it.
        const auto parsed = KeywordCSV::parse("keyword,store,notes,tags\na," + test.store + ",\"" + test.notes + "\"," +
                                              test.tags + "\n");
        // Stops the test here on a wrong size, because the next check reads the first element.
        ASSERT_EQ(parsed.keywords.size(), 1u) << test.name;
        EXPECT_EQ(parsed.keywords[0], test.expected) << test.name;
        EXPECT_EQ(parsed.shortened, test.shortened) << test.name;
        EXPECT_EQ(parsed.tooLong, 0u) << test.name;
    }
}

// The longest notes and tags the bounds let through are read back from an export whole.
TEST(KeywordCSV, ReadsBackTheLongestNotesAndTagsWhole) {
    auto row = rowWithTerm("photo editor");
    row.tags = tagList(100, 100);
    // Each piece is ten characters (é, comma, quote, q, quote, line break, family emoji, a, b, c),
    // so the note has 10,000. The export doubles its 2,000 quotes, which lengthens the cell in the
    // file but not the note read back.
    row.notes = repeated("e\u0301,\"q\"\n\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466abc", 1000);
    const auto parsed = KeywordCSV::parse("\uFEFF" + KeywordCSV::exportRows({{"us", {row}}}));
    EXPECT_EQ(parsed.keywords, (std::vector<CSVKeyword>{{"photo editor", "us", row.notes, row.tags}}));
    EXPECT_EQ(parsed.shortened, 0u);
}

// The filters list every tag: the keywords a file gives bring at most a thousand tags the library
// lacks, in file order; the names left out are counted once each.
TEST(KeywordCSV, BringsAtMostAThousandNewTags) {
    // Thirty keywords of fifty tags each: t0 to t1499.
    std::string text = "keyword,tags\n";
    // Keyword k gets t(50k) to t(50k+49), so k0 to k19 use up the thousand with t0 to t999.
    for (std::size_t k = 0; k < 30; ++k) text += "k" + std::to_string(k) + "," + tagsCell(50, 1, 50 * k) + "\n";
    text += "again,t0;t1000;t1001\n";
    // The last argument names the tags the library already has; t1400 and t1499 stay on their
    // keywords although the thousand is used up.
    const auto parsed = KeywordCSV::parse(text, std::numeric_limits<std::size_t>::max(),
                                          std::numeric_limits<std::size_t>::max(), {"t1400", "t1499"});
    ASSERT_EQ(parsed.keywords.size(), 31u);
    EXPECT_EQ(parsed.keywords[19].tags, tagList(50, 1, 950));
    EXPECT_EQ(parsed.keywords[20].tags, std::vector<std::string>{});
    EXPECT_EQ(parsed.keywords[28].tags, std::vector<std::string>{"t1400"}) << "the library's own tag";
    EXPECT_EQ(parsed.keywords[29].tags, std::vector<std::string>{"t1499"});
    EXPECT_EQ(parsed.keywords[30].tags, std::vector<std::string>{"t0"}) << "a new tag brought before";
    // k20 to k29 hold 500 further names, t1000 to t1499, less the two the library knows. The
    // repeats of t1000 and t1001 in the last row add nothing.
    EXPECT_EQ(parsed.tagsLeftOut, 498u);
    EXPECT_EQ(parsed.shortened, 0u);

    // Ten keywords bring 500 tags, under the bound. Names on the rows past the limit must not show
    // up as left out.
    const auto firstTen = KeywordCSV::parse(text, 10);
    EXPECT_EQ(firstTen.tagsLeftOut, 0u) << "only the kept keywords bring tags";
    EXPECT_EQ(firstTen.keywords[9].tags, tagList(50, 1, 450));
}

// Only a byte-order mark at the start is the file's; every other character is the user's text.
TEST(KeywordCSV, KeepsEveryCharacterPastTheStart) {
    using namespace std::string_literals;
    // The s suffix applies to the whole joined literal and carries its length. As a plain C string
    // the text would end at the zero byte after "a".
    const auto parsed = KeywordCSV::parse(
        "\uFEFFkeyword,notes,tags\n"
        "photo,\"a\0 note\uFEFF\x01\",Core;Ho\x1bt\n"
        "\uFEFFphoto,,\n"
        "pho\x7fto,\uFEFF,\n"s);
    EXPECT_EQ(parsed.keywords, (std::vector<CSVKeyword>{{"photo", nullopt, "a\0 note\uFEFF\x01"s, {"Core", "Ho\x1bt"}},
                                                        {"\uFEFFphoto", nullopt, nullopt, {}},
                                                        {"pho\x7fto", nullopt, "\uFEFF", {}}}));
}

// The limit of 2 is filled by a/us and b, as the second a/us is a duplicate and takes no place.
// Counting goes on past the limit with c/de and a/de, and the second c/de is again a duplicate,
// which gives 4.
TEST(KeywordCSV, KeepsTheFirstKeywordsAndCountsTheRest) {
    const auto parsed = KeywordCSV::parse(
        "keyword,store,notes,tags\n"
        "a,US,,\n"
        "a,us,,\n"
        "b,,,\n"
        "c,de,,\n"
        "a,de,,x\n"
        "c,de,a note,\n",
        2);
    EXPECT_EQ(parsed.keywords, (std::vector<CSVKeyword>{{"a", "us", nullopt, {}}, {"b", nullopt, nullopt, {}}}));
    EXPECT_EQ(parsed.count, 4u) << "duplicates beyond the kept ones are not counted";
    EXPECT_EQ(parsed.stores, (std::vector<std::string>{"de", "us"})) << "stores of every row";
    EXPECT_TRUE(parsed.hasNotesOrTags) << "tags of a row past the kept ones";
    EXPECT_FALSE(KeywordCSV::parse("keyword,store,notes,tags\na,us,,\na,us,a note,\n").hasNotesOrTags)
        << "a skipped duplicate's notes";
}

// Platform and popularity are written but have no place in CSVKeyword, so they are gone after
// reading. The store goes out as US and returns as us, and the guard on =sum is removed. The same
// term survives under two stores.
TEST(KeywordCSV, ReadsBackItsExport) {
    auto first = rowWithTerm("=sum");
    first.tags = {"b", "a"};
    first.notes = "x,\"y\"\nz";
    auto second = rowWithTerm("photo editor");
    second.popularity = 20;
    // The byte-order mark is added here because exportRows doesn't write one; the parser has to
    // drop it or the first column name would not be recognised.
    const auto text = "\uFEFF" + KeywordCSV::exportRows({{"us~ipad", {first, second}}, {"de", {second}}});
    const std::vector<CSVKeyword> expected{{"=sum", "us", "x,\"y\"\nz", {"b", "a"}},
                                           {"photo editor", "us", nullopt, {}},
                                           {"photo editor", "de", nullopt, {}}};
    EXPECT_EQ(KeywordCSV::parse(text).keywords, expected);
}

TEST(KeywordCSV, ReadsFilesWithinTheLimit) {
    // The limit is inclusive: a file of exactly this many bytes is read, and one byte more is
    // refused.
    const std::string exact(static_cast<std::size_t>(KeywordCSV::maxImportBytes), 'a');
    EXPECT_EQ(KeywordCSV::readImportFile(TempFile("exact", exact).path, KeywordCSV::maxImportBytes).size(),
              exact.size());
    const auto tooLarge = importError(TempFile("large", exact + "a").path, KeywordCSV::maxImportBytes);
    EXPECT_EQ(tooLarge, KeywordCSV::ImportError::tooLarge(KeywordCSV::maxImportBytes));
    EXPECT_EQ(tooLarge.message(),
              "The file is larger than 10 MB. Split it into smaller files and import them one at a time.");
    // Even a limit of 1,000 bytes is shown as 1 MB.
    EXPECT_EQ(KeywordCSV::ImportError::tooLarge(1000).message(),
              "The file is larger than 1 MB. Split it into smaller files and import them one at a time.");
    // A negative limit refuses any file instead of being taken as a huge unsigned size.
    EXPECT_EQ(importError(TempFile("small", "abc").path, -1), KeywordCSV::ImportError::tooLarge(-1));
}

// Needs a system with /proc, such as Linux.
TEST(KeywordCSV, ReadsFilesTheFileSystemCannotSize) {
    // /proc files report a size of 0, so only the bounded read can notice they are too large.
    EXPECT_EQ(importError("/proc/self/status", 10), KeywordCSV::ImportError::tooLarge(10));
    // The reported size of 0 must not be taken for an empty file either: under a generous limit
    // the content has to arrive.
    EXPECT_FALSE(KeywordCSV::readImportFile("/proc/self/status", KeywordCSV::maxImportBytes).empty());
}

// A missing path and a directory give the same error, so the message speaks only of a file that
// can't be read.
TEST(KeywordCSV, ReportsUnreadableFiles) {
    const auto missing = importError(std::filesystem::path(testing::TempDir()) / "KeywordCSVTest-missing", 100);
    EXPECT_EQ(missing, KeywordCSV::ImportError::unreadable());
    EXPECT_EQ(missing.message(),
              "Kestravo couldn\u2019t read the file. Check that it\u2019s a CSV or text file you can open.");
    EXPECT_EQ(importError(testing::TempDir(), KeywordCSV::maxImportBytes), KeywordCSV::ImportError::unreadable());
}

// Only a regular file is read: a device could be read without end or never answer.
TEST(KeywordCSV, RefusesWhatIsNoRegularFile) {
    // The two would fail differently if opened: /dev/null ends at once and would pass for an empty
    // file, while /dev/zero never ends.
    for (const char* device : {"/dev/null", "/dev/zero"})
        EXPECT_EQ(importError(device, KeywordCSV::maxImportBytes), KeywordCSV::ImportError::unreadable()) << device;
}

// A byte-order mark selects UTF-16 and its byte order. Without one, bytes that aren't valid UTF-8,
// such as a lone E9, are read as Latin-1. The mark stays in the decoded text as U+FEFF, and the
// parser removes it later.
TEST(KeywordCSV, DecodesTheFileText) {
    struct Row {
        const char* name;
        std::string bytes;
        std::string text;
    };
    // The UTF-16 strings contain zero bytes, so their length of 6 is given explicitly. The
    // little-endian literal is split before "c" because a hex escape takes every hex digit that
    // follows and would swallow it.
    const Row rows[] = {
        {"utf8", "caf\xc3\xa9", "caf\u00e9"},
        {"latin1", "caf\xe9", "caf\u00e9"},
        {"utf16le",
         std::string("\xff\xfe"
                     "c\0\xe9\0",
                     6),
         "\uFEFFc\u00e9"},
        {"utf16be", std::string("\xfe\xff\0c\0\xe9", 6), "\uFEFFc\u00e9"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(KeywordCSV::readImportFile(TempFile(row.name, row.bytes).path, 100), row.text) << row.name;
    }
    // Takes both steps together: the six bytes decode to U+FEFF, "k" and a line break, which parse
    // to the single keyword "k".
    const auto utf16 = KeywordCSV::readImportFile(TempFile("utf16list", std::string("\xff\xfek\0\n\0", 6)).path, 100);
    EXPECT_EQ(KeywordCSV::parse(utf16).keywords, (std::vector<CSVKeyword>{{"k", nullopt, nullopt, {}}}));
}
