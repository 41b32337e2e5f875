#pragma once

// A keyword in its normalised form. Making one normalises the text, so whoever holds one
// never normalises it again.

#include <cstddef>
#include <string>
#include <string_view>

namespace kestravo {

class NormalizedTerm {
public:
    // No real keyword is this long: the store's keyword field holds 100 characters, and twice that
    // leaves room for any phrase someone searches for. Every way a keyword comes in (typed, picked,
    // imported) refuses a longer one, so that whatever the library holds, a file can bring back.
    static constexpr std::size_t kMaxCharacters = 200;

    NormalizedTerm() = default;
    // Normalise the text; converting, so that any text can stand where a term is expected.
    NormalizedTerm(std::string_view text); // NOLINT(google-explicit-constructor)
    NormalizedTerm(const std::string& text) : NormalizedTerm(std::string_view(text)) {} // NOLINT
    NormalizedTerm(const char* text) : NormalizedTerm(std::string_view(text)) {} // NOLINT

    const std::string& text() const { return text_; }
    bool empty() const { return text_.empty(); }
    // Longer than kMaxCharacters user-perceived characters.
    bool tooLong() const { return isTooLong(text_); }
    static bool isTooLong(std::string_view text);

    friend bool operator==(const NormalizedTerm& a, const NormalizedTerm& b);

private:
    std::string text_;
};

}
