#pragma once

// Daily keyword scores, one per keyword, market and day.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "models/KeywordScore.hpp"
#include "store/AppDatabase.hpp"

namespace kestravo {

class ScoreRepository {
public:
    explicit ScoreRepository(AppDatabase db) : db(std::move(db)) {}

    // Replaces the score of the same keyword, market and day. Throws EncodingError, writing
    // nothing, when a sub-score is not a finite number.
    void upsert(const KeywordScore& score) const;
    // The same for many scores in one transaction; a score that cannot be encoded is left out.
    void upsertAll(const std::vector<KeywordScore>& scores) const;
    // The reads throw DecodingError for a stored sub-score or flag column that is not its shape.
    std::optional<KeywordScore> latest(std::int64_t keywordId, std::string_view country) const;
    std::optional<KeywordScore> score(std::int64_t keywordId, std::string_view country, std::string_view day) const;
    // Oldest day first.
    std::vector<KeywordScore> history(std::int64_t keywordId, std::string_view country) const;

    AppDatabase db;
};

}
