#pragma once

// Where a quote, a delimiter or a line end stands in a keyword file: at its own code point,
// whatever a mark beside it joins it to on screen. The writer quotes and the reader splits by
// this one rule, so a cell that begins with a combining mark or a joiner, or ends with a
// prepended mark, comes back cell for cell.

#include <string>
#include <string_view>

namespace kestravo::CSVQuoting {

inline constexpr char kQuote = '"';

// LF, CR, and CR LF taken as one, end a row; every other line break is text.
constexpr bool isRowEnd(char c) { return c == '\n' || c == '\r'; }

// Whether the cell reads back as one cell only in quotes: it holds a quote, a row end or the
// delimiter.
bool needsQuotes(std::string_view cell, char delimiter);

// The cell as it is written: in quotes, with each of its quotes doubled, where it needs them;
// else as it is.
std::string written(std::string_view cell, char delimiter);

}
