/*
 * Stores daily scores as keywordScore rows and reads them back as models. Writes turn scores into
 * records before the transaction opens, so an encoding failure leaves the table untouched, and
 * note the keyword ids inside the same transaction so that observers keyed by keyword can refetch.
 * The reads share one loader that fetches the rows first and decodes them after the database call
 * has ended.
 */
#include "store/ScoreRepository.hpp"

#include "models/Json.hpp"
#include "store/records/RefreshRecords.hpp"
#include "store/sql/Record.hpp"

namespace kestravo {
namespace {

std::vector<KeywordScore> load(const AppDatabase& db, std::string_view sql, const sql::Arguments& arguments) {
    const auto records = db.read(
        [&](sql::Connection& connection) { return sql::fetchRecords<KeywordScoreRecord>(connection, sql, arguments); });
    std::vector<KeywordScore> scores;
    scores.reserve(records.size());
    for (const auto& record : records) scores.push_back(record.toScore());
    return scores;
}

// Empty means no row matched. The queries passed here yield one row at most, through LIMIT 1 or
// the table's primary key.
std::optional<KeywordScore> first(std::vector<KeywordScore> scores) {
    if (scores.empty()) return std::nullopt;
    return std::move(scores.front());
}

} // namespace

void ScoreRepository::upsert(const KeywordScore& score) const {
    const auto record = KeywordScoreRecord::from(score);
    db.write([&](sql::Connection& connection) {
        sql::insert(connection, record, sql::ConflictPolicy::replace);
        connection.noteChangedKeys({score.keywordId});
    });
}

void ScoreRepository::upsertAll(const std::vector<KeywordScore>& scores) const {
    std::vector<KeywordScoreRecord> records;
    std::vector<std::int64_t> keywordIds;
    records.reserve(scores.size());
    for (const auto& score : scores) {
        try {
            // The record comes first: when it throws, the keyword id is not added either, so ids
            // are noted just for scores that are written.
            records.push_back(KeywordScoreRecord::from(score));
            keywordIds.push_back(score.keywordId);
        } catch (const EncodingError&) {
        }
    }
    // With nothing left to write, no transaction is opened and no change is noted.
    if (records.empty()) return;
    db.write([&](sql::Connection& connection) {
        for (const auto& record : records) sql::insert(connection, record, sql::ConflictPolicy::replace);
        connection.noteChangedKeys(keywordIds);
    });
}

std::optional<KeywordScore> ScoreRepository::latest(std::int64_t keywordId, std::string_view country) const {
    return first(load(db, "SELECT * FROM keywordScore WHERE keywordId = ? AND country = ? ORDER BY day DESC LIMIT 1",
                      {keywordId, country}));
}

std::optional<KeywordScore> ScoreRepository::score(std::int64_t keywordId, std::string_view country,
                                                   std::string_view day) const {
    return first(load(db, "SELECT * FROM keywordScore WHERE keywordId = ? AND country = ? AND day = ?",
                      {keywordId, country, day}));
}

std::vector<KeywordScore> ScoreRepository::history(std::int64_t keywordId, std::string_view country) const {
    return load(db, "SELECT * FROM keywordScore WHERE keywordId = ? AND country = ? ORDER BY day",
                {keywordId, country});
}

}
