#pragma once

// Versioned parameter files among the shipped resources ("estimator_v…json", "landing_v…json"):
// every file that decodes competes, the highest version wins (the first met among equals), and
// the built-in set takes over when none decodes.

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "models/Json.hpp"

namespace kestravo::parameterfiles {

struct File {
    std::string_view name;
    std::string_view bytes;
};

// The shipped "json" files whose name begins with the prefix, in listing order.
std::vector<File> bundled(std::string_view prefix);

// The first element with the greatest `version`; none for an empty list.
template <typename T> std::optional<T> highestVersion(const std::vector<T>& sets) {
    std::optional<T> best;
    for (const auto& set : sets) {
        if (!best || set.version > best->version) best = set;
    }
    return best;
}

// Files that fail to parse or decode are skipped without a report.
template <typename T>
T load(const std::vector<File>& files, const std::function<T(const Json&)>& decode, const T& fallback) {
    std::vector<T> decoded;
    for (const auto& file : files) {
        try {
            decoded.push_back(decode(json::parse(file.bytes)));
        } catch (const DecodingError&) {
        } catch (const Json::exception&) {}
    }
    return highestVersion(decoded).value_or(fallback);
}

}
