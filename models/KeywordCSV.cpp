#include "models/KeywordCSV.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include "models/DayKey.hpp"
#include "models/KeywordNormalizer.hpp"
#include "models/StoreMarket.hpp"
#include "models/Task.hpp"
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

// The length of the line break at `at`, 0 when there is none. Every line break is a control,
// so it is a character by itself.
std::size_t lineBreakAt(std::string_view text, std::size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) return text::isLineBreak(byte) ? 1 : 0;
    const char32_t c = text::firstCodePoint(text.substr(at, 3));
    return text::isLineBreak(c) ? (c < 0x800 ? 2 : 3) : 0;
}

// Byte-order marks and the controls that are no white space show as nothing, so a file is read as
// if they were not there: a keyword with one would look like another without it.
bool isInvisibleControl(char byte) {
    const auto value = static_cast<unsigned char>(byte);
    return value <= 0x08 || (value >= 0x0E && value <= 0x1F) || value == 0x7F;
}

std::size_t invisibleAt(std::string_view text, std::size_t at) {
    if (isInvisibleControl(text[at])) return 1;
    constexpr std::string_view kByteOrderMark = "\uFEFF";
    return text[at] == kByteOrderMark[0] && text.substr(at, kByteOrderMark.size()) == kByteOrderMark
               ? kByteOrderMark.size()
               : 0;
}

// The text without its invisible characters, copied into `storage` only when it holds some.
std::string_view visiblePart(std::string_view text, std::string& storage) {
    std::size_t at = 0;
    while (at < text.size() && invisibleAt(text, at) == 0) ++at;
    if (at == text.size()) return text;
    storage.reserve(text.size());
    std::size_t start = 0;
    while (at < text.size()) {
        if (const auto length = invisibleAt(text, at)) {
            storage.append(text.substr(start, at - start));
            at += length;
            start = at;
        } else {
            ++at;
        }
    }
    storage.append(text.substr(start));
    return storage;
}

// The most frequent of comma, semicolon and tab in the first non-empty line; comma on a tie.
char detectDelimiter(std::string_view text) {
    std::array<std::size_t, 3> counts{};
    constexpr std::array<char, 3> kCandidates{',', ';', '\t'};
    bool lineHasCharacters = false;
    for (std::size_t at = 0; at < text.size();) {
        if (const auto length = lineBreakAt(text, at)) {
            if (lineHasCharacters) break;
            at += length;
            continue;
        }
        lineHasCharacters = true;
        for (std::size_t i = 0; i < kCandidates.size(); ++i)
            counts[i] += text[at] == kCandidates[i] && text::standsAlone(text, at);
        ++at;
    }
    const auto best = std::max_element(counts.begin(), counts.end()); // first of equal maxima
    return kCandidates[static_cast<std::size_t>(best - counts.begin())];
}

struct Columns {
    bool header = false;
    std::size_t term = 0;
    std::optional<std::size_t> store, notes, tags;
};

constexpr std::array<std::string_view, 6> kTermAliases{"keyword",     "keywords",   "term",
                                                       "search term", "searchterm", "query"};
constexpr std::array<std::string_view, 4> kStoreAliases{"store", "country", "storefront", "market"};
constexpr std::array<std::string_view, 2> kNotesAliases{"notes", "note"};
constexpr std::array<std::string_view, 2> kTagsAliases{"tags", "tag"};
// Lower-casing never shrinks a code point below one byte, and no code point takes more than
// four: a longer cell cannot name a column.
constexpr std::size_t kLongestHeaderCell = 4 * std::string_view("search term").size();
// A term cell longer than this is too long without being normalised: far more than 200 characters
// take, with room for runs of white space that collapse to one space.
constexpr std::size_t kMaxTermCellBytes = 64 * 1024;
// No real text takes this many bytes per character on average, not even one of emoji joined into
// families; it keeps one character of a million combining marks from passing as short.
constexpr std::size_t kMostBytesPerCharacter = 64;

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

// Splits text into rows in one pass over its bytes. Only the delimiter, the quote and the line
// feed and carriage return mean anything to it, and only where they are characters by themselves;
// the bytes between them are copied in one go.
class Tokenizer {
public:
    Tokenizer(std::string_view text, char delimiter) : text_(text), delimiter_(delimiter) {
        for (const char c : {'"', '\r', '\n', delimiter}) special_[static_cast<unsigned char>(c)] = true;
    }

