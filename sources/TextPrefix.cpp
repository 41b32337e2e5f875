/*
 * Cuts text by user-perceived characters and turns raw bytes into valid UTF-8.
 */
#include "sources/TextPrefix.hpp"

#include "models/Text.hpp"

namespace kestravo {

std::string_view characterPrefix(std::string_view text, std::size_t count) {
    if (count == 0) return {};
    if (text.size() <= count) return text; // never more characters than bytes
    const auto characters = text::graphemes(text);
    if (characters.size() <= count) return text;
    const auto& last = characters[count - 1];
    // Ends just after the last kept character; the pointer difference works because the graphemes
    // are views into the same text.
    return text.substr(0, static_cast<std::size_t>(last.data() + last.size() - text.data()));
}

std::string decodeUtf8Lossy(std::string_view bytes) {
    if (text::isValidUtf8(bytes)) return std::string(bytes);
    return text::fromCodePoints(text::codePoints(bytes));
}

}
