/*
 * Checks how a note is shortened: a table cell shows its first line up to 100 characters, a
 * tooltip the whole note up to 1000, each with an ellipsis only when the limit cuts something off.
 * Characters are counted as a reader sees them, not as bytes or code points.
 */
#include <gtest/gtest.h>

#include "app/format/NoteText.hpp"

namespace kestravo {
namespace {

std::string repeated(std::string_view piece, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += piece;
    return text;
}

// Four emoji held together by three joiners: 7 code points and 25 bytes in UTF-8, but one
// character on screen. A cut by bytes or code points would break the family apart.
const std::string kFamily = "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466";

TEST(NoteText, ACellShowsTheFirstLineUpToAHundredCharacters) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"Try in the subtitle", "Try in the subtitle"},
        {"First line\nsecond line", "First line"},
        {"First line\r\nsecond line", "First line"},
        {"one\u2028two", "one"},
        {"one\u2029two", "one"},
        {"\nsecond line", ""},
        {repeated("a", 100), repeated("a", 100)},
        {repeated("a", 101), repeated("a", 100) + "\u2026"},
        {repeated(kFamily, 100), repeated(kFamily, 100)},
        {repeated(kFamily, 5000), repeated(kFamily, 100) + "\u2026"},
        {repeated("e\u0301", 101) + "\nmore", repeated("e\u0301", 100) + "\u2026"},
    };
    for (const auto& [notes, shown] : cases) EXPECT_EQ(noteLine(notes), shown) << notes;
}

TEST(NoteText, ATooltipShowsTheWholeNoteUpToAThousandCharacters) {
    // Line breaks are kept and count as characters: 300 times "line\n" is 1500, so the cut at 1000
    // leaves 200 lines.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"Spring push\nthen the summer sale", "Spring push\nthen the summer sale"},
        {"one\r\ntwo\u2028three\n", "one\r\ntwo\u2028three\n"},
        {repeated("a", 1000), repeated("a", 1000)},
        {repeated("a", 1001), repeated("a", 1000) + "\u2026"},
        {repeated("line\n", 300), repeated("line\n", 200) + "\u2026"},
        {repeated(kFamily, 5000), repeated(kFamily, 1000) + "\u2026"},
    };
    for (const auto& [notes, shown] : cases) EXPECT_EQ(noteWhole(notes), shown) << notes;
}

}
}