    // Reads the next row, keeping the cells of `columns`; with `naming`, also notes the columns
    // the row would name as a header. False at the end of the text.
    bool nextRow(Row& row, const Columns& columns, bool naming) {
        row = Row{};
        cells_ = 0;
        field_.clear();
        bool inQuotes = false;
        while (position_ < text_.size()) {
            const std::size_t stop = nextSpecial(inQuotes);
            field_.append(text_.substr(position_, stop - position_));
            position_ = stop;
            if (stop == text_.size()) break;
            const char c = text_[position_++];
            if (!text::standsAlone(text_, stop)) {
                field_ += c;
            } else if (inQuotes) {
                if (atCharacter('"')) {
                    ++position_;
                    field_ += '"';
                } else {
                    inQuotes = false;
                }
            } else if (c == '"') {
                inQuotes = true;
            } else if (c == delimiter_) {
                endCell(row, columns, naming);
            } else {
                if (c == '\r' && atCharacter('\n')) ++position_;
                endCell(row, columns, naming);
                return true;
            }
        }
        if (field_.empty() && cells_ == 0) return false;
        endCell(row, columns, naming);
        return true;
    }

private:
    // Inside quotes only a quote means anything.
    std::size_t nextSpecial(bool inQuotes) const {
        if (inQuotes) return std::min(text_.find('"', position_), text_.size());
        std::size_t at = position_;
        while (at < text_.size() && !special_[static_cast<unsigned char>(text_[at])]) ++at;
        return at;
    }

    bool atCharacter(char c) const {
        return position_ < text_.size() && text_[position_] == c && text::standsAlone(text_, position_);
    }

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

    std::string_view text_;
    std::size_t position_ = 0;
    char delimiter_;
    std::array<bool, 256> special_{};
    std::string field_;
    std::size_t cells_ = 0;
};

// Undoes the export's formula guard: an apostrophe in front of a formula character goes.
std::string_view withoutGuard(std::string_view value) {
    if (value.size() >= 2 && value[0] == '\'' && isFormulaTrigger(value[1])) value.remove_prefix(1);
    return value;
}

// The number of user-perceived characters of the text when it has at most `most` of them and no
// more bytes than any text of that many characters; none when it is longer.
std::optional<std::size_t> charactersWithin(std::string_view text, std::size_t most) {
    if (text.size() > most * kMostBytesPerCharacter) return std::nullopt;
    text::GraphemeCursor cursor(text);
    std::size_t count = 0;
    while (!cursor.next().empty()) {
        if (++count > most) return std::nullopt;
    }
    return count;
}

// Whether the text has more than `most` characters, or more bytes than any text of that many.
bool longerThan(std::string_view text, std::size_t most) {
    return text.size() > most && !charactersWithin(text, most); // every character takes a byte at least
}

// The text's first `most` characters, whole ones only, and no more bytes than any text of that
// many characters takes.
std::string_view leadingCharacters(std::string_view text, std::size_t most) {
    const std::size_t bytes = most * kMostBytesPerCharacter;
    text::GraphemeCursor cursor(text);
    std::size_t end = 0;
    for (std::size_t count = 0; count < most && !cursor.next().empty() && cursor.position() <= bytes; ++count)
        end = cursor.position();
    return text.substr(0, end);
}

// The tags of a cell, trimmed, empty ones left out: in file order, as many as fit together in the
// bounds. `shortened` when some did not fit. The cell is read only as far as the tags kept.
std::vector<std::string_view> keptTags(std::string_view cell, bool& shortened) {
    std::vector<std::string_view> tags;
    std::size_t characters = 0;
    for (std::size_t start = 0, at = 0; at <= cell.size(); ++at) {
        const bool separates =
            at == cell.size() || ((cell[at] == ';' || cell[at] == '|') && text::standsAlone(cell, at));
        if (!separates) continue;
        const auto tag = text::trimBlanks(cell.substr(start, at - start));
        start = at + 1;
        if (tag.empty()) continue;
        const auto length = tags.size() < maxTags ? charactersWithin(tag, maxTagsCharacters - characters)
                                                  : std::optional<std::size_t>();
        if (!length) {
            shortened = true;
            break;
        }
        characters += *length;
        tags.push_back(tag);
    }
    return tags;
}

// Distinct texts, held end to end in one buffer and found through an open-addressed table: a
// million short keys cost little more than their bytes. A slot holds one past the text's index over
// the low half of its hash, so that a probe seldom reads the text itself and growing the table
// never hashes a text again.
class DistinctTexts {
public:
    // Room for `count` texts of `bytes` in all, so that nothing is copied or hashed again as they
    // come. Reserved memory that is never written costs nothing, and the table's slots are taken
    // zeroed from the system, so a table that stays nearly empty costs a few pages.
    void reserve(std::size_t count, std::size_t bytes) {
        bytes_.reserve(bytes);
        ends_.reserve(count);
        std::size_t slots = 64;
        while (slots < 2 * (count + 1)) slots *= 2;
        if (slots > slotCount_) allocate(slots);
    }

