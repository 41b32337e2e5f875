#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <latch>
#include <mutex>
#include <thread>

#include "store/AppDatabase.hpp"
#include "store/AppRepository.hpp"
#include "store/Schema.hpp"
#include "store/sql/DatabaseFailure.hpp"
#include "store/StoreTestSupport.hpp"

namespace kestravo {
namespace {

namespace fs = std::filesystem;
using sql::Connection;
using sql::DatabaseError;
using sql::DatabaseFailure;
using sql::failureOf;
using testing::TempFolder;

const std::vector<std::string> kAllMigrations{"v1", "v2", "v3",  "v4",  "v5",  "v6",  "v7",
                                              "v8", "v9", "v10", "v11", "v12", "v13", "v14"};

class EnvironmentVariable {
public:
    explicit EnvironmentVariable(const char* name) : name_(name) {
        if (const char* value = std::getenv(name)) old_ = value;
    }
    ~EnvironmentVariable() { old_ ? set(old_->c_str()) : unset(); }
    void set(const char* value) { setenv(name_, value, 1); }
    void unset() { unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

unsigned mode(const fs::path& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

std::string contents(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

std::vector<std::string> applied(const AppDatabase& database) {
    return sql::Migrator::appliedIdentifiers(database.writer());
}

TEST(AppDatabase, DefaultLocationIsThePerUserDataFolder) {
    EnvironmentVariable xdg("XDG_DATA_HOME");
    EnvironmentVariable home("HOME");
    xdg.set("/data/me");
    EXPECT_EQ(AppDatabase::defaultURL(), fs::path("/data/me/Kestravo/kestravo.sqlite"));
    xdg.set("relative/ignored");
    home.set("/home/me");
    EXPECT_EQ(AppDatabase::defaultURL(), fs::path("/home/me/.local/share/Kestravo/kestravo.sqlite"));
    xdg.unset();
    EXPECT_EQ(AppDatabase::defaultURL(), fs::path("/home/me/.local/share/Kestravo/kestravo.sqlite"));
}

TEST(AppDatabase, FirstOpenMakesAPrivateFolderAndFileAndAppliesEveryMigration) {
    TempFolder folder;
    const auto file = folder / "data" / "Kestravo" / "kestravo.sqlite";
    {
        const auto database = AppDatabase::onDisk(file);
        EXPECT_EQ(applied(database), kAllMigrations);
        EXPECT_EQ(mode(folder / "data"), 0700u);
        EXPECT_EQ(mode(file.parent_path()), 0700u);
        EXPECT_EQ(mode(file), 0600u);
        EXPECT_EQ(mode(file.string() + "-wal"), 0600u);
        database.write(
            [](Connection& c) { c.execute("INSERT INTO keyword (term, createdAt) VALUES ('kept', '2025-01-01')"); });
    }
    const auto again = AppDatabase::onDisk(file);
    EXPECT_EQ(applied(again), kAllMigrations);
    EXPECT_EQ(again.read([](Connection& c) { return c.fetchOne<std::string>("SELECT term FROM keyword"); }), "kept");
}

TEST(AppDatabase, ALinkToAMissingFileMakesThatFileAndItsCompanionsPrivate) {
    TempFolder folder;
    fs::create_directories(folder / "data");
    fs::create_directories(folder / "elsewhere");
    const auto target = folder / "elsewhere" / "real.sqlite";
    const auto file = folder / "data" / "kestravo.sqlite";
    fs::create_symlink(target, file);
    const auto database = AppDatabase::onDisk(file);
    database.write(
        [](Connection& c) { c.execute("INSERT INTO keyword (term, createdAt) VALUES ('kept', '2025-01-01')"); });
    for (const char* suffix : {"", "-wal", "-shm"}) {
        EXPECT_EQ(mode(target.string() + suffix), 0600u) << suffix;
    }
}

TEST(AppDatabase, AFileOfAnEarlierVersionGetsTheLaterMigrationsAndKeepsItsRows) {
    TempFolder folder;
    const auto file = folder / "old.sqlite";
    {
        const auto old = sql::Database::openPool(file.string());
        sql::Migrator migrator;
        registerMigrations(migrator, "v7");
        migrator.migrate(*old);
        old->write([](Connection& c) {
            c.execute("INSERT INTO app (id, name, createdAt) VALUES (7, 'Old', '2024-01-01 00:00:00.000')");
        });
        EXPECT_EQ(sql::Migrator::appliedIdentifiers(*old).size(), 7u);
    }
    const auto database = AppDatabase::onDisk(file);
    EXPECT_EQ(applied(database), kAllMigrations);
    database.read([](Connection& c) {
        EXPECT_EQ(c.fetchColumn<std::string>("SELECT name FROM pragma_table_info('app') ORDER BY cid DESC LIMIT 3"),
                  (std::vector<std::string>{"isTemporary", "folderId", "platform"}));
        c.forEachRow("SELECT * FROM app", {}, [](const sql::Row& row) {
            EXPECT_EQ(row.get<std::string>("name"), "Old");
            EXPECT_FALSE(row.get<bool>("isTemporary"));
            EXPECT_TRUE(row.isNull(row.index("folderId")));
            EXPECT_TRUE(row.isNull(row.index("platform")));
        });
        EXPECT_EQ(c.fetchOne<std::int64_t>(
                      "SELECT COUNT(*) FROM pragma_table_info('refreshJob') WHERE name = 'nextAttemptAt'"),
                  1);
    });
}

// A file's schema as a line of its migrations and each table, index and trigger with its SQL, in
// the form of tests/fixtures/store/previous-release-schema.txt, which the previous release wrote.
std::string schemaOf(const fs::path& file) {
    Connection connection(file.string(), {});
    std::string schema = "migrations:";
    for (const auto& identifier :
         connection.fetchColumn<std::string>("SELECT identifier FROM migrationLog ORDER BY rowid"))
        schema += " " + identifier;
    schema += "\n";
    connection.forEachRow("SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY type, name", {},
                          [&](const sql::Row& row) {
                              schema += "\n" + row.at<std::string>(0) + " " + row.at<std::string>(1) + "\n" +
                                        row.at<std::string>(2) + "\n";
                          });
    return schema;
}

// Whether a snapshot's page was read lives in its subtitle column (empty text or no value), so a
// file of this version has the previous release's migrations and schema, and that release opens it
// as its own: it knows every migration recorded and misses none.
TEST(AppDatabase, AFileWithSnapshotsOfThisVersionOpensInThePreviousRelease) {
    TempFolder folder;
    const auto file = folder / "kestravo.sqlite";
    {
        const auto database = AppDatabase::onDisk(file);
        const AppRepository apps(database);
        const StoreApp app{AppID{7}, "Seven", "Dev"};
        apps.upsert(app, true, Date{});
        apps.saveMetaSnap(app, "us", "2025-01-01", true);
        apps.saveMetaSnap(app, "de", "2025-01-01", false);
    }
    EXPECT_EQ(schemaOf(file), contents(fs::path(KESTRAVO_FIXTURES) / "store" / "previous-release-schema.txt"));

    const auto previous = sql::Database::openPool(file.string());
    sql::Migrator migrator;
    registerMigrations(migrator, "v14");
    EXPECT_NO_THROW(migrator.migrate(*previous));
    EXPECT_EQ(sql::Migrator::appliedIdentifiers(*previous), kAllMigrations);
}

// A file of a later version, in write-ahead-log mode or back in rollback-journal mode.
fs::path newerFile(const TempFolder& folder, const std::string& name, bool rollbackJournal) {
    const auto file = folder / name;
    {
        const auto database = AppDatabase::onDisk(file);
        database.write([](Connection& c) { c.execute("INSERT INTO migrationLog (identifier) VALUES ('v999')"); });
    }
    if (rollbackJournal) Connection(file.string(), {}).executeScript("PRAGMA journal_mode = DELETE");
    return file;
}

TEST(AppDatabase, FilesItCannotUseFailAndAreLeftAsTheyWere) {
    TempFolder folder;
    const auto newer = newerFile(folder, "newer.sqlite", false);
    const auto newerRollback = newerFile(folder, "newer-rollback.sqlite", true);
    const auto text = folder / "notes.sqlite";
    std::ofstream(text) << "These are my notes, not a database.\n";
    const auto damaged = folder / "damaged.sqlite";
    std::ofstream(damaged, std::ios::binary) << std::string("SQLite format 3") + '\0' + std::string(4080, '\x7f');

    const std::pair<fs::path, DatabaseFailure> files[] = {{newer, DatabaseFailure::newerVersion},
                                                          {newerRollback, DatabaseFailure::newerVersion},
                                                          {text, DatabaseFailure::damaged},
                                                          {damaged, DatabaseFailure::damaged}};
    for (const auto& [file, failure] : files) {
        const std::string before = contents(file);
        try {
            AppDatabase::onDisk(file);
            ADD_FAILURE() << file << " opened";
        } catch (const DatabaseError& error) {
            EXPECT_EQ(failureOf(error), failure) << file;
        }
        EXPECT_EQ(contents(file), before) << file;
    }
    EXPECT_FALSE(fs::exists(newerRollback.string() + "-wal"));
}

// Files that still need migrations: a new one, and one an earlier version left at "v7".
fs::path fileNeedingMigrations(const TempFolder& folder, int round) {
    const auto file = folder / ("shared-" + std::to_string(round) + ".sqlite");
    if (round % 2 == 0) return file;
    const auto old = sql::Database::openPool(file.string());
    sql::Migrator migrator;
    registerMigrations(migrator, "v7");
    migrator.migrate(*old);
    return file;
}

constexpr int kRaceRounds = 12;
constexpr int kRacers = 4;

TEST(AppDatabase, InstancesOpeningOneFileAtOnceAllSucceedAndMigrateItOnce) {
    TempFolder folder;
    for (int round = 0; round < kRaceRounds; ++round) {
        const auto file = fileNeedingMigrations(folder, round);
        std::latch start(kRacers);
        std::mutex mutex;
        std::vector<std::string> failures;
        std::vector<std::thread> racers;
        for (int i = 0; i < kRacers; ++i) {
            racers.emplace_back([&] {
                start.arrive_and_wait();
                try {
                    AppDatabase::onDisk(file);
                } catch (const std::exception& error) {
                    std::lock_guard lock(mutex);
                    failures.emplace_back(error.what());
                }
            });
        }
        for (auto& racer : racers) racer.join();
        EXPECT_EQ(failures, std::vector<std::string>{}) << "round " << round;
        EXPECT_EQ(applied(AppDatabase::onDisk(file)), kAllMigrations) << "round " << round;
    }
}

TEST(AppDatabase, ProcessesOpeningOneFileAtOnceAllSucceed) {
    TempFolder folder;
    for (int round = 0; round < kRaceRounds; ++round) {
        const auto file = fileNeedingMigrations(folder, round);
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        std::vector<pid_t> children;
        for (int i = 0; i < kRacers; ++i) {
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                close(go[1]);
                char ignored;
                (void)!read(go[0], &ignored, 1); // returns at end of file, when the parent lets go
                try {
                    AppDatabase::onDisk(file);
                    _exit(0);
                } catch (const std::exception& error) {
                    std::fprintf(stderr, "open failed: %s\n", error.what());
                    _exit(1);
                }
            }
            children.push_back(child);
        }
        close(go[0]);
        close(go[1]);
        int failed = 0;
        for (const pid_t child : children) {
            int status = 0;
            waitpid(child, &status, 0);
            failed += !WIFEXITED(status) || WEXITSTATUS(status) != 0;
        }
        EXPECT_EQ(failed, 0) << "round " << round;
        EXPECT_EQ(applied(AppDatabase::onDisk(file)), kAllMigrations) << "round " << round;
    }
}

TEST(AppDatabase, AReadOnlyFileFails) {
    if (geteuid() == 0) GTEST_SKIP() << "file modes do not bind root";
    TempFolder folder;
    const auto file = folder / "locked.sqlite";
    AppDatabase::onDisk(file);
    fs::permissions(file, fs::perms::owner_read);
    try {
        AppDatabase::onDisk(file);
        FAIL();
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.code(), SQLITE_READONLY);
    }
}

TEST(AppDatabase, AFolderThatCannotBeMadeFailsWhileTheInMemoryDatabaseStillOpens) {
    TempFolder folder;
    std::ofstream(folder / "blocker") << "a file in the way";
    EXPECT_THROW(AppDatabase::onDisk(folder / "blocker" / "kestravo.sqlite"), fs::filesystem_error);

    const auto memory = AppDatabase::inMemory();
    EXPECT_EQ(applied(memory), kAllMigrations);
    EXPECT_EQ(memory.read([](Connection& c) { return c.fetchOne<std::int64_t>("SELECT COUNT(*) FROM app"); }), 0);
}

TEST(Migrator, AFailingMigrationRollsItselfBackAndKeepsTheEarlierOnes) {
    const auto database = sql::Database::openInMemory();
    sql::Migrator migrator;
    migrator.registerMigration("a", [](Connection& c) { c.executeScript("CREATE TABLE a (id INTEGER PRIMARY KEY)"); });
    migrator.registerMigration("b", [](Connection& c) { c.executeScript("CREATE TABLE b (x); CREATE TABLE a (y)"); });
    EXPECT_THROW(migrator.migrate(*database), DatabaseError);
    EXPECT_EQ(sql::Migrator::appliedIdentifiers(*database), std::vector<std::string>{"a"});
    database->read([](Connection& c) {
        EXPECT_EQ(c.fetchOne<std::int64_t>("SELECT COUNT(*) FROM sqlite_master WHERE name = 'b'"), 0);
        EXPECT_EQ(c.fetchOne<std::int64_t>("PRAGMA foreign_keys"), 1);
    });
}

TEST(Migrator, AMigrationThatBreaksAForeignKeyDoesNotCommit) {
    const auto database = sql::Database::openInMemory();
    sql::Migrator migrator;
    migrator.registerMigration("orphan", [](Connection& c) {
        c.executeScript(
            "CREATE TABLE p (id INTEGER PRIMARY KEY); CREATE TABLE c (p INTEGER REFERENCES p);"
            "INSERT INTO c VALUES (42)");
    });
    try {
        migrator.migrate(*database);
        FAIL();
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.extendedCode(), SQLITE_CONSTRAINT_FOREIGNKEY);
    }
    EXPECT_TRUE(sql::Migrator::appliedIdentifiers(*database).empty());
}

} // namespace
} // namespace kestravo
