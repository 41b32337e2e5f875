#pragma once

// The keyword vocabulary: one row per distinct normalised keyword text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/AppDatabase.hpp"

namespace kestravo {

class KeywordRepository {
public:
    explicit KeywordRepository(AppDatabase db) : db(std::move(db)) {}

    // The id of the normalised term, inserted with `now` as its creation time when new. A term
    // that normalises to nothing names the keyword with the empty text.
    std::int64_t findOrCreate(std::string_view term, Date now) const;
    // The id of the normalised term; never inserts.
    std::optional<std::int64_t> id(std::string_view term) const;
    std::optional<std::string> term(std::int64_t id) const;

    // Inside a caller's write: the id of an already normalised term, inserting it when new.
    static std::int64_t findOrInsertKeyword(sql::Connection& connection, const std::string& normalizedTerm,
                                            Date createdAt);

    AppDatabase db;
};

}
