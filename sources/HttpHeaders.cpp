/*
 * Keeps fields in a plain vector and finds them by linear search, so order and repeated names
 * survive; every lookup and removal goes through headerNamesEqual.
 */
#include "sources/HttpHeaders.hpp"

#include <algorithm>

namespace kestravo {

bool headerNamesEqual(std::string_view a, std::string_view b) {
    // Folds only A to Z, so the result does not depend on the locale.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

HttpHeaders::HttpHeaders(std::initializer_list<std::pair<std::string, std::string>> fields) {
    // Uses set, so of repeated names in the list the last one stays.
    for (const auto& [name, value] : fields) set(name, value);
}

std::optional<std::string> HttpHeaders::get(std::string_view name) const {
    for (const auto& [fieldName, value] : fields_) {
        if (headerNamesEqual(fieldName, name)) return value;
    }
    return std::nullopt;
}

void HttpHeaders::set(std::string name, std::string value) {
    // The new field goes to the end, not to the place of the one it replaces.
    remove(name);
    add(std::move(name), std::move(value));
}

void HttpHeaders::add(std::string name, std::string value) { fields_.emplace_back(std::move(name), std::move(value)); }

void HttpHeaders::remove(std::string_view name) {
    std::erase_if(fields_, [&](const auto& field) { return headerNamesEqual(field.first, name); });
}

}
