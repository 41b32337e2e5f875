/*
 * Builds a tracked keyword row from an id and a term, with popularity, difficulty, position and
 * tags optional; a field outside the parameters keeps its default until the test sets it on the
 * returned row.
 */
#pragma once

// Keyword rows built in tests.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "models/TrackedKeyword.hpp"

namespace kestravo::testing {

inline TrackedKeywordRow keywordRow(std::int64_t id, std::string term, std::optional<std::int64_t> popularity = {},
                                    std::optional<std::int64_t> difficulty = {},
                                    std::optional<std::int64_t> position = {}, std::vector<std::string> tags = {}) {
    TrackedKeywordRow row;
    row.keywordId = id;
    row.term = std::move(term);
    row.popularity = popularity;
    row.difficulty = difficulty;
    row.position = position;
    row.tags = std::move(tags);
    return row;
}

}
