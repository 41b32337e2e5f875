#pragma once

// Hashes of the research rows that agree with their equality: texts hash by their canonical
// composition, stored words by their text, optionals tell absent from every value.

#include <concepts>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>

#include "models/AppID.hpp"
#include "models/EnumWords.hpp"
#include "models/Text.hpp"

namespace kestravo::valuehash {

inline std::size_t of(const std::string& text) { return std::hash<std::string>{}(text::nfc(text)); }
inline std::size_t of(AppID id) { return std::hash<AppID>{}(id); }
inline std::size_t of(std::int64_t value) { return std::hash<std::int64_t>{}(value); }
inline std::size_t of(bool value) { return std::hash<bool>{}(value); }
template <typename E>
requires std::is_enum_v<E> std::size_t of(E value) { return std::hash<std::string_view>{}(toString(value)); }
template <typename T> std::size_t of(const std::optional<T>& value) { return value ? of(*value) * 31 + 1 : 0; }

template <typename... T> std::size_t ofFields(const std::tuple<const T&...>& fields) {
    std::size_t seed = 0;
    std::apply(
        [&](const auto&... field) { ((seed ^= of(field) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2)), ...); },
        fields);
    return seed;
}

}

// Declares std::hash of a type over its fields() tuple.
#define KESTRAVO_VALUE_HASH(Type)                                                                                   \
    template <> struct std::hash<Type> {                                                                            \
        std::size_t operator()(const Type& value) const { return ::kestravo::valuehash::ofFields(value.fields()); } \
    };
