#pragma once

// Apple's weekly search-term popularity per country, and each country's active week. Every
// popularity read looks at the active week only.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/AppleTopTerm.hpp"
#include "store/AppDatabase.hpp"

namespace kestravo {

class AppleTopTermRepository {
public:
    explicit AppleTopTermRepository(AppDatabase db) : db(std::move(db)) {}

    // Replaces the country's rows of the week with `rows` (each stored under its own country
    // and week) and makes the week the country's active one, all or nothing.
    void replaceWeek(std::string_view country, Date week, const std::vector<AppleTopTerm>& rows, Date now) const;
    std::optional<Date> activeWeek(std::string_view country) const;
    // The largest popularity of the normalised term in the active week.
    std::optional<std::int64_t> lookup(std::string_view term, std::string_view country) const;
    std::map<std::string, std::int64_t> bulkLookup(const std::vector<std::string>& terms,
                                                   std::string_view country) const;
    // The active week's rows, most popular first.
    std::vector<AppleTopTerm> topTerms(std::string_view country, const std::optional<AppleAdsGenre>& genre,
                                       std::int64_t limit) const;
    std::optional<std::int64_t> genreFloor(std::string_view country, const AppleAdsGenre& genre) const;
    std::optional<std::int64_t> globalFloor(std::string_view country) const;
    // Newest first.
    std::vector<std::string> storedWeeks(std::string_view country) const;
    // Keeps the country's `keep` newest weeks; the active week is neither consulted nor changed.
    void prune(std::string_view country, std::int64_t keep) const;

    AppDatabase db;

private:
    std::optional<std::string> activeWeekKey(std::string_view country) const;
    std::optional<std::int64_t> activeWeekValue(std::string_view country, std::string_view sql,
                                                const sql::Arguments& tail) const;
};

}
