#pragma once

// Reads a short text of a fixed format (a time stamp, a date) from the front, one token at a
// time. A read either takes what it asks for or takes nothing.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace kestravo {

class TextCursor {
public:
    explicit TextCursor(std::string_view text) : rest_(text) {}

    bool atEnd() const { return rest_.empty(); }
    char peek() const { return rest_.empty() ? '\0' : rest_.front(); }
    bool peekDigit() const { return isDigit(peek()); }

    bool take(char expected) {
        if (rest_.empty() || rest_.front() != expected) return false;
        rest_.remove_prefix(1);
        return true;
    }
    bool take(std::string_view expected) {
        if (!rest_.starts_with(expected)) return false;
        rest_.remove_prefix(expected.size());
        return true;
    }

    // The value of the run of ASCII digits that follows, at most `most` of them (up to 9);
    // none when fewer than `least` follow.
    std::optional<int> digits(std::size_t least, std::size_t most) {
        std::size_t count = 0;
        int value = 0;
        for (; count < most && count < rest_.size() && isDigit(rest_[count]); ++count)
            value = value * 10 + (rest_[count] - '0');
        if (count < least) return std::nullopt;
        rest_.remove_prefix(count);
        return value;
    }
    std::optional<int> digits(std::size_t count) { return digits(count, count); }

    // The index of the first of `words` that the text continues with, taken.
    template <std::size_t N> std::optional<int> word(const std::array<std::string_view, N>& words) {
        for (std::size_t i = 0; i < N; ++i) {
            if (take(words[i])) return static_cast<int>(i);
        }
        return std::nullopt;
    }

private:
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    std::string_view rest_;
};

}
