/*
 * Holds the row forms of keywords, tracked pairs, search reads, rank points, scores, insights and
 * refresh jobs. A record is built from a model value with `from` or from a query with fromRow, and
 * values() hands it to a writer in the order of kColumns. Keywords appear as a number in the other
 * records, so their text has to be looked up through KeywordRecord. Enumerations and JSON stay in
 * stored form until a `to...` method decodes them.
 */
#pragma once

// The records of the refresh path: one field per column of their table, in table order.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "models/AppKeywordInsight.hpp"
#include "models/KeywordScore.hpp"
#include "models/RankedSearch.hpp"
#include "models/TrackedKeyword.hpp"
#include "store/sql/Row.hpp"

namespace kestravo {

// Gives a search term the id that the other records carry as keywordId.
struct KeywordRecord {
    std::optional<std::int64_t> id;
    std::string term;
    Date createdAt;

    static constexpr std::string_view kTable = "keyword";
    static constexpr std::array<std::string_view, 3> kColumns{"id", "term", "createdAt"};
    // The key does not cover the term, so this record alone does not prevent the same text under
    // two ids.
    static constexpr std::array<std::string_view, 1> kPrimaryKey{"id"};
    sql::Arguments values() const { return {id, term, createdAt}; }
};

// An app following a keyword in a country. All three are in the key, so the same keyword in two
// countries makes two rows, each with its own notes.
struct TrackedRecord {
    std::int64_t appId = 0;
    std::int64_t keywordId = 0;
    std::string country;
    Date addedAt;
    std::optional<std::string> notes;

    static constexpr std::string_view kTable = "tracked";
    static constexpr std::array<std::string_view, 5> kColumns{"appId", "keywordId", "country", "addedAt", "notes"};
    static constexpr std::array<std::string_view, 3> kPrimaryKey{"appId", "keywordId", "country"};
    sql::Arguments values() const { return {appId, keywordId, country, addedAt, notes}; }
};

// One fetched result list. The key is the id, so several reads of a keyword on one day can stand
// side by side.
struct SearchReadRecord {
    std::optional<std::int64_t> id;
    std::int64_t keywordId = 0;
    std::string country;
    // Repeats the day of fetchedAt as text; `from` derives it, and code filling the record by hand
    // has to keep the two in step.
    std::string day;
    Date fetchedAt;
    std::string source;
    std::int64_t resultCount = 0;
    // JSON bytes, as are the competitors; toRankedSearch parses both, so they must be written by
    // the matching encoder.
    sql::Blob rankedIds;
    sql::Blob competitors;

    static constexpr std::string_view kTable = "searchRead";
    static constexpr std::array<std::string_view, 9> kColumns{
        "id", "keywordId", "country", "day", "fetchedAt", "source", "resultCount", "rankedIds", "competitors"};
    static constexpr std::array<std::string_view, 1> kPrimaryKey{"id"};
    sql::Arguments values() const {
        return {id, keywordId, country, day, fetchedAt, source, resultCount, rankedIds, competitors};
    }

    // The day is the UTC day of the fetch. Throws EncodingError when the JSON cannot be made.
    static SearchReadRecord from(const RankedSearch& read, std::int64_t keywordId);
    // Copies the JSON columns unparsed, so it succeeds on rows whose blobs toRankedSearch later
    // refuses.
    static SearchReadRecord fromRow(const sql::Row& row);
    // Through the RankedSearch constructor, as a fresh read would be. Throws DecodingError.
    RankedSearch toRankedSearch(std::string term) const;
};

// An app's place for a keyword on one day. With the day in the key, a second reading on that day
// meets the same key, not a new one.
struct RankPointRecord {
    std::int64_t appId = 0;
    std::int64_t keywordId = 0;
    std::string country;
    std::string day;
    // No value is a state of its own and is not the same as 0.
    std::optional<std::int64_t> position;

    static constexpr std::string_view kTable = "rankPoint";
    static constexpr std::array<std::string_view, 5> kColumns{"appId", "keywordId", "country", "day", "position"};
    static constexpr std::array<std::string_view, 4> kPrimaryKey{"appId", "keywordId", "country", "day"};
    sql::Arguments values() const { return {appId, keywordId, country, day, position}; }