    // Adds the text; false when it was there already.
    bool insert(std::string_view text) {
        if (2 * (ends_.size() + 1) > slotCount_) grow();
        const std::size_t hash = std::hash<std::string_view>{}(text);
        const std::size_t slot = find(text, hash);
        if (slots_[slot] != 0) return false;
        bytes_.append(text);
        ends_.push_back(bytes_.size());
        slots_[slot] = (static_cast<std::uint64_t>(ends_.size()) << 32) | (hash & kHashBits);
        return true;
    }

    bool contains(std::string_view text) const {
        return slotCount_ != 0 && slots_[find(text, std::hash<std::string_view>{}(text))] != 0;
    }

    std::size_t size() const { return ends_.size(); }

    // The first `count` texts in ascending order.
    std::vector<std::string> smallest(std::size_t count) const {
        std::vector<std::string_view> views;
        views.reserve(ends_.size());
        for (std::size_t i = 0; i < ends_.size(); ++i) views.push_back(at(i));
        const auto end = views.begin() + static_cast<std::ptrdiff_t>(std::min(count, views.size()));
        std::partial_sort(views.begin(), end, views.end());
        return {views.begin(), end};
    }

private:
    static constexpr std::uint64_t kHashBits = 0xFFFF'FFFF;

    struct Free {
        void operator()(std::uint64_t* slots) const { std::free(slots); }
    };
    using Slots = std::unique_ptr<std::uint64_t[], Free>;

    std::string_view at(std::size_t index) const {
        const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
        return std::string_view(bytes_).substr(begin, ends_[index] - begin);
    }

    // The slot that holds the text, else the empty slot where it goes.
    std::size_t find(std::string_view text, std::uint64_t hash) const {
        const std::size_t mask = slotCount_ - 1;
        for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            const std::uint64_t held = slots_[slot];
            if (held == 0) return slot;
            if ((held & kHashBits) == (hash & kHashBits) && at((held >> 32) - 1) == text) return slot;
        }
    }

    void grow() { allocate(std::max<std::size_t>(64, 2 * slotCount_)); }

    // A zeroed table of `count` slots holding what the old one held.
    void allocate(std::size_t count) {
        Slots old(static_cast<std::uint64_t*>(std::calloc(count, sizeof(std::uint64_t))));
        if (!old) throw std::bad_alloc();
        old.swap(slots_);
        const std::size_t oldCount = std::exchange(slotCount_, count);
        const std::size_t mask = count - 1;
        for (std::size_t i = 0; i < oldCount; ++i) {
            const std::uint64_t held = old[i];
            if (held == 0) continue;
            std::size_t slot = held & kHashBits & mask;
            while (slots_[slot] != 0) slot = (slot + 1) & mask;
            slots_[slot] = held;
        }
    }

    std::string bytes_;
    std::vector<std::size_t> ends_;
    Slots slots_;
    std::size_t slotCount_ = 0;
};

enum class Skip { none, quietly, tooLong };

// The cells of a row besides its term as a keyword holds them: trimmed, without the export's
// guard, the tags split, each within its bound; empty when the file has no such column or the row
// no such cell.
struct OtherCells {
    std::string_view store, notes;
    std::vector<std::string_view> tags;
    // Some cell was longer than its bound.
    bool shortened = false;

    OtherCells(const Row& row, const Columns& columns) {
        if (columns.store && row.store) {
            store = text::trimBlanks(*row.store);
            // No storefront is this long: the keyword goes where a row without one goes.
            if (longerThan(store, maxStoreCharacters)) {
                store = {};
                shortened = true;
            }
        }
        if (columns.notes && row.notes) {
            notes = withoutGuard(text::trimWhiteSpace(*row.notes));
            if (const auto kept = leadingCharacters(notes, maxNotesCharacters); kept.size() < notes.size()) {
                notes = text::trimWhiteSpace(kept);
                shortened = true;
            }
        }
        if (columns.tags && row.tags) tags = keptTags(withoutGuard(text::trimBlanks(*row.tags)), shortened);
    }
};

