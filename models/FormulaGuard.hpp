#pragma once

// Keeps spreadsheets from taking a text cell of a keyword file for a formula: an apostrophe in
// front of it, which reading the file takes away again.

#include <string>
#include <string_view>

namespace kestravo::FormulaGuard {

// A cell that begins with one of these is a formula to a spreadsheet. Tested on the first code
// point, not the first character, since that is what spreadsheets look at.
constexpr bool isTrigger(char c) { return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r'; }

// The cell with an apostrophe in front when it begins with a trigger, or with apostrophes and
// then a trigger (which reading would otherwise take for a guarded cell), so that
// unguarded(guarded(x)) is x for every text.
std::string guarded(std::string cell);

// The value without the one apostrophe guarded() puts in front; any other value as it is, a lone
// apostrophe or one before a letter included.
std::string_view unguarded(std::string_view value);

}
