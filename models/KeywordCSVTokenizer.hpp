#pragma once

// The keyword file reader's first step: the delimiter, and the text split into rows, keeping
// only the cells of the columns that are read.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kestravo::KeywordCSV {

// Where the columns that are read stand.
struct Columns {
    bool header = false;
    std::size_t term = 0;
    std::optional<std::size_t> store, notes, tags;
};

// What the reader keeps of a row: the cells of the columns it reads, whether every cell is
// blank, and the columns the row names were it the header. Never the whole row, so that a row
// of a million cells costs what a row of four does.
struct Row {
    bool blank = true;
    // A term cell too long to read is not kept.
    bool termTooLong = false;
    std::optional<std::string> term, store, notes, tags;
    std::optional<std::size_t> namesTerm, namesStore, namesNotes, namesTags;
};

// The most frequent of comma, semicolon and tab in the first non-empty line; comma on a tie.
char detectDelimiter(std::string_view text);

// Splits text into rows in one pass over its bytes. Only the delimiter, the quote and the row ends
// mean anything to it, each at its own code point (CSVQuoting); the bytes between them are copied
// in one go.
class Tokenizer {
public:
    Tokenizer(std::string_view text, char delimiter);

    // Reads the next row, keeping the cells of `columns`; with `naming`, also notes the columns
    // the row would name as a header. False at the end of the text.
    bool nextRow(Row& row, const Columns& columns, bool naming);

private:
    std::size_t nextSpecial(bool inQuotes) const;
    bool at(char c) const { return position_ < text_.size() && text_[position_] == c; }
    void endCell(Row& row, const Columns& columns, bool naming);

    std::string_view text_;
    std::size_t position_ = 0;
    char delimiter_;
    std::array<bool, 256> special_{};
    std::string field_;
    std::size_t cells_ = 0;
};

}
