#include "app/format/NoteText.hpp"

#include "models/Text.hpp"

namespace kestravo {

// Walks no further than the characters kept, however long the note.
std::string noteLine(std::string_view notes) {
    text::GraphemeCursor cursor(notes);
    for (std::size_t count = 0;; ++count) {
        const std::size_t at = cursor.position();
        const std::string_view character = cursor.next();
        if (character.empty() || text::isLineBreak(text::firstCodePoint(character))) {
            return std::string(notes.substr(0, at));
        }
        if (count == kNoteLineCharacters) return std::string(notes.substr(0, at)) + "\u2026";
    }
}

}
