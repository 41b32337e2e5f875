/*
 * Stores a list of search hints as one JSON value under a country, prefix and day, and turns it
 * back into hints on reading. Encoding happens before the write and decoding after the read, so
 * the database calls only move the finished value.
 */
#include "store/HintRepository.hpp"

#include "store/records/AppRecords.hpp"
#include "store/records/StoredJson.hpp"
#include "store/sql/Record.hpp"

namespace kestravo {

std::optional<std::vector<SearchHint>> HintRepository::cached(std::string_view country, std::string_view prefix,
                                                              std::string_view day) const {
    const auto terms = db.read([&](sql::Connection& connection) {
        return connection.fetchOne<sql::Blob>("SELECT terms FROM hintRead WHERE country = ? AND prefix = ? AND day = ?",
                                              {country, prefix, day});
    });
    if (!terms) return std::nullopt;
    const Json list = stored::parseJson(*terms);
    if (!list.is_array()) throw DecodingError("Expected an array of search hints");
    std::vector<SearchHint> hints;
    for (const auto& hint : list) hints.push_back(SearchHint::fromJson(hint));
    return hints;
}

void HintRepository::save(std::string_view country, std::string_view prefix, std::string_view day,
                          const std::vector<SearchHint>& hints) const {
    // Starting from an explicit array keeps an empty list an array, which the check in cached
    // requires.
    Json list = Json::array();
    for (const auto& hint : hints) list.push_back(hint.toJson());
    const HintReadRecord record{std::string(country), std::string(prefix), std::string(day), stored::jsonBlob(list)};
    // The replace policy lets a later answer overwrite the stored one instead of failing on the
    // conflict.
    db.write([&](sql::Connection& connection) { sql::insert(connection, record, sql::ConflictPolicy::replace); });
}

}
