/*
 * Builds the database schema by handing a migrator a list of SQL scripts. The scripts sit in one
 * constant array and lean on each other: later ones alter, index or copy from tables that earlier
 * ones made, so the array order is the order of registration and must stay. registerMigrations
 * walks the array from the start and wraps each script it reaches in a callback, which runs the
 * script on the connection it is given.
 */
#include "store/Schema.hpp"

namespace kestravo {
namespace {

// One step of the schema. Both members are plain pointers to string literals, which live as long
// as the program, so the array can be constexpr and a callback may keep the pointer without owning
// the text.
struct Migration {
    // Compared by content with the `last` argument of registerMigrations, because that argument is
    // a string_view.
    const char* identifier;
    // May hold several statements, as "v11" does with three tables and an index, so it has to go
    // through a call that runs a whole script.
    const char* sql;
};

// Some steps depend on SQLite rules. ALTER TABLE can add a NOT NULL column if it has a default,
// hence the 0 of isTemporary, and a REFERENCES column if it starts as null, hence the nullable
// folderId, which goes back to null when its folder is deleted. In "v8" a second insert of a tag
// name is skipped without an error. In "v13" the fts5 table has content = '', so it keeps an index
// but no text: its rowid must equal the corpusTerm rowid for a hit to lead back to the term, and
// the closing INSERT does that for terms already stored.
constexpr Migration kMigrations[] = {
    {"v1", R"(
CREATE TABLE app (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    developerName TEXT NOT NULL DEFAULT '',
    developerId INTEGER NOT NULL DEFAULT 0,
    iconURL TEXT,
    primaryGenreId INTEGER,
    primaryGenreName TEXT,
    releaseDate DATETIME,
    isOwn BOOLEAN NOT NULL DEFAULT 0,
    createdAt DATETIME NOT NULL
);
CREATE TABLE appCountry (
    appId INTEGER NOT NULL REFERENCES app ON DELETE CASCADE,
    country TEXT NOT NULL,
    PRIMARY KEY (appId, country)
);
CREATE TABLE appMetaSnap (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    appId INTEGER NOT NULL REFERENCES app ON DELETE CASCADE,
    country TEXT NOT NULL,
    date TEXT NOT NULL,
    title TEXT,
    subtitle TEXT,
    ratingCount INTEGER,
    averageRating DOUBLE,
    version TEXT,
    UNIQUE (appId, country, date)
);
CREATE TABLE keyword (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    term TEXT NOT NULL UNIQUE,
    createdAt DATETIME NOT NULL
);
CREATE TABLE tracked (
    appId INTEGER NOT NULL REFERENCES app ON DELETE CASCADE,
    keywordId INTEGER NOT NULL REFERENCES keyword ON DELETE CASCADE,
    country TEXT NOT NULL,
    addedAt DATETIME NOT NULL,
    notes TEXT,
    PRIMARY KEY (appId, keywordId, country)
);
CREATE TABLE searchRead (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    keywordId INTEGER NOT NULL REFERENCES keyword ON DELETE CASCADE,
    country TEXT NOT NULL,
    day TEXT NOT NULL,
    fetchedAt DATETIME NOT NULL,
    source TEXT NOT NULL,
    resultCount INTEGER NOT NULL,
    rankedIds BLOB NOT NULL,
    competitors BLOB NOT NULL,
    UNIQUE (keywordId, country, day)
);
CREATE TABLE rankPoint (
    appId INTEGER NOT NULL REFERENCES app ON DELETE CASCADE,
    keywordId INTEGER NOT NULL REFERENCES keyword ON DELETE CASCADE,
    country TEXT NOT NULL,
    day TEXT NOT NULL,
    position INTEGER,
    PRIMARY KEY (appId, keywordId, country, day)
);
CREATE INDEX rankPoint_by_keyword_country_day ON rankPoint (keywordId, country, day);
CREATE INDEX searchRead_by_country_day ON searchRead (country, day);
)"},
    {"v2", R"(
CREATE TABLE refreshJob (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    kind TEXT NOT NULL,
    keywordId INTEGER NOT NULL REFERENCES keyword ON DELETE CASCADE,
    country TEXT NOT NULL,
    day TEXT NOT NULL,
    status TEXT NOT NULL,
    attempts INTEGER NOT NULL DEFAULT 0,
    lastError TEXT,
    updatedAt DATETIME NOT NULL,
    UNIQUE (kind, keywordId, country, day)
);
CREATE INDEX refreshJob_by_day_status ON refreshJob (day, status);
)"},
    {"v3", R"(
CREATE TABLE hintRead (
    country TEXT NOT NULL,
    prefix TEXT NOT NULL,
    day TEXT NOT NULL,
    terms BLOB NOT NULL,
    PRIMARY KEY (country, prefix, day)
);
)"},
    {"v4", R"(
CREATE TABLE keywordScore (
    keywordId INTEGER NOT NULL REFERENCES keyword ON DELETE CASCADE,
    country TEXT NOT NULL,
    day TEXT NOT NULL,
    popularity INTEGER,
    popSource TEXT NOT NULL,
    popInternal INTEGER,
    popApple INTEGER,
    popCap INTEGER,
    difficulty INTEGER NOT NULL,
    difficultySubScores BLOB NOT NULL,
    flags BLOB NOT NULL,
    formulaVersion TEXT NOT NULL,
    PRIMARY KEY (keywordId, country, day)
);
CREATE INDEX keywordScore_by_country_day ON keywordScore (country, day);
)"},
    {"v5", R"(
CREATE TABLE appleTopTerm (
    country TEXT NOT NULL,
    weekStart TEXT NOT NULL,
    genre TEXT NOT NULL,
    term TEXT NOT NULL,
    rankInGenre INTEGER NOT NULL,
    sp1to100 INTEGER NOT NULL,
    spInGenre INTEGER,
    sp1to5 INTEGER,
    PRIMARY KEY (country, weekStart, genre, term)
);
CREATE INDEX appleTopTerm_by_country_week_term ON appleTopTerm (country, weekStart, term);
CREATE TABLE appleSyncState (
    country TEXT PRIMARY KEY NOT NULL,
    activeWeek TEXT NOT NULL,
    syncedAt DATETIME NOT NULL
);
)"},
    {"v6", R"(
CREATE TABLE appKeywordInsight (
    appId INTEGER NOT NULL REFERENCES app ON DELETE CASCADE,
    keywordId INTEGER NOT NULL REFERENCES keyword ON DELETE CASCADE,
    country TEXT NOT NULL,
    day TEXT NOT NULL,
    expectedRank INTEGER NOT NULL,
    rankSource TEXT NOT NULL,
    downloadsLow DOUBLE NOT NULL,
    downloadsHigh DOUBLE NOT NULL,
    opportunity INTEGER NOT NULL,
    classification TEXT NOT NULL,
    PRIMARY KEY (appId, keywordId, country, day)
);
CREATE INDEX appKeywordInsight_by_keyword_country_day ON appKeywordInsight (keywordId, country, day);
)"},
    {"v7", R"(
ALTER TABLE app ADD COLUMN platform TEXT;
)"},
    {"v8", R"(
CREATE TABLE tag (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL UNIQUE ON CONFLICT IGNORE,
    createdAt DATETIME NOT NULL
);
CREATE TABLE keywordTag (
    appId INTEGER NOT NULL REFERENCES app ON DELETE CASCADE,
    keywordId INTEGER NOT NULL REFERENCES keyword ON DELETE CASCADE,
    country TEXT NOT NULL,
    tagId INTEGER NOT NULL REFERENCES tag ON DELETE CASCADE,
    PRIMARY KEY (appId, keywordId, country, tagId)
);
)"},
    {"v9", R"(
CREATE TABLE ratingSnap (
    appId INTEGER NOT NULL REFERENCES app ON DELETE CASCADE,
    country TEXT NOT NULL,
    day TEXT NOT NULL,
    ratingCount INTEGER NOT NULL,
    averageRating DOUBLE NOT NULL,
    PRIMARY KEY (appId, country, day)
);
)"},
    {"v10", R"(
CREATE TABLE folder (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    sortOrder INTEGER NOT NULL DEFAULT 0,
    createdAt DATETIME NOT NULL
);
ALTER TABLE app ADD COLUMN folderId INTEGER REFERENCES folder ON DELETE SET NULL;
ALTER TABLE app ADD COLUMN isTemporary BOOLEAN NOT NULL DEFAULT 0;
)"},
    {"v11", R"(
CREATE TABLE corpusTerm (
    country TEXT NOT NULL,
    term TEXT NOT NULL,
    source TEXT NOT NULL,
    popularity INTEGER,
    genre TEXT,
    firstSeen TEXT NOT NULL,
    lastSeen TEXT NOT NULL,
    PRIMARY KEY (country, term)
);
CREATE INDEX corpusTerm_by_country_popularity ON corpusTerm (country, popularity);
CREATE TABLE corpusCrawl (
    country TEXT NOT NULL,
    prefix TEXT NOT NULL,
    depth INTEGER NOT NULL,
    done BOOLEAN NOT NULL DEFAULT 0,
    PRIMARY KEY (country, prefix)
);
CREATE TABLE appleTermHistory (
    country TEXT NOT NULL,
    term TEXT NOT NULL,
    weekStart TEXT NOT NULL,
    popularity INTEGER NOT NULL,
    PRIMARY KEY (country, term, weekStart)
);
)"},
    {"v12", R"(
ALTER TABLE refreshJob ADD COLUMN nextAttemptAt DATETIME;
)"},
    {"v13", R"(
DROP INDEX corpusTerm_by_country_popularity;
CREATE INDEX corpusTerm_by_search_order
    ON corpusTerm (country, source, popularity IS NULL, popularity DESC, length(term), term, genre);
CREATE VIRTUAL TABLE corpusTermSearch
    USING fts5(term, content = '', columnsize = 0, tokenize = 'trigram case_sensitive 0');
INSERT INTO corpusTermSearch (rowid, term) SELECT rowid, term FROM corpusTerm;
)"},
    {"v14", R"(
CREATE TABLE appleTermHistoryLookup (
    country TEXT NOT NULL,
    term TEXT NOT NULL,
    weekStart TEXT NOT NULL,
    PRIMARY KEY (country, term, weekStart)
) WITHOUT ROWID;
)"},
};

} // namespace

// Stops after the identifier equal to `last`: with "v3" the migrator gets "v1", "v2" and "v3". A
// `last` that equals none of the identifiers does not stop the walk, so the whole list is
// registered. The default in the header names the final step, so a further entry in the array also
// needs that default moved to it, or callers without an argument stop before the new step.
void registerMigrations(sql::Migrator& migrator, std::string_view last) {
    for (const auto& migration : kMigrations) {
        // The callback copies the pointer to the script, so it holds nothing local to this
        // function and can run after it has returned.
        migrator.registerMigration(migration.identifier, [sql = migration.sql](sql::Connection& connection) {
            connection.executeScript(sql);
        });
        // Tested after the registration, so the step named by `last` is itself included.
        if (migration.identifier == last) break;
    }
}

}
