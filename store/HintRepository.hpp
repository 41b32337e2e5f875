#pragma once

// The daily cache of search-hint answers per storefront, typed prefix and day.

#include <optional>
#include <string_view>
#include <vector>

#include "models/SearchHint.hpp"
#include "store/AppDatabase.hpp"

namespace kestravo {

class HintRepository {
public:
    explicit HintRepository(AppDatabase db) : db(std::move(db)) {}

    // None on a miss; an empty list is a cached answer. Throws DecodingError for a stored value
    // that is not a list of hints.
    std::optional<std::vector<SearchHint>> cached(std::string_view country, std::string_view prefix,
                                                  std::string_view day) const;
    // Replaces the answer cached under the same storefront, prefix and day.
    void save(std::string_view country, std::string_view prefix, std::string_view day,
              const std::vector<SearchHint>& hints) const;

    AppDatabase db;
};

}
