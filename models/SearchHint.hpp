#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "models/Json.hpp"
#include "models/ValueEquality.hpp"

namespace kestravo {

// One App Store search hint for a typed prefix.
struct SearchHint {
    std::string term;
    std::optional<std::int64_t> priority;

    Json toJson() const;
    static SearchHint fromJson(const Json& json);

    auto fields() const { return std::tie(term, priority); }
    KESTRAVO_VALUE_EQUALITY(SearchHint)
};

}
