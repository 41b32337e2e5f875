#pragma once

// The keyword file format: export of tracked-keyword rows as comma-separated text, and a
// bounded, lenient import of comma-, semicolon- or tab-separated files and plain keyword lists.

#include <array>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "models/NormalizedTerm.hpp"
#include "models/TrackedKeyword.hpp"
#include "models/ValueEquality.hpp"

namespace kestravo {

// One keyword read from a file.
struct CSVKeyword {
    NormalizedTerm term; // never empty
    std::optional<std::string> store; // lower-cased storefront cell
    std::optional<std::string> notes;
    std::vector<std::string> tags;

    auto fields() const { return std::tie(term, store, notes, tags); }
    KESTRAVO_VALUE_EQUALITY(CSVKeyword)
};

namespace KeywordCSV {

inline constexpr std::array<std::string_view, 12> headers{"Keyword",     "Store",    "Platform",  "Popularity",
                                                          "Difficulty",  "Position", "Change 7d", "Apps",
                                                          "Opportunity", "Tags",     "Notes",     "Last Update"};

inline constexpr std::int64_t maxImportBytes = 10 * 1'048'576;

// Why a keyword file cannot be read; what() is the message shown to the user.
class ImportError : public std::runtime_error {
public:
    enum class Kind { tooLarge, unreadable };

    static ImportError tooLarge(std::int64_t limit);
    static ImportError unreadable();

    Kind kind() const { return kind_; }
    std::int64_t limit() const { return limit_; } // the byte limit of tooLarge, else 0
    std::string message() const { return what(); }

    friend bool operator==(const ImportError& a, const ImportError& b) {
        return a.kind_ == b.kind_ && a.limit_ == b.limit_;
    }

private:
    ImportError(Kind kind, std::int64_t limit, const std::string& message)
        : std::runtime_error(message), kind_(kind), limit_(limit) {}

    Kind kind_;
    std::int64_t limit_;
};

// A tags cell splits at each of these, so a tag name that holds one cannot travel in a file: the
// library refuses such a name when a tag is made.
inline constexpr std::string_view tagSeparators = ";|";
inline bool canNameTag(std::string_view name) { return name.find_first_of(tagSeparators) == std::string_view::npos; }

// A market key with the rows tracked in that market.
using Group = std::pair<std::string, std::vector<TrackedKeywordRow>>;

// Twelve columns under a header line, CR LF after every line. Text cells that a spreadsheet
// would take for a formula get a leading apostrophe (FormulaGuard), which parse() takes away:
// whatever a keyword, note or tag holds, parse() of the export gives it back.
std::string exportRows(const std::vector<Group>& groups);

// The file's text: UTF-8, UTF-16 with a byte-order mark, or else Latin-1. Never holds more than
// `limit` + 1 bytes; throws ImportError. Only a regular file is read, so that nothing waits on a
// FIFO or a device; a cancelled task stops reading.
std::string readImportFile(const std::filesystem::path& file, std::int64_t limit);

// No real library comes near these bounds, in characters; they keep a hostile file from writing a
// million tags or freezing the preview with one cell. A keyword whose cell passes one is kept with
// what fits: a store too long is no store, a note is cut after its first characters, and of its
// tags, in file order, those that fit together.
inline constexpr std::size_t maxStoreCharacters = 100;
inline constexpr std::size_t maxNotesCharacters = 10'000;
inline constexpr std::size_t maxTags = 100;
inline constexpr std::size_t maxTagsCharacters = 10'000;
// The filters list every tag, so a file brings at most this many tags the library lacks; the
// others are left out of its keywords.
inline constexpr std::size_t maxNewTags = 1'000;

struct Parsed {
    // The first of the file's keywords, in file order, at most one per storefront and term.
    std::vector<CSVKeyword> keywords;
    // Every keyword of the file, the ones kept and those only counted.
    std::size_t count = 0;
    // The first of the distinct storefronts of every keyword, ascending.
    std::vector<std::string> stores;
    // The distinct storefronts of every keyword.
    std::size_t storeCount = 0;
    // Whether any keyword has notes or tags.
    bool hasNotesOrTags = false;
    // Rows skipped because their term is longer than a keyword may be.
    std::size_t tooLong = 0;
    // Kept keywords whose store, notes or tags were longer than their bounds and were shortened.
    std::size_t shortened = 0;
    // The new tags left out of the kept keywords, each name once.
    std::size_t tagsLeftOut = 0;
};

// The keywords of a file's text, keeping the first `kept` keywords in full and the first
// `keptStores` storefronts; in time and memory linear in its length, and for the keywords beyond
// `kept` little more than the bytes of their terms. A byte-order mark at the start is dropped;
// every other character is kept as it stands. A term longer than a keyword may be
// (NormalizedTerm::kMaxCharacters) skips its row. Tags named in `knownTags` are the library's own
// and never count as new.
Parsed parse(std::string_view text, std::size_t kept = std::numeric_limits<std::size_t>::max(),
             std::size_t keptStores = std::numeric_limits<std::size_t>::max(),
             const std::vector<std::string>& knownTags = {});

} // namespace KeywordCSV
} // namespace kestravo
