/*
 * Exercises the SQLite wrapper from connection setup through errors, record helpers and value
 * conversion to concurrency and cancellation. The parameterised fixture runs its cases against a
 * file-backed pool and an in-memory database, starting from a fresh three-table schema. Work goes
 * in as callbacks to write, which commits when the callback returns and rolls back when it throws,
 * or to read. The two threaded tests use promises rather than sleeps to fix the moment at which
 * one side acts on the other.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <future>
#include <thread>

#include "models/Task.hpp"
#include "store/StoreTestSupport.hpp"
#include "store/sql/Database.hpp"
#include "store/sql/DatabaseFailure.hpp"
#include "store/sql/Record.hpp"

namespace kestravo::sql {
namespace {

using testing::TempFolder;

int pragma(Connection& connection, const char* name) {
    return static_cast<int>(connection.fetchOne<std::int64_t>(std::string("PRAGMA ") + name).value_or(-1));
}

int defensive(Connection& connection) {
    int value = -1;
    // Passing -1 asks for the current setting without changing it, and SQLite writes the answer
    // into value. If the call failed, value would stay -1 and the comparison with 1 would fail.
    sqlite3_db_config(connection.handle(), SQLITE_DBCONFIG_DEFENSIVE, -1, &value);
    return value;
}

// SQLite reads bound text in place as the statement runs: a temporary list would dangle.
template <typename Arguments>
concept Bindable = requires(Statement& statement, Arguments&& arguments) {
    statement.bind(std::forward<Arguments>(arguments));
};
// For a reference type std::forward yields an lvalue, for the plain type an rvalue. The pair
// therefore stops the build if a named list is refused or a temporary one is accepted.
static_assert(Bindable<const Arguments&>);
static_assert(!Bindable<Arguments>);

// The counts would make concurrent readers queue on one process-wide mutex.
TEST(Database, SQLiteKeepsNoMemoryStatistics) {
    const auto database = Database::openInMemory();
    // Creating and filling a table makes SQLite allocate first, so a zero below means the counters
    // are off, not that nothing has happened yet.
    database->write([](Connection& writer) { writer.executeScript("CREATE TABLE t (x); INSERT INTO t VALUES (1)"); });
    EXPECT_EQ(sqlite3_memory_used(), 0);
}

TEST(Database, EveryPoolConnectionIsPreparedTheSameWay) {
    TempFolder folder;
    const auto database = Database::openPool((folder / "pool.sqlite").string());
    database->write([](Connection& writer) {
        EXPECT_EQ(writer.fetchOne<std::string>("PRAGMA journal_mode"), "wal");
        // SQLite reports NORMAL as 1 here. In WAL mode that level syncs at checkpoints rather than
        // at each commit.
        EXPECT_EQ(pragma(writer, "synchronous"), 1);
        EXPECT_EQ(pragma(writer, "foreign_keys"), 1);
        EXPECT_EQ(pragma(writer, "trusted_schema"), 0);
        EXPECT_EQ(defensive(writer), 1);
    });
    // Foreign key enforcement, schema trust and defensive mode belong to a connection, not to the
    // file, so seeing them on the writer says nothing about a reader.
    database->read([](Connection& reader) {
        EXPECT_TRUE(reader.isReadOnly());
        EXPECT_EQ(pragma(reader, "foreign_keys"), 1);
        EXPECT_EQ(pragma(reader, "trusted_schema"), 0);
        // The value 2 means temporary tables and indices are kept in memory.
        EXPECT_EQ(pragma(reader, "temp_store"), 2);
        EXPECT_EQ(defensive(reader), 1);
    });
    const auto memory = Database::openInMemory();
    memory->read([](Connection& connection) {
        EXPECT_EQ(pragma(connection, "foreign_keys"), 1);
        EXPECT_EQ(defensive(connection), 1);
    });
}

// The parameter is true for the in-memory database and false for the pool, so a test that needs
// readers beside a writer has to skip the true case.
class DatabaseTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        database = GetParam() ? Database::openInMemory() : Database::openPool((folder / "test.sqlite").string());
        // The tests lean on these constraints: UNIQUE and NOT NULL on name supply the failures,
        // AUTOINCREMENT never hands out a used id again, and the cascade makes a deleted parent
        // visible through its children.
        database->write([](Connection& connection) {
            connection.executeScript(
                "CREATE TABLE parent (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL UNIQUE, extra TEXT);"
                "CREATE TABLE child (parentId INTEGER NOT NULL REFERENCES parent ON DELETE CASCADE, x INTEGER);"
                "CREATE TABLE other (a INTEGER)");
        });
    }

    std::int64_t count(const char* table) {
        return database->read([&](Connection& connection) {
            // COUNT(*) yields a row even for an empty table, so the optional can be dereferenced.
            // A table name cannot be bound, hence the concatenation.
            return *connection.fetchOne<std::int64_t>(std::string("SELECT COUNT(*) FROM ") + table);
        });
    }

    // Declared before the database because members are destroyed in reverse order: the fixture's
    // hold on the database ends before the folder goes.
    TempFolder folder;
    std::shared_ptr<Database> database;
};

INSTANTIATE_TEST_SUITE_P(PoolAndMemory, DatabaseTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "InMemory" : "Pool"; });

TEST_P(DatabaseTest, AFailingWriteLeavesTheDatabaseAsItWas) {
    EXPECT_THROW(database->write([](Connection& connection) {
        connection.execute("INSERT INTO parent (name) VALUES (?)", {"a"});
        // An empty optional binds as NULL and violates NOT NULL. The row "a" inserted just before
        // succeeded on its own, so the count of 0 below shows that the whole transaction was
        // undone.
        connection.execute("INSERT INTO parent (name) VALUES (?)", {std::nullopt});
    }),
                 DatabaseError);
    EXPECT_EQ(count("parent"), 0);
    // A second write shows that the failure left no transaction open on the connection.
    database->write([](Connection& connection) { connection.execute("INSERT INTO parent (name) VALUES ('b')"); });
    EXPECT_EQ(count("parent"), 1);
}

TEST_P(DatabaseTest, ErrorsCarrySQLiteCodesAndTheStatement) {
    try {
        database->write([](Connection& connection) {
            connection.execute("INSERT INTO parent (name) VALUES (?)", {"a"});
            connection.execute("INSERT INTO parent (name) VALUES (?)", {"a"});
        });
        // Reached only if the duplicate name was accepted.
        FAIL();
    } catch (const DatabaseError& error) {
        // The primary code names the class of error, and the extended code tells a UNIQUE
        // violation from other constraints such as NOT NULL or a foreign key.
        EXPECT_EQ(error.code(), SQLITE_CONSTRAINT);
        EXPECT_EQ(error.extendedCode(), SQLITE_CONSTRAINT_UNIQUE);
        EXPECT_EQ(error.sql(), "INSERT INTO parent (name) VALUES (?)");
        EXPECT_NE(error.description().find("UNIQUE constraint failed: parent.name"), std::string::npos);
        EXPECT_EQ(failureOf(error), DatabaseFailure::other);
    }
    // Two values for one placeholder are an error, not a surplus to be ignored.
    EXPECT_THROW(database->read([](Connection& c) { c.fetchOne<std::int64_t>("SELECT ?", {1, 2}); }), DatabaseError);
    // execute takes a single statement. Text with several goes through executeScript, as in SetUp.
    EXPECT_THROW(database->write([](Connection& c) { c.execute("DELETE FROM other; DELETE FROM parent"); }),
                 DatabaseError);
    EXPECT_THROW(database->read([](Connection& c) { c.fetchOne<std::int64_t>("SELEKT 1"); }), DatabaseError);
}

TEST_P(DatabaseTest, NestedAccessesAreRefusedInsteadOfWaitingForThemselves) {
    // The inner call throws on the same thread, and the exception leaves through the outer
    // callback too, so the outer write fails as well.
    EXPECT_THROW(database->write([&](Connection&) { database->write([](Connection&) {}); }), DatabaseError);
    EXPECT_THROW(database->read([&](Connection&) { database->read([](Connection&) {}); }), DatabaseError);
    // Succeeds only if the refused accesses gave up what they had acquired.
    database->write([](Connection&) {});
}

TEST_P(DatabaseTest, ReadsRejectWrites) {
    if (GetParam()) GTEST_SKIP() << "the in-memory database has one connection for everything";
    EXPECT_THROW(database->read([](Connection& c) { c.execute("INSERT INTO other VALUES (1)"); }), DatabaseError);
}

struct ParentRecord {
    // Empty for a row not stored yet: NULL in an INTEGER PRIMARY KEY column makes SQLite choose
    // the id.
    std::optional<std::int64_t> id;
    std::string name;
    std::optional<std::string> extra;
    static constexpr std::string_view kTable = "parent";
    static constexpr std::array<std::string_view, 3> kColumns{"id", "name", "extra"};
    static constexpr std::array<std::string_view, 1> kPrimaryKey{"id"};
    // The order has to match kColumns, since these values carry no column names of their own.
    Arguments values() const { return {id, name, extra}; }
    // Columns are looked up by name, so the order in which a SELECT lists them does not matter.
    static ParentRecord fromRow(const Row& row) {
        return {row.get<std::int64_t>("id"), row.get<std::string>("name"),
                row.get<std::optional<std::string>>("extra")};
    }
};

TEST_P(DatabaseTest, ConflictPolicies) {
    database->write([](Connection& c) {
        // The table is empty, so this row gets id 1, which the child row and the key lookups below
        // rely on.
        insert(c, ParentRecord{std::nullopt, "a", "first"});
        c.execute("INSERT INTO child VALUES (1, 10)");
        // The default policy throws. Caught inside the callback, the error undoes just this
        // statement, and the transaction carries on with the first row intact.
        EXPECT_THROW(insert(c, ParentRecord{std::nullopt, "a", "abort"}), DatabaseError);
        insert(c, ParentRecord{std::nullopt, "a", "ignored"}, ConflictPolicy::ignore);
        EXPECT_EQ(c.changes(), 0);
        EXPECT_EQ(fetchRecordByKey<ParentRecord>(c, {1})->extra, "first");

        // Upsert keeps the row and its key: nothing cascades, and NULL clears a column.
        upsert(c, ParentRecord{1, "a", std::nullopt});
        EXPECT_EQ(fetchRecordByKey<ParentRecord>(c, {1})->extra, std::nullopt);
        EXPECT_EQ(c.fetchOne<std::int64_t>("SELECT COUNT(*) FROM child"), 1);

        // Replace deletes the colliding row (cascading) and inserts under a new id.
        insert(c, ParentRecord{std::nullopt, "a", "replaced"}, ConflictPolicy::replace);
        const auto rows = fetchRecords<ParentRecord>(c, "SELECT * FROM parent");
        ASSERT_EQ(rows.size(), 1u);
        // An empty optional compares less than any value, so this also fails if the id was not
        // read back.
        EXPECT_GT(rows[0].id, 1);
        EXPECT_EQ(rows[0].extra, "replaced");
        EXPECT_EQ(c.fetchOne<std::int64_t>("SELECT COUNT(*) FROM child"), 0);
        EXPECT_TRUE(deleteRecordByKey<ParentRecord>(c, {rows[0].id}));
        // The result tells whether a row was deleted, so repeating the call with the same key
        // gives false.
        EXPECT_FALSE(deleteRecordByKey<ParentRecord>(c, {rows[0].id}));
    });
}

TEST_P(DatabaseTest, RowsDecodeStoredForms) {
    database->read([](Connection& c) {
        c.forEachRow(
            "SELECT NULL AS n, 2 AS b, 'x' AS t, 0 AS zero, 1.5 AS real, '2025-03-07' AS day, '10:20' AS clock, "
            "CAST('ab' AS BLOB) AS blob",
            {}, [](const Row& row) {
                EXPECT_EQ(row.get<std::optional<std::int64_t>>("n"), std::nullopt);
                EXPECT_THROW(row.get<std::int64_t>("n"), DecodingError);
                // Any nonzero integer counts as true, here 2.
                EXPECT_TRUE(row.get<bool>("b"));
                EXPECT_FALSE(row.get<bool>("zero"));
                EXPECT_THROW(row.get<std::int64_t>("t"), DecodingError);
                // A fraction is refused rather than cut to 1.
                EXPECT_THROW(row.get<std::int64_t>("real"), DecodingError);
                // Numbers are read as seconds since the epoch, fractions included: 0 is the epoch
                // itself and 1.5 is 1500 milliseconds.
                EXPECT_EQ(row.get<Date>("zero"), Date{});
                EXPECT_EQ(row.get<Date>("real"), Date(std::chrono::milliseconds(1500)));
                // A day without a time means midnight UTC: 20154 days of 86400 seconds make
                // 1741305600. A time without a day is refused below.
                EXPECT_EQ(row.get<Date>("day"), Date(std::chrono::seconds(1'741'305'600)));
                EXPECT_THROW(row.get<Date>("clock"), DecodingError);
                EXPECT_THROW(row.get<Date>("blob"), DecodingError);
                EXPECT_EQ(row.get<Blob>("blob").bytes, "ab");
                EXPECT_THROW(row.get<std::string>("missing"), DecodingError);
            });
    });
}

TEST_P(DatabaseTest, BoundValuesTakeTheirStoredForms) {
    // The time is 14:05:09 UTC plus 42.999 milliseconds. The expected text ends in .042, so the
    // fraction is cut to milliseconds, not rounded to .043.
    const Date date = Date(std::chrono::seconds(1'741'356'309)) + std::chrono::microseconds(42'999);
    database->read([&](Connection& c) {
        EXPECT_EQ(c.fetchOne<std::string>("SELECT ?", {date}), "2025-03-07 14:05:09.042");
        EXPECT_EQ(c.fetchOne<std::string>("SELECT typeof(?)", {Blob{"{}"}}), "blob");
        EXPECT_EQ(c.fetchOne<std::int64_t>("SELECT ?", {true}), 1);
        EXPECT_EQ(c.fetchOne<std::string>("SELECT typeof(?)", {std::optional<double>()}), "null");
    });
}

// Needs the pool: with a single connection the read would wait for the write while the write waits
// for the read.
TEST(Database, ReadsSeeCommittedStateBesideARunningWrite) {
    TempFolder folder;
    const auto database = Database::openPool((folder / "snapshot.sqlite").string());
    database->write([](Connection& c) { c.executeScript("CREATE TABLE t (a INTEGER)"); });
    std::promise<void> inserted;
    std::promise<void> readDone;
    std::thread writer([&] {
        database->write([&](Connection& c) {
            c.execute("INSERT INTO t VALUES (1)");
            inserted.set_value();
            // Waiting inside the callback keeps the inserted row uncommitted while the other
            // thread reads.
            readDone.get_future().wait();
        });
    });
    inserted.get_future().wait();
    // An EXPECT, because returning early here would leave the writer waiting and destroy a thread
    // that is still joinable.
    EXPECT_EQ(database->read([](Connection& c) { return *c.fetchOne<std::int64_t>("SELECT COUNT(*) FROM t"); }), 0);
    readDone.set_value();
    writer.join();
    EXPECT_EQ(database->read([](Connection& c) { return *c.fetchOne<std::int64_t>("SELECT COUNT(*) FROM t"); }), 1);
}

TEST(Database, ACancelledTaskStopsItsLongRead) {
    const auto database = Database::openInMemory();
    std::promise<void> started;
    std::promise<bool> cancelled;
    Task task([&] {
        try {
            database->read([&](Connection& c) {
                started.set_value();
                // The recursion has no end condition, so the query can finish only by being
                // interrupted.
                c.fetchOne<std::int64_t>(
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT MAX(i) FROM n");
            });
            cancelled.set_value(false);
        } catch (const CancellationError&) {
            cancelled.set_value(true);
        }
    });
    // Without this wait the task could be cancelled before its read had begun.
    started.get_future().wait();
    task.cancel();
    EXPECT_TRUE(cancelled.get_future().get());
    // The in-memory database has one connection, so this write also shows that the interrupted one
    // is usable again.
    database->write([](Connection& c) { c.executeScript("CREATE TABLE t (a)"); });
}

} // namespace
} // namespace kestravo::sql
