/*
 * Describes table rows as plain structs that a generic writer can store without knowing them. Each
 * struct names its table, columns and key as constants, and values() yields its fields in the
 * order of kColumns; the two lists are matched by position, so they must change together. Records
 * that are also read back add fromRow and a conversion to the model type.
 */
#pragma once

// The records of the app tables, of Apple's weekly top terms and of the search-hint cache.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "models/AppleTopTerm.hpp"
#include "models/StoreApp.hpp"
#include "models/TrackedKeyword.hpp"
#include "store/sql/Row.hpp"

namespace kestravo {

// One app, keyed by its id. Adding a column means touching the field list, kColumns with its size,
// values() and the positional list in fromRow, all in the same order.
struct AppRecord {
    std::int64_t id = 0;
    std::string name;
    std::string developerName;
    std::int64_t developerId = 0;
    std::optional<std::string> iconURL;
    std::optional<std::int64_t> primaryGenreId;
    std::optional<std::string> primaryGenreName;
    std::optional<Date> releaseDate;
    bool isOwn = false;
    Date createdAt;
    // Kept as a word, not as the enumeration, so a row with an unknown platform can still be read
    // and written back unchanged.
    std::optional<std::string> platform;
    std::optional<std::int64_t> folderId;
    bool isTemporary = false;

    static constexpr std::string_view kTable = "app";
    static constexpr std::array<std::string_view, 13> kColumns{
        "id",          "name",  "developerName", "developerId", "iconURL",  "primaryGenreId", "primaryGenreName",
        "releaseDate", "isOwn", "createdAt",     "platform",    "folderId", "isTemporary"};
    static constexpr std::array<std::string_view, 1> kPrimaryKey{"id"};
    // Must give 13 values in the order of kColumns: the fourth value, developerId, belongs to the
    // fourth name.
    sql::Arguments values() const {
        return {id,          name,  developerName, developerId, iconURL,  primaryGenreId, primaryGenreName,
                releaseDate, isOwn, createdAt,     platform,    folderId, isTemporary};
    }

    // The columns the app value itself gives; the writer decides the others.
    static AppRecord from(const StoreApp& app);
    static AppRecord fromRow(const sql::Row& row);
    // Never fails: an unreadable icon address or platform word becomes absent.
    StoreApp toStoreApp() const;
};

// Links an app to a country. Both columns form the key, so a row has nothing to update: the pair
// is either there or not.
struct AppCountryRecord {
    std::int64_t appId = 0;
    std::string country;

    static constexpr std::string_view kTable = "appCountry";
    static constexpr std::array<std::string_view, 2> kColumns{"appId", "country"};
    static constexpr std::array<std::string_view, 2> kPrimaryKey{"appId", "country"};
    sql::Arguments values() const { return {appId, country}; }
};

// The subtitle column tells a page read without a subtitle (empty text) from a snapshot whose
// page was not read (no value), so files stay readable by versions that know only the column.
struct AppMetaSnapRecord {
    // Empty in a record made by `from`; a value comes from a stored row through fromRow.
    std::optional<std::int64_t> id;
    std::int64_t appId = 0;
    std::string country;
    // Day text taken from the caller as it is, without a check of its form.
    std::string date;
    std::optional<std::string> title;
    std::optional<std::string> subtitle;
    std::optional<std::int64_t> ratingCount;
    std::optional<double> averageRating;
    std::optional<std::string> version;

    static constexpr std::string_view kTable = "appMetaSnap";
    static constexpr std::array<std::string_view, 9> kColumns{
        "id", "appId", "country", "date", "title", "subtitle", "ratingCount", "averageRating", "version"};
    // The id alone is the key, so two snapshots of one app, country and day do not clash on it.
    static constexpr std::array<std::string_view, 1> kPrimaryKey{"id"};
    sql::Arguments values() const {
        return {id, appId, country, date, title, subtitle, ratingCount, averageRating, version};
    }

    // Pass subtitleRead as true just when the page was really read; otherwise an app value without
    // a subtitle is recorded as an app that has none.
    static AppMetaSnapRecord from(const StoreApp& app, std::string country, std::string day, bool subtitleRead);
    static AppMetaSnapRecord fromRow(const sql::Row& row);
    AppMetaSnapshot toSnapshot() const;
};

struct AppleTopTermRecord {
    std::string country;
    // Day-key text of the week's start. Being part of the key, it must be written in one form, or
    // the same week would count as two.
    std::string weekStart;
    std::string genre;
    std::string term;
    std::int64_t rankInGenre = 0;
    std::int64_t sp1to100 = 0;
    std::optional<std::int64_t> spInGenre;
    std::optional<std::int64_t> sp1to5;

    static constexpr std::string_view kTable = "appleTopTerm";
    static constexpr std::array<std::string_view, 8> kColumns{"country",     "weekStart", "genre",     "term",
                                                              "rankInGenre", "sp1to100",  "spInGenre", "sp1to5"};
    // The rank is not part of the key: a term has one row per country, week and genre, and a term
    // listed in two genres has two rows.
    static constexpr std::array<std::string_view, 4> kPrimaryKey{"country", "weekStart", "genre", "term"};
    sql::Arguments values() const {
        return {country, weekStart, genre, term, rankInGenre, sp1to100, spInGenre, sp1to5};
    }

    static AppleTopTermRecord from(const AppleTopTerm& term);
    static AppleTopTermRecord fromRow(const sql::Row& row);
    // None when the stored week is not a day key.
    std::optional<AppleTopTerm> toTopTerm() const;
};

// The country alone is the key, so a country has one active week at a time, and syncedAt belongs
// to that row.
struct AppleSyncStateRecord {
    std::string country;
    std::string activeWeek;
    Date syncedAt;

    static constexpr std::string_view kTable = "appleSyncState";
    static constexpr std::array<std::string_view, 3> kColumns{"country", "activeWeek", "syncedAt"};
    static constexpr std::array<std::string_view, 1> kPrimaryKey{"country"};
    sql::Arguments values() const { return {country, activeWeek, syncedAt}; }
};

// Hint terms for one typed prefix. The day is in the key, so reading the same prefix on another
// day makes a new row beside the old one.
struct HintReadRecord {
    std::string country;
    std::string prefix;
    std::string day;
    // Raw bytes at this level; whoever writes and reads them has to agree on their form.
    sql::Blob terms;

    static constexpr std::string_view kTable = "hintRead";
    static constexpr std::array<std::string_view, 4> kColumns{"country", "prefix", "day", "terms"};
    static constexpr std::array<std::string_view, 3> kPrimaryKey{"country", "prefix", "day"};
    sql::Arguments values() const { return {country, prefix, day, terms}; }
};

}
