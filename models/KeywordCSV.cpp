#include "models/KeywordCSV.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <unordered_set>

#include "models/DayKey.hpp"
#include "models/KeywordNormalizer.hpp"
#include "models/StoreMarket.hpp"
#include "models/Text.hpp"

namespace kestravo::KeywordCSV {
namespace {

// Spreadsheets take a cell that begins with one of these as a formula. Tested on the first code
// point (not the first character), since that is what spreadsheets look at.
bool isFormulaTrigger(char c) { return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r'; }

// Every text cell is guarded, not only the user's words: market keys are not validated either.
std::string guarded(std::string cell) {
    if (!cell.empty() && isFormulaTrigger(cell.front())) cell.insert(cell.begin(), '\'');
    return cell;
}

std::string quotedCell(std::string_view cell) {
    if (cell.find_first_of(",\"\n\r") == std::string_view::npos) return std::string(cell);
    std::string out = "\"";
    for (char c : cell) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

std::string integerCell(const std::optional<std::int64_t>& value) { return value ? std::to_string(*value) : ""; }

// ISO 8601 in UTC with whole seconds: 2025-03-04T05:06:07Z.
std::string internetDateTime(Date date) {
    using namespace std::chrono;
    const auto day = floor<days>(date);
    const hh_mm_ss<seconds> time(floor<seconds>(date - day));
    char clock[16];
    std::snprintf(clock, sizeof clock, "T%02d:%02d:%02dZ", static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()));
    return DayKey::from(date) + clock;
}

void appendLine(std::string& out, const std::vector<std::string>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) out += ',';
        out += quotedCell(cells[i]);
    }
    out += "\r\n";
}

std::string joinedTags(const std::vector<std::string>& tags) {
    std::string out;
    for (const auto& tag : tags) {
        if (!out.empty()) out += "; ";
        out += tag;
    }
    return out;
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

bool exceeds(std::uintmax_t size, std::int64_t limit) { return limit < 0 || size > static_cast<std::uintmax_t>(limit); }

std::string decoded(std::string bytes) {
    if (bytes.starts_with("\xFF\xFE")) return text::utf16ToUtf8(bytes, false);
    if (bytes.starts_with("\xFE\xFF")) return text::utf16ToUtf8(bytes, true);
    if (text::isValidUtf8(bytes)) return bytes;
    return text::latin1ToUtf8(bytes);
}

bool isLineBreakCharacter(std::string_view character) { return text::isLineBreak(text::firstCodePoint(character)); }

// The most frequent of comma, semicolon and tab in the first non-empty line; comma on a tie.
char detectDelimiter(std::string_view text) {
    std::array<std::size_t, 3> counts{};
    constexpr std::array<char, 3> kCandidates{',', ';', '\t'};
    bool lineHasCharacters = false;
    text::GraphemeCursor cursor(text);
    for (auto character = cursor.next(); !character.empty(); character = cursor.next()) {
        if (isLineBreakCharacter(character)) {
            if (lineHasCharacters) break;
            continue;
        }
        lineHasCharacters = true;
        if (character.size() != 1) continue;
        for (std::size_t i = 0; i < kCandidates.size(); ++i) counts[i] += character[0] == kCandidates[i];
    }
    const auto best = std::max_element(counts.begin(), counts.end()); // first of equal maxima
    return kCandidates[static_cast<std::size_t>(best - counts.begin())];
}

struct Columns {
    bool header = false;
    std::size_t term = 0;
    std::optional<std::size_t> store, notes, tags;
};

constexpr std::array<std::string_view, 6> kTermAliases{"keyword", "keywords", "term", "search term", "searchterm",
                                                       "query"};
constexpr std::array<std::string_view, 4> kStoreAliases{"store", "country", "storefront", "market"};
constexpr std::array<std::string_view, 2> kNotesAliases{"notes", "note"};
constexpr std::array<std::string_view, 2> kTagsAliases{"tags", "tag"};
// Lower-casing never shrinks a code point below one byte, and no code point takes more than
// four: a longer cell cannot name a column.
constexpr std::size_t kLongestHeaderCell = 4 * std::string_view("search term").size();
// A term cell longer than this is too long without being read: no 200 characters of any
// script's words take that many bytes.
constexpr std::size_t kMaxTermCellBytes = 4096;

template <std::size_t N> bool isAlias(const std::array<std::string_view, N>& aliases, std::string_view name) {
    return std::find(aliases.begin(), aliases.end(), name) != aliases.end();
}

// What the parser keeps of a row: the cells of the columns it reads, whether every cell is
// blank, and the columns the row names were it the header. Never the whole row, so that a row
// of a million cells costs what a row of four does.
struct Row {
    bool blank = true;
    // A term cell too long to read is not kept.
    bool termTooLong = false;
    std::optional<std::string> term, store, notes, tags;
    std::optional<std::size_t> namesTerm, namesStore, namesNotes, namesTags;
};

// Splits text into rows in one pass over its characters.
class Tokenizer {
public:
    Tokenizer(std::string_view text, char delimiter) : cursor_(text), delimiter_(delimiter) {}

    // Reads the next row, keeping the cells of `columns`; with `naming`, also notes the columns
    // the row would name as a header. False at the end of the text.
    bool nextRow(Row& row, const Columns& columns, bool naming) {
        row = Row{};
        cells_ = 0;
        field_.clear();
        bool inQuotes = false;
        for (auto character = cursor_.next(); !character.empty(); character = cursor_.next()) {
            if (inQuotes) {
                if (character != "\"") {
                    field_ += character;
                } else if (cursor_.peek() == "\"") {
                    cursor_.next();
                    field_ += '"';
                } else {
                    inQuotes = false;
                }
            } else if (character == "\"") {
                inQuotes = true;
            } else if (character.size() == 1 && character[0] == delimiter_) {
                endCell(row, columns, naming);
            } else if (character == "\n" || character == "\r" || character == "\r\n") {
                endCell(row, columns, naming);
                return true;
            } else {
                field_ += character;
            }
        }
        if (field_.empty() && cells_ == 0) return false;
        endCell(row, columns, naming);
        return true;
    }

private:
    void endCell(Row& row, const Columns& columns, bool naming) {
        const std::size_t index = cells_++;
        const std::string_view trimmed = text::trimBlanks(field_);
        if (!trimmed.empty()) {
            row.blank = false;
            if (naming && trimmed.size() <= kLongestHeaderCell) name(row, index, text::lowercase(trimmed));
        }
        if (index == columns.term) {
            row.termTooLong = trimmed.size() > kMaxTermCellBytes;
            if (!row.termTooLong) row.term = field_;
        }
        if (index == columns.store) row.store = field_;
        if (index == columns.notes) row.notes = field_;
        if (index == columns.tags) row.tags = field_;
        field_.clear();
    }

    static void name(Row& row, std::size_t index, std::string_view name) {
        if (!row.namesTerm && isAlias(kTermAliases, name)) row.namesTerm = index;
        if (!row.namesStore && isAlias(kStoreAliases, name)) row.namesStore = index;
        if (!row.namesNotes && isAlias(kNotesAliases, name)) row.namesNotes = index;
        if (!row.namesTags && isAlias(kTagsAliases, name)) row.namesTags = index;
    }

    text::GraphemeCursor cursor_;
    char delimiter_;
    std::string field_;
    std::size_t cells_ = 0;
};

// Undoes the export's formula guard: an apostrophe in front of a formula character goes.
std::string_view withoutGuard(std::string_view value) {
    if (value.size() >= 2 && value[0] == '\'' && isFormulaTrigger(value[1])) value.remove_prefix(1);
    return value;
}

std::vector<std::string> splitTags(std::string_view cell) {
    std::vector<std::string> tags;
    const auto isSeparator = [](std::string_view character) { return character == ";" || character == "|"; };
    for (auto piece : text::splitAtCharacters(cell, isSeparator)) {
        piece = text::trimBlanks(piece);
        if (!piece.empty()) tags.emplace_back(piece);
    }
    return tags;
}

// The keywords taken so far, told apart by storefront and term without a copy of either.
class TakenKeywords {
public:
    explicit TakenKeywords(const std::vector<CSVKeyword>& keywords)
        : keywords_(keywords), taken_(0, Hash{&keywords}, Same{&keywords}) {}

    // Whether the last of the keywords is the first with its storefront and term.
    bool takeLast() { return taken_.insert(keywords_.size() - 1).second; }

private:
    struct Hash {
        const std::vector<CSVKeyword>* keywords;
        std::size_t operator()(std::size_t index) const {
            const CSVKeyword& keyword = (*keywords)[index];
            const std::hash<std::string_view> hash;
            return hash(keyword.term.text()) * 31 + hash(keyword.store ? *keyword.store : std::string_view());
        }
    };
    struct Same {
        const std::vector<CSVKeyword>* keywords;
        bool operator()(std::size_t a, std::size_t b) const {
            const CSVKeyword& first = (*keywords)[a];
            const CSVKeyword& second = (*keywords)[b];
            return first.term.text() == second.term.text() && first.store == second.store;
        }
    };

    const std::vector<CSVKeyword>& keywords_;
    std::unordered_set<std::size_t, Hash, Same> taken_;
};

enum class Skip { none, quietly, tooLong };

// Appends the row's keyword unless the row is skipped.
Skip appendKeyword(Row& row, const Columns& columns, std::vector<CSVKeyword>& keywords, TakenKeywords& taken) {
    if (row.termTooLong) return Skip::tooLong;
    if (!row.term) return Skip::quietly;
    CSVKeyword keyword;
    keyword.term = withoutGuard(text::trimBlanks(*row.term));
    if (keyword.term.empty()) return Skip::quietly;
    if (text::graphemeCount(keyword.term.text()) > maxTermCharacters) return Skip::tooLong;
    if (columns.store && row.store) {
        auto lowered = text::lowercase(text::trimBlanks(*row.store));
        if (!lowered.empty()) keyword.store = std::move(lowered);
    }
    if (columns.notes && row.notes) {
        const auto value = withoutGuard(text::trimWhiteSpace(*row.notes));
        if (!value.empty()) keyword.notes = std::string(value);
    }
    if (columns.tags && row.tags) keyword.tags = splitTags(withoutGuard(text::trimBlanks(*row.tags)));
    keywords.push_back(std::move(keyword));
    if (taken.takeLast()) return Skip::none;
    keywords.pop_back();
    return Skip::quietly;
}

Columns namedColumns(const Row& row) {
    if (!row.namesTerm) return {};
    return {true, *row.namesTerm, row.namesStore, row.namesNotes, row.namesTags};
}

} // namespace

ImportError ImportError::tooLarge(std::int64_t limit) {
    const std::int64_t megabytes = limit < 1'048'576 ? 1 : limit / 1'048'576;
    return ImportError(Kind::tooLarge, limit,
                       "The file is larger than " + std::to_string(megabytes) +
                           " MB. Split it into smaller files and import them one at a time.");
}

ImportError ImportError::unreadable() {
    return ImportError(Kind::unreadable, 0,
                       "Kestravo couldn\u2019t read the file. Check that it\u2019s a CSV or text file you can open.");
}

std::string exportRows(const std::vector<Group>& groups) {
    std::string out;
    appendLine(out, std::vector<std::string>(headers.begin(), headers.end()));
    for (const auto& [key, rows] : groups) {
        const auto market = StoreMarket::fromKey(key);
        const auto store = guarded(text::uppercase(market.country));
        const auto platform = guarded(std::string(label(market.platform)));
        for (const auto& row : rows) {
            appendLine(out,
                       {guarded(row.term), store, platform, integerCell(row.popularity), integerCell(row.difficulty),
                        integerCell(row.position), integerCell(row.change7d), integerCell(row.appsCount),
                        integerCell(row.opportunity), guarded(joinedTags(row.tags)), guarded(row.notes.value_or("")),
                        row.lastUpdate ? guarded(internetDateTime(*row.lastUpdate)) : ""});
        }
    }
    return out;
}

std::string readImportFile(const std::filesystem::path& file, std::int64_t limit) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (!error && exceeds(size, limit)) throw ImportError::tooLarge(limit);
    const FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) throw ImportError::unreadable();
    // One byte past the limit is enough to know the file is too large.
    const std::uintmax_t bound = limit < 0 ? 0 : static_cast<std::uintmax_t>(limit) + 1;
    std::string bytes;
    if (!error) bytes.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(size + 1, bound)));
    char buffer[1 << 16];
    while (bytes.size() < bound) {
        const auto wanted = static_cast<std::size_t>(std::min<std::uintmax_t>(sizeof buffer, bound - bytes.size()));
        const auto got = ::read(fd.get(), buffer, wanted);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw ImportError::unreadable();
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    if (exceeds(bytes.size(), limit)) throw ImportError::tooLarge(limit);
    return decoded(std::move(bytes));
}

Parsed parse(std::string_view text) {
    if (text.starts_with("\uFEFF")) text.remove_prefix(3);
    Tokenizer tokenizer(text, detectDelimiter(text));
    // Until a row that is not blank comes, the first cell is the term of a file without header.
    std::optional<Columns> columns;
    Parsed parsed;
    TakenKeywords taken(parsed.keywords);
    Row row;
    while (tokenizer.nextRow(row, columns.value_or(Columns{}), !columns)) {
        if (row.blank) continue;
        if (!columns) {
            columns = namedColumns(row);
            if (columns->header) continue;
        }
        if (appendKeyword(row, *columns, parsed.keywords, taken) == Skip::tooLong) ++parsed.tooLong;
    }
    return parsed;
}

} // namespace kestravo::KeywordCSV