// Everything the parser learns of the keywords: the first ones in full, the rest as totals.
class Collector {
public:
    // A row's key is at most its line and a tab, so the text bounds the keys, and the stores.
    Collector(std::string_view text, std::size_t kept, std::size_t keptStores,
              const std::vector<std::string>& knownTags)
        : kept_(kept), keptStores_(keptStores) {
        const auto lines = static_cast<std::size_t>(
            std::max(std::count(text.begin(), text.end(), '\n'), std::count(text.begin(), text.end(), '\r')));
        keys_.reserve(lines + 1, text.size() + lines + 1);
        stores_.reserve(lines + 1, text.size());
        for (const auto& tag : knownTags) knownTags_.insert(tag);
    }

    // Takes the row's keyword unless the row is skipped.
    Skip take(const Row& row, const Columns& columns) {
        if (row.termTooLong) return Skip::tooLong;
        if (!row.term) return Skip::quietly;
        NormalizedTerm term = withoutGuard(text::trimBlanks(*row.term));
        if (term.empty()) return Skip::quietly;
        if (longerThan(term.text(), maxTermCharacters)) return Skip::tooLong;
        const OtherCells cells(row, columns);
        std::optional<std::string> store;
        if (!cells.store.empty()) store = text::lowercase(cells.store);
        key_ = store.value_or("");
        key_ += '\t';
        key_ += term.text();
        if (!keys_.insert(key_)) return Skip::quietly;
        if (store) stores_.insert(*store);
        ++parsed_.count;
        parsed_.hasNotesOrTags = parsed_.hasNotesOrTags || !cells.notes.empty() || !cells.tags.empty();
        if (parsed_.keywords.size() < kept_) {
            parsed_.shortened += cells.shortened;
            parsed_.keywords.push_back({std::move(term), std::move(store),
                                        cells.notes.empty() ? std::nullopt : std::optional<std::string>(cells.notes),
                                        admittedTags(cells.tags)});
        }
        return Skip::none;
    }

    void countTooLong() { ++parsed_.tooLong; }

    Parsed finish() {
        parsed_.stores = stores_.smallest(keptStores_);
        parsed_.storeCount = stores_.size();
        parsed_.tagsLeftOut = leftOutTags_.size();
        return std::move(parsed_);
    }

private:
    // The tags the library knows or that are among the first new ones; the other new ones are
    // left out and counted.
    std::vector<std::string> admittedTags(const std::vector<std::string_view>& tags) {
        std::vector<std::string> admitted;
        for (const auto tag : tags) {
            const bool admit = knownTags_.contains(tag) || newTags_.contains(tag) ||
                               (newTags_.size() < maxNewTags && newTags_.insert(tag));
            if (admit) {
                admitted.emplace_back(tag);
            } else {
                leftOutTags_.insert(tag);
            }
        }
        return admitted;
    }

    std::size_t kept_;
    std::size_t keptStores_;
    Parsed parsed_;
    DistinctTexts keys_, stores_, knownTags_, newTags_, leftOutTags_;
    std::string key_;
};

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
    // Opening a FIFO waits for a writer and reading a device may never end, so only a regular file
    // is opened, and without waiting, in case the name was swapped for something else meanwhile.
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) throw ImportError::unreadable();
    if (exceeds(static_cast<std::uintmax_t>(info.st_size), limit)) throw ImportError::tooLarge(limit);
    const FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) throw ImportError::unreadable();
    // One byte past the limit is enough to know the file is too large.
    const std::uintmax_t bound = limit < 0 ? 0 : static_cast<std::uintmax_t>(limit) + 1;
    std::string bytes;
    bytes.reserve(
        static_cast<std::size_t>(std::min<std::uintmax_t>(static_cast<std::uintmax_t>(info.st_size) + 1, bound)));
    char buffer[1 << 16];
    while (bytes.size() < bound) {
        checkCancellation();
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

Parsed parse(std::string_view text, std::size_t kept, std::size_t keptStores,
             const std::vector<std::string>& knownTags) {
    std::string visible;
    text = visiblePart(text, visible);
    Tokenizer tokenizer(text, detectDelimiter(text));
    // Until a row that is not blank comes, the first cell is the term of a file without header.
    std::optional<Columns> columns;
    Collector collector(text, kept, keptStores, knownTags);
    Row row;
    while (tokenizer.nextRow(row, columns.value_or(Columns{}), !columns)) {
        checkCancellation();
        if (row.blank) continue;
        if (!columns) {
            columns = namedColumns(row);
            if (columns->header) continue;
        }
        if (collector.take(row, *columns) == Skip::tooLong) collector.countTooLong();
    }
    return collector.finish();
}

} // namespace kestravo::KeywordCSV
