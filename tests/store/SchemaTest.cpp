/*
 * Pins down the database schema: its tables, indexes and columns, its unique and foreign key
 * rules, and what deleting a parent row does to the rows below it. Each test starts from a new
 * in-memory database filled with kSeed, and the cascade tests add kDependents on top. The checks
 * use plain SQL and no repository, so they describe what the schema itself enforces. A migration
 * that changes a table or index has to be matched by the expected lists here.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "store/AppDatabase.hpp"

namespace kestravo {
namespace {

using sql::Connection;
using sql::DatabaseError;

// Parents come before the rows that refer to them, because foreign keys are enforced. Several
// inserts name no columns and so depend on the column count and order of their table. App -3 has
// no folder and no dependent rows.
constexpr const char* kSeed = R"(
INSERT INTO folder (id, name, createdAt) VALUES (1, 'F', '2025-01-01 00:00:00.000');
INSERT INTO app (id, name, createdAt, folderId) VALUES (10, 'Ten', '2025-01-01 00:00:00.000', 1);
INSERT INTO app (id, name, createdAt) VALUES (-3, 'Temporary App 1', '2025-01-01 00:00:00.000');
INSERT INTO keyword (id, term, createdAt) VALUES (1, 'one', '2025-01-01 00:00:00.000');
INSERT INTO keyword (id, term, createdAt) VALUES (2, 'two', '2025-01-01 00:00:00.000');
INSERT INTO tag (id, name, createdAt) VALUES (1, 'red', '2025-01-01 00:00:00.000');
INSERT INTO appCountry VALUES (10, 'us');
INSERT INTO appMetaSnap (appId, country, date) VALUES (10, 'us', '2025-01-01');
INSERT INTO ratingSnap VALUES (10, 'us', '2025-01-01', 5, 4.5);
)";

// Rows hanging on app 10 and keyword 1 in every dependent table, plus keyword 2's.
constexpr const char* kDependents = R"(
INSERT INTO tracked VALUES (10, 1, 'us', '2025-01-01 00:00:00.000', NULL), (10, 2, 'us', '2025-01-01 00:00:00.000', NULL);
INSERT INTO searchRead (keywordId, country, day, fetchedAt, source, resultCount, rankedIds, competitors)
    VALUES (1, 'us', '2025-01-01', '2025-01-01 00:00:00.000', 'itunes', 0, X'5B5D', X'5B5D');
INSERT INTO rankPoint VALUES (10, 1, 'us', '2025-01-01', 3);
INSERT INTO refreshJob (kind, keywordId, country, day, status, updatedAt) VALUES ('read', 1, 'us', '2025-01-01', 'pending', '2025-01-01 00:00:00.000');
INSERT INTO keywordScore VALUES (1, 'us', '2025-01-01', 50, 'estimated', NULL, NULL, NULL, 40, X'7B7D', X'5B5D', '1');
INSERT INTO appKeywordInsight VALUES (10, 1, 'us', '2025-01-01', 5, 'modeled', 1.0, 2.0, 60, 'skip');
INSERT INTO keywordTag VALUES (10, 1, 'us', 1), (10, 2, 'us', 1);
)";

// Seeds before each test, so a test may delete or break rows without affecting the next one.
class SchemaTest : public ::testing::Test {
protected:
    void SetUp() override { run(kSeed); }

    void run(const char* sql) const {
        database.write([&](Connection& c) { c.executeScript(sql); });
    }
    // Dereferences the result without a check, so the query must yield a row with a value, as
    // COUNT(*) does.
    std::int64_t count(const std::string& sql) const {
        return database.read([&](Connection& c) { return *c.fetchOne<std::int64_t>(sql); });
    }

    AppDatabase database = AppDatabase::inMemory();
};

TEST_F(SchemaTest, HasTheTablesIndexesAndColumnOrderOfTheLastMigration) {
    database.read([](Connection& c) {
        // The filters leave out SQLite's internal tables and the migration log. The
        // corpusTermSearch_ tables are not created by hand: SQLite's full-text module adds them
        // for corpusTermSearch. Since the full sorted list is compared, an extra table fails the
        // test just as a missing one does.
        EXPECT_EQ(c.fetchColumn<std::string>(
                      "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' "
                      "AND name != 'migrationLog' ORDER BY name"),
                  (std::vector<std::string>{"app",
                                            "appCountry",
                                            "appKeywordInsight",
                                            "appMetaSnap",
                                            "appleSyncState",
                                            "appleTermHistory",
                                            "appleTermHistoryLookup",
                                            "appleTopTerm",
                                            "corpusCrawl",
                                            "corpusTerm",
                                            "corpusTermSearch",
                                            "corpusTermSearch_config",
                                            "corpusTermSearch_data",
                                            "corpusTermSearch_idx",
                                            "folder",
                                            "hintRead",
                                            "keyword",
                                            "keywordScore",
                                            "keywordTag",
                                            "rankPoint",
                                            "ratingSnap",
                                            "refreshJob",
                                            "searchRead",
                                            "tag",
                                            "tracked"}));
        // Inside the subquery, name is a column of the index, while m.name is the index itself.
        // Column order is part of the check because SQLite searches an index from its leading
        // columns: refreshJob_by_day_status(day,status) can serve a lookup by day alone, but not a
        // plain one by status alone.
        EXPECT_EQ(
            c.fetchColumn<std::string>(
                "SELECT name || '(' || (SELECT group_concat(name) FROM pragma_index_info(m.name)) || ')' "
                "FROM sqlite_master m WHERE type = 'index' AND name NOT LIKE 'sqlite%' ORDER BY name"),
            (std::vector<std::string>{
                "appKeywordInsight_by_keyword_country_day(keywordId,country,day)",
                "appleTopTerm_by_country_week_term(country,weekStart,term)",
                "corpusTerm_by_search_order(country,source,popularity,term,genre)",
                "keywordScore_by_country_day(country,day)", "rankPoint_by_keyword_country_day(keywordId,country,day)",
                "refreshJob_by_day_status(day,status)", "searchRead_by_country_day(country,day)"}));
        // Sorted by cid, the column's position in the table, because inserts without a column list
        // and SELECT * depend on that order. The declared types are compared too.
        EXPECT_EQ(c.fetchColumn<std::string>("SELECT name || ' ' || type FROM pragma_table_info('app') ORDER BY cid"),
                  (std::vector<std::string>{"id INTEGER", "name TEXT", "developerName TEXT", "developerId INTEGER",
                                            "iconURL TEXT", "primaryGenreId INTEGER", "primaryGenreName TEXT",
                                            "releaseDate DATETIME", "isOwn BOOLEAN", "createdAt DATETIME",
                                            "platform TEXT", "folderId INTEGER", "isTemporary BOOLEAN"}));
    });
}

TEST_F(SchemaTest, UniquenessAndForeignKeys) {
    struct Case {
        const char* sql;
        int expectedCode; // 0: succeeds
    };
    // A repeated keyword term is an error, but a repeated tag name is silently dropped: the plain
    // INSERT succeeds and adds nothing. The foreign key cases each point at an id 99 that was
    // never inserted. A failed statement changes nothing, so the cases do not influence each
    // other.
    const Case cases[] = {
        {"INSERT INTO keyword (term, createdAt) VALUES ('one', '2025-01-02')", SQLITE_CONSTRAINT_UNIQUE},
        {"INSERT INTO tag (name, createdAt) VALUES ('red', '2025-01-02')", 0},
        {"INSERT INTO tracked VALUES (99, 1, 'us', '2025-01-01', NULL)", SQLITE_CONSTRAINT_FOREIGNKEY},
        {"INSERT INTO tracked VALUES (10, 99, 'us', '2025-01-01', NULL)", SQLITE_CONSTRAINT_FOREIGNKEY},
        {"INSERT INTO keywordTag VALUES (10, 1, 'us', 99)", SQLITE_CONSTRAINT_FOREIGNKEY},
        {"UPDATE app SET folderId = 99 WHERE id = 10", SQLITE_CONSTRAINT_FOREIGNKEY},
    };
    for (const auto& c : cases) {
        try {
            database.write([&](Connection& connection) {
                connection.execute(c.sql);
                // Must be read inside the same write, since it reports on the last statement of
                // this connection. Zero changes separates a dropped duplicate from a real insert.
                if (c.expectedCode == 0) EXPECT_EQ(connection.changes(), 0) << c.sql;
            });
            // Reached only when nothing was thrown, so a case that expected an error fails here.
            EXPECT_EQ(c.expectedCode, 0) << c.sql;
        } catch (const DatabaseError& error) {
            // The extended code is needed because unique and foreign key violations share the same
            // primary code, SQLITE_CONSTRAINT.
            EXPECT_EQ(error.extendedCode(), c.expectedCode) << c.sql;
        }
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM tag"), 1);
}

TEST_F(SchemaTest, DeletingAKeywordCascadesToItsRowsOnly) {
    run(kDependents);
    // One delete must clear seven tables through the foreign keys. Keyword 2 has rows in tracked
    // and keywordTag for the same app, and these show that the cascade goes by keyword.
    run("DELETE FROM keyword WHERE id = 1");
    for (const char* table :
         {"tracked", "searchRead", "rankPoint", "refreshJob", "keywordScore", "appKeywordInsight", "keywordTag"}) {
        // The table name is joined into the text because SQL parameters can stand for values but
        // not for names.
        EXPECT_EQ(count(std::string("SELECT COUNT(*) FROM ") + table + " WHERE keywordId = 1"), 0) << table;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM tracked WHERE keywordId = 2"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM keywordTag WHERE keywordId = 2"), 1);
}

TEST_F(SchemaTest, DeletingAnAppCascadesButKeepsKeywordLevelData) {
    run(kDependents);
    run("DELETE FROM app WHERE id = 10");
    // The dependent rows of these tables all belong to app 10, so the whole table must be empty
    // afterwards and no filter is needed.
    for (const char* table :
         {"appCountry", "appMetaSnap", "tracked", "rankPoint", "appKeywordInsight", "keywordTag", "ratingSnap"}) {
        EXPECT_EQ(count(std::string("SELECT COUNT(*) FROM ") + table), 0) << table;
    }
    // Searches, scores and jobs belong to a keyword and can serve other apps, so they must outlive
    // the app. The tag and the folder stay as well, although the app was linked to both.
    for (const char* table : {"keyword", "searchRead", "keywordScore", "refreshJob", "tag", "folder"}) {
        EXPECT_GT(count(std::string("SELECT COUNT(*) FROM ") + table), 0) << table;
    }
}

TEST_F(SchemaTest, DeletingAFolderKeepsItsAppsOutsideAnyFolder) {
    // The reference is set to NULL instead of cascading, so removing a folder never removes its
    // apps.
    run("DELETE FROM folder WHERE id = 1");
    EXPECT_EQ(count("SELECT COUNT(*) FROM app WHERE id = 10 AND folderId IS NULL"), 1);
}

TEST_F(SchemaTest, NumbersOfDeletedRowsAreNeverGivenAgainAndNegativeAppIdsStay) {
    // Keyword 2 held the highest id. SQLite's default choice would be the highest remaining id
    // plus one, which is 2 again; the expected 3 shows that used ids are remembered. An id stored
    // elsewhere therefore cannot come to mean a different keyword.
    run("DELETE FROM keyword WHERE id = 2; INSERT INTO keyword (term, createdAt) VALUES ('three', '2025-01-01')");
    EXPECT_EQ(count("SELECT id FROM keyword WHERE term = 'three'"), 3);
    EXPECT_EQ(count("SELECT id FROM app WHERE name = 'Temporary App 1'"), -3);
}

} // namespace
} // namespace kestravo
