/*
 * Reads a whole text as a signed 64-bit decimal with an optional sign; empty, partly numeric or
 * out-of-range text gives none.
 */
#include "models/Integer.hpp"

#include <charconv>

namespace kestravo {

std::optional<std::int64_t> parseInteger(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    // Read as unsigned, which accepts no sign of its own, so "+-5" is refused.
    std::uint64_t magnitude = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, magnitude);
    if (error != std::errc() || ptr != end) return std::nullopt;
    constexpr std::uint64_t kMaxPositive = INT64_MAX;
    if (negative) {
        if (magnitude > kMaxPositive + 1) return std::nullopt;
        // The magnitude of INT64_MIN is one more than INT64_MAX, so it cannot be cast and then
        // negated like the others.
        return magnitude == kMaxPositive + 1 ? INT64_MIN : -static_cast<std::int64_t>(magnitude);
    }
    if (magnitude > kMaxPositive) return std::nullopt;
    return static_cast<std::int64_t>(magnitude);
}

}
