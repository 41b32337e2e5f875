#pragma once

#include <utility>

namespace kestravo {

// Assigns and tells whether the value changed, for setters that notify only on a change.
template <typename T> bool assignIfChanged(T& field, T value) {
    if (field == value) return false;
    field = std::move(value);
    return true;
}

}
