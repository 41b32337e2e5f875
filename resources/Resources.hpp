#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace kestravo::resources {

// The data files shipped inside the program, by file name ("countries.json").
std::optional<std::string_view> find(std::string_view name);

// Every shipped file name, in listing order.
std::vector<std::string_view> names();

namespace detail {
struct Entry {
    std::string_view name;
    std::string_view bytes;
};
std::span<const Entry> entries();
}

}
