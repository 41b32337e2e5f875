/*
 * Compares value types field by field through a set of overloads that call each other. The macro
 * gives a type an operator== that hands both fields() tuples to sameFields, which picks an
 * overload of same for each field. Containers recurse into their elements, and a nested value type
 * comes back through its own operator==.
 */
#pragma once

// Field-wise equality of plain values: text by canonical equivalence, doubles numerically,
// optionals and lists element by element. A value type lists its fields once in `fields()`.

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "models/Text.hpp"

namespace kestravo::equality {

inline bool same(const std::string& a, const std::string& b) { return text::canonicallyEqual(a, b); }
// Declared before any body, since std types bring in only namespace std at instantiation: a vector
// inside an optional would otherwise fall to the generic ==.
template <typename T> bool same(const T& a, const T& b);
template <typename T> bool same(const std::optional<T>& a, const std::optional<T>& b);
template <typename T> bool same(const std::vector<T>& a, const std::vector<T>& b);
template <typename K, typename V> bool same(const std::map<K, V>& a, const std::map<K, V>& b);

template <typename T> bool same(const T& a, const T& b) { return a == b; }

template <typename T> bool same(const std::optional<T>& a, const std::optional<T>& b) {
    if (a.has_value() != b.has_value()) return false;
    // Sizes of presence already match here, so an empty a means both are empty, which counts as
    // equal.
    return !a || same(*a, *b);
}

template <typename T> bool same(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!same(a[i], b[i])) return false;
    }
    return true;
}

template <typename K, typename V> bool same(const std::map<K, V>& a, const std::map<K, V>& b) {
    if (a.size() != b.size()) return false;
    // Pairs entries by position in key order; the size check keeps j from running past its end.
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        if (!same(i->first, j->first) || !same(i->second, j->second)) return false;
    }
    return true;
}

// Takes tuples of const references, which std::tie yields inside a const fields(). The fold stops
// at the first differing field.
template <typename... T> bool sameFields(const std::tuple<const T&...>& a, const std::tuple<const T&...>& b) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) { return (same(std::get<I>(a), std::get<I>(b)) && ...); }
    (std::index_sequence_for<T...>{});
}

}

// Declares operator== over the type's fields() tuple.
#define KESTRAVO_VALUE_EQUALITY(Type)                                    \
    friend bool operator==(const Type& a, const Type& b) {               \
        return ::kestravo::equality::sameFields(a.fields(), b.fields()); \
    }
