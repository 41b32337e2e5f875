/*
 * Maps keyword texts to ids and back. Lookups by text normalise it first, exactly as creation
 * does, because the table is searched by exact match on the normalised form.
 */
#include "store/KeywordRepository.hpp"

#include "models/KeywordNormalizer.hpp"
#include "store/records/RefreshRecords.hpp"
#include "store/sql/Record.hpp"

namespace kestravo {

// The lookup and the insert share the caller's connection, so they belong to one write. The term
// is used as given: text that is not normalised would get a row that id cannot find.
std::int64_t KeywordRepository::findOrInsertKeyword(sql::Connection& connection, const std::string& normalizedTerm,
                                                    Date createdAt) {
    if (const auto existing =
            connection.fetchOne<std::int64_t>("SELECT id FROM keyword WHERE term = ?", {normalizedTerm})) {
        return *existing;
    }
    // The record carries no id; the database assigns one, which lastInsertRowId then returns.
    sql::insert(connection, KeywordRecord{std::nullopt, normalizedTerm, createdAt});
    return connection.lastInsertRowId();
}

std::int64_t KeywordRepository::findOrCreate(std::string_view term, Date now) const {
    const auto normalized = KeywordNormalizer::normalize(term);
    return db.write([&](sql::Connection& connection) {
        const auto id = findOrInsertKeyword(connection, normalized, now);
        // The id is reported as changed even when the keyword already existed.
        connection.noteChangedKeys({id});
        return id;
    });
}

std::optional<std::int64_t> KeywordRepository::id(std::string_view term) const {
    const auto normalized = KeywordNormalizer::normalize(term);
    return db.read([&](sql::Connection& connection) {
        return connection.fetchOne<std::int64_t>("SELECT id FROM keyword WHERE term = ?", {normalized});
    });
}

std::optional<std::string> KeywordRepository::term(std::int64_t id) const {
    return db.read([&](sql::Connection& connection) {
        return connection.fetchOne<std::string>("SELECT term FROM keyword WHERE id = ?", {id});
    });
}

}
