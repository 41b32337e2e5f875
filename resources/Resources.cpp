#include "resources/Resources.hpp"

namespace kestravo::resources {

std::optional<std::string_view> find(std::string_view name) {
    for (const auto& entry : detail::entries()) {
        if (entry.name == name) return entry.bytes;
    }
    return std::nullopt;
}

}
