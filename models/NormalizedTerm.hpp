#pragma once

// A keyword in its normalised form. Making one normalises the text, so whoever holds one
// never normalises it again.

#include <string>
#include <string_view>

namespace kestravo {

class NormalizedTerm {
public:
    NormalizedTerm() = default;
    // Normalise the text; converting, so that any text can stand where a term is expected.
    NormalizedTerm(std::string_view text); // NOLINT(google-explicit-constructor)
    NormalizedTerm(const std::string& text) : NormalizedTerm(std::string_view(text)) {} // NOLINT
    NormalizedTerm(const char* text) : NormalizedTerm(std::string_view(text)) {} // NOLINT

    const std::string& text() const { return text_; }
    bool empty() const { return text_.empty(); }

    friend bool operator==(const NormalizedTerm& a, const NormalizedTerm& b);

private:
    std::string text_;
};

}
