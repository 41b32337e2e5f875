#pragma once

// The user's tags and their attachments to tracked keywords of an app in a market.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "models/AppID.hpp"
#include "store/AppDatabase.hpp"
#include "store/sql/Connection.hpp"

namespace kestravo {

class TagRepository {
public:
    explicit TagRepository(AppDatabase db) : db(std::move(db)) {}

    // Every tag name, ignoring ASCII letter case in the order.
    std::vector<std::string> allTags() const;
    // Makes the tag (control characters removed, white space trimmed) unless it exists, and
    // attaches it to the keywords. A name that is left empty, or that a keyword file could not
    // carry (KeywordCSV::canNameTag), does nothing.
    void add(std::string_view tag, const std::vector<std::int64_t>& keywordIds, AppID appId, std::string_view country,
             Date now) const;
    // The same inside a write the caller runs.
    static void add(sql::Connection& connection, std::string_view tag, const std::vector<std::int64_t>& keywordIds,
                    AppID appId, std::string_view country, Date now);
    // Detaches the tag of exactly this name from the keywords, and deletes it once nothing
    // carries it.
    void remove(std::string_view tag, const std::vector<std::int64_t>& keywordIds, AppID appId,
                std::string_view country) const;

    AppDatabase db;
};

}
