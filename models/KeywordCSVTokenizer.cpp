/*
 * Picks the delimiter and cuts the text into rows, one for each call of nextRow. nextRow jumps
 * from one special byte to the next and gathers the bytes between them in field_; endCell copies a
 * finished field into the Row if its column is wanted, then empties it. position_ carries over
 * from call to call, while field_ and cells_ start afresh with each row. Cells leave here unquoted
 * but untrimmed and with any formula guard still on, which the caller has to deal with.
 */
#include "models/KeywordCSVTokenizer.hpp"

#include <algorithm>

#include "models/CSVQuoting.hpp"
#include "models/Text.hpp"

namespace kestravo::KeywordCSV {
namespace {

constexpr std::array<std::string_view, 6> kTermAliases{"keyword",     "keywords",   "term",
                                                       "search term", "searchterm", "query"};
constexpr std::array<std::string_view, 4> kStoreAliases{"store", "country", "storefront", "market"};
constexpr std::array<std::string_view, 2> kNotesAliases{"notes", "note"};
constexpr std::array<std::string_view, 2> kTagsAliases{"tags", "tag"};
// Lower-casing never shrinks a code point below one byte, and no code point takes more than
// four: a longer cell cannot name a column.
constexpr std::size_t kLongestHeaderCell = 4 * std::string_view("search term").size();
// A term cell longer than this is too long without being normalised: far more than a keyword's
// characters take, with room for runs of white space that collapse to one space.
constexpr std::size_t kMaxTermCellBytes = 64 * 1024;

template <std::size_t N> bool isAlias(const std::array<std::string_view, N>& aliases, std::string_view name) {
    return std::find(aliases.begin(), aliases.end(), name) != aliases.end();
}

// The first matching column wins: "Keyword,Term,Store" sets namesTerm to 0 and namesStore to 2.
// The alias lists share no name, so one cell names at most one column.
void name(Row& row, std::size_t index, std::string_view name) {
    if (!row.namesTerm && isAlias(kTermAliases, name)) row.namesTerm = index;
    if (!row.namesStore && isAlias(kStoreAliases, name)) row.namesStore = index;
    if (!row.namesNotes && isAlias(kNotesAliases, name)) row.namesNotes = index;
    if (!row.namesTags && isAlias(kTagsAliases, name)) row.namesTags = index;
}

// The length of the line break at `at`, 0 when there is none.
std::size_t lineBreakAt(std::string_view text, std::size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) return text::isLineBreak(byte) ? 1 : 0;
    const char32_t c = text::firstCodePoint(text.substr(at, 3));
    // In UTF-8 a code point from 0x80 up to 0x7FF takes two bytes and one from there to 0xFFFF
    // three, which is also why three bytes are enough to look at.
    return text::isLineBreak(c) ? (c < 0x800 ? 2 : 3) : 0;
}

}

char detectDelimiter(std::string_view text) {
    constexpr std::array<char, 3> kCandidates{',', ';', '\t'};
    std::array<std::size_t, 3> counts{};
    bool lineHasCharacters = false;
    for (std::size_t at = 0; at < text.size();) {
        if (const auto length = lineBreakAt(text, at)) {
            // Leading empty lines are passed over, but a line of spaces has characters and ends
            // the search.
            if (lineHasCharacters) break;
            at += length;
            continue;
        }
        lineHasCharacters = true;
        for (std::size_t i = 0; i < kCandidates.size(); ++i) counts[i] += text[at] == kCandidates[i];
        ++at;
    }
    // A plain keyword list usually has none of the three in its first line; the counts are then 0,
    // 0, 0 and the comma is taken.
    const auto best = std::max_element(counts.begin(), counts.end()); // first of equal maxima
    return kCandidates[static_cast<std::size_t>(best - counts.begin())];
}

Tokenizer::Tokenizer(std::string_view text, char delimiter) : text_(text), delimiter_(delimiter) {
    // One flag per byte value. The cast is needed because a plain char may be negative from 0x80
    // on and would index outside the table.
    for (const char c : {CSVQuoting::kQuote, '\r', '\n', delimiter}) special_[static_cast<unsigned char>(c)] = true;
}

bool Tokenizer::nextRow(Row& row, const Columns& columns, bool naming) {
    // The caller passes the same Row each time, so cells of the row before must not survive.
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
        if (inQuotes) {
            // A doubled quote stands for one quote and leaves the quoted state on; a single one
            // ends it. The cell "a ""b""" is read as a "b".
            if (at(CSVQuoting::kQuote)) {
                ++position_;
                field_ += CSVQuoting::kQuote;
            } else {
                inQuotes = false;
            }
        } else if (c == CSVQuoting::kQuote) {
            inQuotes = true;
        } else if (c == delimiter_) {
            endCell(row, columns, naming);
        } else {
            // CR LF is one row end. Without this step the LF would produce an extra blank row.
            if (c == '\r' && at('\n')) ++position_;
            endCell(row, columns, naming);
            return true;
        }
    }
    // Text that ends in a line break yields no further row, but "a," at the end still gives its
    // second, empty cell, since cells_ is already 1.
    if (field_.empty() && cells_ == 0) return false;
    endCell(row, columns, naming);
    return true;
}

// Inside quotes only a quote means anything.
std::size_t Tokenizer::nextSpecial(bool inQuotes) const {
    // When no quote follows, find returns npos and the minimum turns it into the end of the text,
    // so an unclosed quote takes in everything that is left.
    if (inQuotes) return std::min(text_.find(CSVQuoting::kQuote, position_), text_.size());
    std::size_t at = position_;
    while (at < text_.size() && !special_[static_cast<unsigned char>(text_[at])]) ++at;
    return at;
}

void Tokenizer::endCell(Row& row, const Columns& columns, bool naming) {
    const std::size_t index = cells_++;
    // A view into field_, valid only until the clear at the end. It serves the checks; what the
    // row keeps is the whole field.
    const std::string_view trimmed = text::trimBlanks(field_);
    if (!trimmed.empty()) {
        row.blank = false;
        if (naming && trimmed.size() <= kLongestHeaderCell) name(row, index, text::lowercase(trimmed));
    }
    if (index == columns.term) {
        // 65,536 bytes still pass. One more sets the flag and leaves row.term empty, so a reader
        // must test the flag before it takes a missing term for a short row.
        row.termTooLong = trimmed.size() > kMaxTermCellBytes;
        if (!row.termTooLong) row.term = field_;
    }
    // An unset column compares unequal to every index, so its cell is never copied.
    if (index == columns.store) row.store = field_;
    if (index == columns.notes) row.notes = field_;
    if (index == columns.tags) row.tags = field_;
    field_.clear();
}

}
