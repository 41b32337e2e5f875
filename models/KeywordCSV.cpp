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

// Splits text into rows of fields in one pass over its characters.
class Tokenizer {
public:
    Tokenizer(std::string_view text, char delimiter) : cursor_(text), delimiter_(delimiter) {}

    // Fills `row` with the next row; false at the end of the text.
    bool nextRow(std::vector<std::string>& row) {
        row.clear();
        std::string field;
        bool inQuotes = false;
        for (auto character = cursor_.next(); !character.empty(); character = cursor_.next()) {
            if (inQuotes) {
                if (character != "\"") {
                    field += character;
                } else if (cursor_.peek() == "\"") {
                    cursor_.next();
                    field += '"';
                } else {
                    inQuotes = false;
                }
            } else if (character == "\"") {
                inQuotes = true;
            } else if (character.size() == 1 && character[0] == delimiter_) {
                row.push_back(std::move(field));
                field.clear();
            } else if (character == "\n" || character == "\r" || character == "\r\n") {
                row.push_back(std::move(field));
                return true;
            } else {
                field += character;
            }
        }
        if (field.empty() && row.empty()) return false;
        row.push_back(std::move(field));
        return true;
    }

private:
    text::GraphemeCursor cursor_;
    char delimiter_;
};

bool isBlankRow(const std::vector<std::string>& row) {
    return std::all_of(row.begin(), row.end(),
                       [](const std::string& field) { return text::trimBlanks(field).empty(); });
}

struct Columns {
    bool header = false;
    std::size_t term = 0;
    std::optional<std::size_t> store, notes, tags;
};

std::optional<std::size_t> columnOf(const std::vector<std::string>& names,
                                    std::initializer_list<std::string_view> aliases) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (std::find(aliases.begin(), aliases.end(), names[i]) != aliases.end()) return i;
    }
    return std::nullopt;
}

Columns readColumns(const std::vector<std::string>& firstRow) {
    std::vector<std::string> names;
    for (const auto& field : firstRow) names.push_back(text::lowercase(text::trimBlanks(field)));
    const auto term = columnOf(names, {"keyword", "keywords", "term", "search term", "searchterm", "query"});
    if (!term) return {};
    return {true, *term, columnOf(names, {"store", "country", "storefront", "market"}),
            columnOf(names, {"notes", "note"}), columnOf(names, {"tags", "tag"})};
}

// Undoes the export's formula guard: an apostrophe in front of a formula character goes.
std::string_view withoutGuard(std::string_view value) {
    if (value.size() >= 2 && value[0] == '\'' && isFormulaTrigger(value[1])) value.remove_prefix(1);
    return value;
}

const std::string* fieldAt(const std::vector<std::string>& row, const std::optional<std::size_t>& column) {
    return column && *column < row.size() ? &row[*column] : nullptr;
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

std::optional<CSVKeyword> readKeyword(const std::vector<std::string>& row, const Columns& columns,
                                      std::unordered_set<std::string>& seen) {
    if (columns.term >= row.size()) return std::nullopt;
    CSVKeyword keyword;
    keyword.term = withoutGuard(text::trimBlanks(row[columns.term]));
    if (keyword.term.empty()) return std::nullopt;
    if (const auto* store = fieldAt(row, columns.store)) {
        auto lowered = text::lowercase(text::trimBlanks(*store));
        if (!lowered.empty()) keyword.store = std::move(lowered);
    }
    if (!seen.insert(keyword.store.value_or("") + '\t' + keyword.term.text()).second) return std::nullopt;
    if (const auto* notes = fieldAt(row, columns.notes)) {
        const auto value = withoutGuard(text::trimWhiteSpace(*notes));
        if (!value.empty()) keyword.notes = std::string(value);
    }
    if (const auto* tags = fieldAt(row, columns.tags)) keyword.tags = splitTags(withoutGuard(text::trimBlanks(*tags)));
    return keyword;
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

std::vector<CSVKeyword> parse(std::string_view text) {
    if (text.starts_with("\uFEFF")) text.remove_prefix(3);
    Tokenizer tokenizer(text, detectDelimiter(text));
    std::optional<Columns> columns;
    std::unordered_set<std::string> seen;
    std::vector<CSVKeyword> keywords;
    std::vector<std::string> row;
    while (tokenizer.nextRow(row)) {
        if (isBlankRow(row)) continue;
        if (!columns) {
            columns = readColumns(row);
            if (columns->header) continue;
        }
        if (auto keyword = readKeyword(row, *columns, seen)) keywords.push_back(std::move(*keyword));
    }
    return keywords;
}

} // namespace kestravo::KeywordCSV
