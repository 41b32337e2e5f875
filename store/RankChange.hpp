#pragma once

#include <cstdint>
#include <optional>

namespace kestravo {

// The earlier position minus the current one, so a move up is positive. None when either is
// absent, or when no 64-bit integer holds the difference (positions of a crafted file).
inline std::optional<std::int64_t> rankChange(std::optional<std::int64_t> earlier, std::optional<std::int64_t> now) {
    std::int64_t change = 0;
    if (!earlier || !now || __builtin_sub_overflow(*earlier, *now, &change)) return std::nullopt;
    return change;
}

}
