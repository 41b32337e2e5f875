#pragma once

// Stored words of enumerations: each enum specialises EnumWords with its cases in order and
// their words; toString/fromString/allCases then work for every one of them.

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace kestravo {

template <typename E> struct EnumWords;

template <typename E> constexpr std::string_view toString(E value) {
    for (const auto& [candidate, word] : EnumWords<E>::words) {
        if (candidate == value) return word;
    }
    return {};
}

// Exact, case-sensitive match of a stored word.
template <typename E> constexpr std::optional<E> fromString(std::string_view word) {
    for (const auto& [candidate, candidateWord] : EnumWords<E>::words) {
        if (candidateWord == word) return candidate;
    }
    return std::nullopt;
}

template <typename E> constexpr auto allCases() {
    constexpr auto& words = EnumWords<E>::words;
    return [&]<std::size_t... I>(std::index_sequence<I...>) { return std::array<E, sizeof...(I)>{words[I].first...}; }
    (std::make_index_sequence<words.size()>{});
}

}