    static RankPointRecord from(const RankPoint& point);
    static RankPointRecord fromRow(const sql::Row& row);
    RankPoint toRankPoint() const;
};

// A keyword's score in a country on one day, with the inputs and formula version that belong to
// it.
struct KeywordScoreRecord {
    std::int64_t keywordId = 0;
    std::string country;
    std::string day;
    std::optional<std::int64_t> popularity;
    // The word of a PopularitySource; toScore needs the exact spelling, or it falls back to
    // `estimated`.
    std::string popSource;
    std::optional<std::int64_t> popInternal;
    std::optional<std::int64_t> popApple;
    std::optional<std::int64_t> popCap;
    std::int64_t difficulty = 0;
    // A JSON object from factor name to number, while `flags` is a JSON array of text. toScore
    // rejects the two shapes if exchanged.
    sql::Blob difficultySubScores;
    sql::Blob flags;
    std::string formulaVersion;

    static constexpr std::string_view kTable = "keywordScore";
    static constexpr std::array<std::string_view, 12> kColumns{
        "keywordId", "country", "day",        "popularity",          "popSource", "popInternal",
        "popApple",  "popCap",  "difficulty", "difficultySubScores", "flags",     "formulaVersion"};
    // formulaVersion is not in the key: scoring the same day again with a new formula meets the
    // existing row's key.
    static constexpr std::array<std::string_view, 3> kPrimaryKey{"keywordId", "country", "day"};
    sql::Arguments values() const {
        return {keywordId, country, day,        popularity,          popSource, popInternal,
                popApple,  popCap,  difficulty, difficultySubScores, flags,     formulaVersion};
    }

    // Throws EncodingError for a sub-score that is not a finite number.
    static KeywordScoreRecord from(const KeywordScore& score);
    static KeywordScoreRecord fromRow(const sql::Row& row);
    // Throws DecodingError when a JSON column does not hold its shape.
    KeywordScore toScore() const;
};

// What a keyword means for one app on one day, joining the app to the keyword, country and day of
// a KeywordScoreRecord.
struct AppKeywordInsightRecord {
    std::int64_t appId = 0;
    std::int64_t keywordId = 0;
    std::string country;
    std::string day;
    std::int64_t expectedRank = 0;
    std::string rankSource;
    // Lower end of the download range; nothing here checks that it is below downloadsHigh.
    double downloadsLow = 0;
    double downloadsHigh = 0;
    std::int64_t opportunity = 0;
    std::string classification;

    static constexpr std::string_view kTable = "appKeywordInsight";
    static constexpr std::array<std::string_view, 10> kColumns{
        "appId",      "keywordId",    "country",       "day",         "expectedRank",
        "rankSource", "downloadsLow", "downloadsHigh", "opportunity", "classification"};
    static constexpr std::array<std::string_view, 4> kPrimaryKey{"appId", "keywordId", "country", "day"};
    // Ten values for ten columns; rankSource, the sixth value, must stay under the sixth name.
    sql::Arguments values() const {
        return {appId,      keywordId,    country,       day,         expectedRank,
                rankSource, downloadsLow, downloadsHigh, opportunity, classification};
    }

    // Writes both enumerations as words. Renaming a word would make older rows fall back to the
    // defaults in toInsight.
    static AppKeywordInsightRecord from(const AppKeywordInsight& insight);
    static AppKeywordInsightRecord fromRow(const sql::Row& row);
    // An unknown rankSource reads as modeled, an unknown classification as skip.
    AppKeywordInsight toInsight() const;
};

// A queued piece of refresh work for a keyword, with its progress. Kind and status are kept as
// text without a check.
struct RefreshJobRecord {
    std::optional<std::int64_t> id;
    std::string kind;
    std::int64_t keywordId = 0;
    std::string country;
    std::string day;
    std::string status;
    std::int64_t attempts = 0;
    std::optional<std::string> lastError;
    Date updatedAt;
    // May be absent, which differs from a time already past; code choosing the next job has to
    // handle both.
    std::optional<Date> nextAttemptAt;

    static constexpr std::string_view kTable = "refreshJob";
    static constexpr std::array<std::string_view, 10> kColumns{
        "id", "kind", "keywordId", "country", "day", "status", "attempts", "lastError", "updatedAt", "nextAttemptAt"};
    static constexpr std::array<std::string_view, 1> kPrimaryKey{"id"};
    sql::Arguments values() const {
        return {id, kind, keywordId, country, day, status, attempts, lastError, updatedAt, nextAttemptAt};
    }

    static RefreshJobRecord fromRow(const sql::Row& row);
};

}
