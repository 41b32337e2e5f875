/*
 * Finds shipped files by scanning the entry list in order, so the first of two equal names wins;
 * results are views, not copies.
 */
#include "resources/Resources.hpp"

namespace kestravo::resources {

std::optional<std::string_view> find(std::string_view name) {
    for (const auto& entry : detail::entries()) {
        if (entry.name == name) return entry.bytes;
    }
    return std::nullopt;
}

std::vector<std::string_view> names() {
    std::vector<std::string_view> result;
    for (const auto& entry : detail::entries()) result.push_back(entry.name);
    return result;
}

}
