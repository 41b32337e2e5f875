#include "app/format/NoteText.hpp"

#include "models/Text.hpp"

namespace kestravo {

namespace {

// The note up to its first line break (when `oneLine`) or its `most`-th user-perceived character,
// whichever comes first, ending in "…" when cut at a character. Walks no further than the
// characters kept, however long the note.
std::string beginningOf(std::string_view notes, std::size_t most, bool oneLine) {
    text::GraphemeCursor cursor(notes);
    for (std::size_t count = 0;; ++count) {
        const std::size_t at = cursor.position();
        const std::string_view character = cursor.next();
        if (character.empty() || (oneLine && text::isLineBreak(text::firstCodePoint(character)))) {
            return std::string(notes.substr(0, at));
        }
        if (count == most) return std::string(notes.substr(0, at)) + "\u2026";
    }
}

}

std::string noteLine(std::string_view notes) { return beginningOf(notes, kNoteLineCharacters, true); }

std::string noteWhole(std::string_view notes) { return beginningOf(notes, kNoteWholeCharacters, false); }

}
