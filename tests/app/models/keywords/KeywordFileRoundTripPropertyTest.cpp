// Whatever text a keyword, note or tag holds, the program's export reads back cell for cell: random
// libraries go through the export file and back through the reader the import uses.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "app/keywords/KeywordExport.hpp"
#include "app/keywords/KeywordFileReader.hpp"
#include "models/StoreMarket.hpp"
#include "models/Text.hpp"

namespace kestravo {
namespace {

// The text's bytes with everything but printable ASCII escaped, so that a failure shows them.
std::string escaped(const std::string& text) {
    std::ostringstream out;
    for (const unsigned char c : text) {
        if (c < 0x20 || c >= 0x7f || c == '\\') {
            out << "\\x" << std::hex << static_cast<int>(c) << std::dec;
        } else {
            out << c;
        }
    }
    return out.str();
}

}

void PrintTo(const CSVKeyword& keyword, std::ostream* out) {
    *out << "{" << escaped(keyword.term.text()) << " | " << keyword.store.value_or("-") << " | "
         << (keyword.notes ? escaped(*keyword.notes) : "(none)") << " |";
    for (const auto& tag : keyword.tags) *out << " [" << escaped(tag) << "]";
    *out << "}";
}

namespace {

// Pieces a person can type or paste: letters composed and not, marks that join the character
// before them (or, prepended, the one after), joiners, emoji sequences, and everything the file
// format gives a meaning to.
const std::vector<std::string> kPieces = {
    "a", "Z", "\u00e9", "e\u0301", "\u00df", "\u0130", "\u03a3", "7",                       // letters
    "\u0301", "\u0308", "\u200d", "\u200c", "\u0903", "\u0600", "\u0605", "\u1100", "\u1161", // marks, jamo
    "\U0001F468\u200D\U0001F469\u200D\U0001F467", "\U0001F1E9\U0001F1EA", "\U0001F44D\U0001F3FD", "\ufe0f",
    "\"", "'", "''", ",", ";", "|", "\n", "\r\n", "\r", "\t", " ", "\u00a0", "\u2028", "\u0085", // structure
    "=", "+", "-", "@", "\ufeff", "\x01", "\x7f", "\x0b", "\x0c"};

bool isControlByte(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

class RandomLibrary {
public:
    explicit RandomLibrary(std::uint64_t seed) : random_(seed) {}

    std::vector<KeywordCSV::Group> next() {
        static const char* const kMarkets[] = {"us", "de~ipad", "gb~mac", "jp"};
        std::vector<KeywordCSV::Group> groups;
        const auto markets = between(1, 3);
        for (std::size_t m = 0; m < markets; ++m) {
            std::vector<TrackedKeywordRow> rows;
            std::set<std::string> terms;
            const auto count = between(1, 6);
            while (rows.size() < count) {
                TrackedKeywordRow row;
                row.term = term();
                if (row.term.empty() || !terms.insert(row.term).second) continue;
                row.notes = notes();
                row.tags = tags();
                rows.push_back(std::move(row));
            }
            groups.emplace_back(kMarkets[m], std::move(rows));
        }
        return groups;
    }

private:
    std::size_t between(std::size_t low, std::size_t high) {
        return std::uniform_int_distribution<std::size_t>(low, high)(random_);
    }

    std::string text(std::size_t most) {
        std::string out;
        for (auto length = between(1, most); length > 0; --length) out += kPieces[between(0, kPieces.size() - 1)];
        return out;
    }

    // As a term is stored: normalised, within the bound every way in keeps.
    std::string term() {
        const NormalizedTerm term(text(10));
        return term.tooLong() ? std::string() : term.text();
    }

    // As the notes field saves them: trimmed, blank notes none.
    std::optional<std::string> notes() {
        if (between(0, 3) == 0) return std::nullopt;
        const auto typed = text(16);
        const auto trimmed = text::trimWhiteSpace(typed);
        return trimmed.empty() ? std::nullopt : std::optional<std::string>(trimmed);
    }

    // As the library makes tags: no controls, trimmed, none a file could not carry; distinct.
    std::vector<std::string> tags() {
        std::vector<std::string> tags;
        for (auto count = between(0, 4); count > 0; --count) {
            auto name = text(6);
            std::erase_if(name, isControlByte);
            const std::string trimmed(text::trimWhiteSpace(name));
            if (trimmed.empty() || !KeywordCSV::canNameTag(trimmed) ||
                std::find(tags.begin(), tags.end(), trimmed) != tags.end())
                continue;
            tags.push_back(trimmed);
        }
        return tags;
    }

    std::mt19937_64 random_;
};

// What reading the export must give: every row, with its store, notes and tags.
std::vector<CSVKeyword> expectedKeywords(const std::vector<KeywordCSV::Group>& groups) {
    std::vector<CSVKeyword> keywords;
    for (const auto& [market, rows] : groups) {
        for (const auto& row : rows)
            keywords.push_back({row.term, StoreMarket::fromKey(market).country, row.notes, row.tags});
    }
    return keywords;
}

// The export's text, escaped, so that a failure shows what was written.
std::string escaped(const std::vector<KeywordCSV::Group>& groups) { return escaped(KeywordExport::fileText(groups)); }

// Five seconds of random libraries by default; KESTRAVO_ROUND_TRIP_SECONDS runs longer and
// KESTRAVO_ROUND_TRIP_SEED repeats a run.
std::chrono::seconds budget() {
    const char* seconds = std::getenv("KESTRAVO_ROUND_TRIP_SECONDS");
    return std::chrono::seconds(seconds ? std::atoi(seconds) : 5);
}

std::uint64_t seed() {
    const char* given = std::getenv("KESTRAVO_ROUND_TRIP_SEED");
    return given ? std::strtoull(given, nullptr, 10) : std::random_device{}();
}

std::vector<CSVKeyword> readBack(const std::vector<KeywordCSV::Group>& groups, const std::filesystem::path& file) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << KeywordExport::fileText(groups);
    return KeywordFileReader::read(file).keywords->keywords;
}

TEST(KeywordFileRoundTripProperty, EveryKeywordNoteAndTagComesBack) {
    const QTemporaryDir folder;
    const std::filesystem::path file = folder.filePath(QStringLiteral("library.csv")).toStdString();
    const auto runSeed = seed();
    RandomLibrary libraries(runSeed);
    const auto end = std::chrono::steady_clock::now() + budget();
    std::size_t runs = 0;
    do {
        const auto groups = libraries.next();
        const auto read = readBack(groups, file);
        ASSERT_EQ(read, expectedKeywords(groups))
            << "KESTRAVO_ROUND_TRIP_SEED=" << runSeed << ", library " << runs << ":\n" << escaped(groups);
        ++runs;
    } while (std::chrono::steady_clock::now() < end);
    RecordProperty("libraries", static_cast<int>(runs));
}

// Found in use: a first note that began with a combining mark and held a comma took the rest of the
// library with it.
TEST(KeywordFileRoundTripProperty, AMarkAtTheStartOrEndOfACellKeepsTheKeywordsAfterIt) {
    const QTemporaryDir folder;
    const std::filesystem::path file = folder.filePath(QStringLiteral("library.csv")).toStdString();
    for (const std::string note : {"\u0301accent first, then text", "\u200djoined, \"quoted\"", "\u0903mark\nline",
                                   "ends, prepended\u0600", "'=sum, kept", "a\x01 b\ufeff, c"}) {
        std::vector<TrackedKeywordRow> rows(4);
        for (std::size_t i = 0; i < rows.size(); ++i) rows[i].term = "keyword " + std::to_string(i);
        rows[0].notes = note;
        rows[1].tags = {"\u0301first", "last\u0600", "'=x"};
        const std::vector<KeywordCSV::Group> groups{{"us", rows}};
        EXPECT_EQ(readBack(groups, file), expectedKeywords(groups)) << escaped(groups);
    }
}

}
}
