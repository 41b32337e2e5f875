#pragma once

// What the places that only show a note show of it. The whole of a note is laid out only where it
// is edited: a long note of colour emoji takes the GUI thread a second to lay out.

#include <cstddef>
#include <string>
#include <string_view>

namespace kestravo {

// The characters a cell shows of a note's first line at most.
inline constexpr std::size_t kNoteLineCharacters = 100;
// The characters a tooltip shows of a note at most: far more than any real note holds.
inline constexpr std::size_t kNoteWholeCharacters = 1000;

// A cell's note: its first line, cut after kNoteLineCharacters user-perceived characters with "…".
std::string noteLine(std::string_view notes);
// A tooltip's note: all of it, lines and all; a huge one cut after kNoteWholeCharacters
// user-perceived characters with "…".
std::string noteWhole(std::string_view notes);

}
