/*
 * Checks which strings isValidUrl accepts, first byte by byte and then through whole strings. It
 * judges characters and percent escapes rather than structure, so "%41" alone passes while the
 * empty string fails.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "models/Url.hpp"

using namespace kestravo;

// Every byte, alone and between letters: only ASCII letters, digits and the punctuation a URL
// may carry pass; "%" passes only as the start of an escape, which no single byte completes.
TEST(IsValidUrl, AcceptsExactlyTheCharactersAUrlMayCarry) {
    // strchr also finds the terminating zero of its string, so without the check for 0 the NUL
    // byte would count as allowed.
    const auto allowed = [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               (c != 0 && std::strchr("-._~:/?#[]@!$&'()*+,;=", c) != nullptr);
    };
    // The counter is an int because an unsigned char wraps from 255 to 0 and would never end the
    // loop.
    for (int b = 0; b < 256; ++b) {
        const auto c = static_cast<unsigned char>(b);
        const std::string alone(1, static_cast<char>(c));
        const std::string between = "a" + alone + "b";
        EXPECT_EQ(isValidUrl(alone), allowed(c)) << "byte " << b;
        EXPECT_EQ(isValidUrl(between), allowed(c)) << "byte " << b;
    }
}

TEST(IsValidUrl, Cases) {
    // The text is a std::string so that the row with an embedded NUL keeps its three bytes. An
    // escape needs two hex digits of either case after each "%", hence "%aF" passes and "%41%"
    // fails on its last sign.
    const struct {
        std::string text;
        bool valid;
    } cases[] = {
        {"", false},
        {"https://is1-ssl.mzstatic.com/image/thumb/Purple126/v4/ab/AppIcon-0-0-1x_U007emarketing.png/100x100bb.jpg",
         true},
        {"https://example.com/a%20b", true},
        {"%41", true},
        {"%aF", true},
        {"a%41%42", true},
        {"%", false},
        {"%4", false},
        {"a%4", false},
        {"%4g", false},
        {"%G1", false},
        {"%%41", false},
        {"%41%", false},
        {"https://example.com/a b", false},
        {"https://example.com/\xc3\xa9", false},
        {"https://example.com/\"x\"", false},
        {"https://example.com/<x>", false},
        {"https://example.com/{x}|^`\\", false},
        {std::string("a\0b", 3), false},
        {"a\x7f", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isValidUrl(c.text), c.valid) << c.text;
}
