#pragma once

// Background work of the engine absorbs failures where they happen; these helpers say so in
// one place.

#include <exception>
#include <optional>
#include <type_traits>

namespace kestravo::besteffort {

template <typename T> struct Flat { using type = std::optional<T>; };
template <typename T> struct Flat<std::optional<T>> { using type = std::optional<T>; };

// The result of `body`, or none when it throws; a body that returns an optional gives it as is.
template <typename F> auto orNone(F&& body) -> typename Flat<std::invoke_result_t<F>>::type {
    try {
        return body();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Runs `body`; false when it throws.
template <typename F> bool succeeded(F&& body) {
    try {
        body();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}
