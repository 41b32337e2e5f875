/*
 * Checks that an observation delivers a first value, then fresh ones after commits that touch what
 * its fetch read. A recorder collects values and errors from the handlers, lets a test wait for
 * them, and can hold a delivery so that commits pile up behind it. Some tests pass a second fetch
 * function that receives only the changed keys named by the writers. Where nothing should be
 * delivered, a later write that does deliver often serves as the marker: a stray value would show
 * up before it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "store/StoreTestSupport.hpp"
#include "store/sql/Database.hpp"

namespace kestravo::sql {
namespace {

using testing::Recorder;
using testing::TempFolder;

class ObservationTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        database = GetParam() ? Database::openInMemory() : Database::openPool((folder / "observed.sqlite").string());
        write(
            "CREATE TABLE parent (id INTEGER PRIMARY KEY);"
            "CREATE TABLE child (parentId INTEGER NOT NULL REFERENCES parent ON DELETE CASCADE, x INTEGER);"
            "CREATE TABLE other (a INTEGER);"
            "INSERT INTO parent VALUES (1), (2)");
    }

    void write(const std::string& sql) {
        database->write([&](Connection& c) { c.executeScript(sql); });
    }

    // Tests declare the recorder before the observer, so on leaving the scope the observer is
    // destroyed first.
    Observer observeCount(const std::string& table, Recorder<std::int64_t>& recorder) {
        const std::string sql = "SELECT COUNT(*) FROM " + table;
        // The text is captured by value because the fetch runs again after this function has
        // returned.
        return database->observe<std::int64_t>([sql](Connection& c) { return *c.fetchOne<std::int64_t>(sql); },
                                               recorder.valueHandler(), recorder.errorHandler());
    }

    TempFolder folder;
    std::shared_ptr<Database> database;
};

INSTANTIATE_TEST_SUITE_P(PoolAndMemory, ObservationTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "InMemory" : "Pool"; });

TEST_P(ObservationTest, FirstValueNeedsNoWriteAndEachCommitFollowsInOrder) {
    Recorder<std::int64_t> recorder;
    const auto observer = observeCount("child", recorder);
    ASSERT_TRUE(recorder.waitForCount(1));
    for (int i = 1; i <= 3; ++i) {
        write("INSERT INTO child VALUES (1, " + std::to_string(i) + ")");
        // Waiting after each commit keeps commits from merging, so the exact list of values can be
        // checked.
        ASSERT_TRUE(recorder.waitForLast(i));
    }
    EXPECT_EQ(recorder.values(), (std::vector<std::int64_t>{0, 1, 2, 3}));
    EXPECT_EQ(recorder.error(), nullptr);
}

TEST_P(ObservationTest, ConcurrentCommitsArriveInCommitOrderAndEndWithTheLast) {
    Recorder<std::int64_t> recorder;
    const auto observer = observeCount("child", recorder);
    ASSERT_TRUE(recorder.waitForCount(1));
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([&] {
            for (int i = 0; i < 50; ++i) write("INSERT INTO child VALUES (1, 0)");
        });
    }
    for (auto& writer : writers) writer.join();
    ASSERT_TRUE(recorder.waitForLast(200));
    const auto values = recorder.values();
    // Merged fetches may skip counts but must not go backwards.
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    // One value per commit plus the initial zero would make 201. Fewer means that some of the 200
    // commits shared a fetch.
    EXPECT_LT(values.size(), 201u);
}

TEST_P(ObservationTest, CommitsDuringASlowDeliveryMergeIntoOneFetch) {
    Recorder<std::int64_t> recorder;
    // The first value is recorded and its delivery then blocks, so the ten commits below arrive
    // while the observer is busy.
    recorder.hold();
    const auto observer = observeCount("child", recorder);
    ASSERT_TRUE(recorder.waitForCount(1));
    for (int i = 0; i < 10; ++i) write("INSERT INTO child VALUES (1, 0)");
    recorder.release();
    ASSERT_TRUE(recorder.waitForLast(10));
    // A single fetch covers all ten commits, and no count in between is seen.
    EXPECT_EQ(recorder.values(), (std::vector<std::int64_t>{0, 10}));
}

TEST_P(ObservationTest, CascadesAndDeletesWithoutWhereCount) {
    Recorder<std::int64_t> children;
    Recorder<std::int64_t> others;
    write("INSERT INTO child VALUES (1, 0), (2, 0); INSERT INTO other VALUES (1), (2)");
    const auto childObserver = observeCount("child", children);
    const auto otherObserver = observeCount("other", others);
    ASSERT_TRUE(children.waitForLast(2));
    ASSERT_TRUE(others.waitForLast(2));
    // No statement names the child table here. The change reaches it only through the cascade.
    write("DELETE FROM parent WHERE id = 1");
    EXPECT_TRUE(children.waitForLast(1));
    // SQLite can clear a whole table at once without reporting the single rows to an update hook,
    // so this form needs its own check.
    write("DELETE FROM other");
    EXPECT_TRUE(others.waitForLast(0));
}

TEST_P(ObservationTest, RolledBackAndUnrelatedWritesDeliverNothing) {
    Recorder<std::int64_t> recorder;
    const auto observer = observeCount("child", recorder);
    ASSERT_TRUE(recorder.waitForCount(1));
    EXPECT_THROW(database->write([](Connection& c) {
        c.execute("INSERT INTO child VALUES (1, 0)");
        throw std::runtime_error("abandoned");
    }),
                 std::runtime_error);
    write("INSERT INTO other VALUES (1)");
    // A delivery for the rolled-back or the unrelated write would put a second 0 into the list
    // before this 1.
    write("INSERT INTO child VALUES (2, 0)");
    ASSERT_TRUE(recorder.waitForLast(1));
    EXPECT_EQ(recorder.values(), (std::vector<std::int64_t>{0, 1}));
}

TEST_P(ObservationTest, AFailingFetchEndsTheObservationWithItsError) {
    Recorder<std::int64_t> recorder;
    std::atomic<int> fetches = 0;
    const auto observer = database->observe<std::int64_t>(
        [&](Connection& c) {
            // The first fetch succeeds and the second, started by a commit, hits a missing table.
            if (++fetches == 2) c.fetchOne<std::int64_t>("SELECT * FROM missing");
            return *c.fetchOne<std::int64_t>("SELECT COUNT(*) FROM child");
        },
        recorder.valueHandler(), recorder.errorHandler());
    ASSERT_TRUE(recorder.waitForCount(1));
    write("INSERT INTO child VALUES (1, 0)");
    ASSERT_TRUE(recorder.waitForError());
    EXPECT_THROW(std::rethrow_exception(recorder.error()), DatabaseError);
    write("INSERT INTO child VALUES (1, 0)");
    EXPECT_EQ(recorder.values(), std::vector<std::int64_t>{0});
    // The write after the error caused no third fetch.
    EXPECT_EQ(fetches, 2);
}

// The keys a narrowed fetch was given, as "3,5".
std::string keysText(Connection&, const KeySet& keys) {
    std::string text;
    // The set's own order shapes the text: keys 3 and 1 from two commits read "1,3".
    for (const auto key : keys) text += (text.empty() ? "" : ",") + std::to_string(key);
    return text;
}

// "all" for a full fetch, else the keys the narrowed fetch was given.
Observer observeKeys(Database& database, Recorder<std::string>& recorder) {
    return database.observe<std::string>(
        [](Connection& c) {
            // The result is unused. Running the query is what ties the observation to the child
            // table.
            c.fetchOne<std::int64_t>("SELECT COUNT(*) FROM child");
            return std::string("all");
        },
        keysText,
        recorder.valueHandler(), recorder.errorHandler());
}

TEST_P(ObservationTest, CommitsThatNameTheirKeysAreFetchedByThoseKeys) {
    const auto insert = [&](std::vector<std::int64_t> keys) {
        database->write([&](Connection& c) {
            // The inserted row is the same each time. The keys are mere labels, so the delivered
            // text shows just what was noted.
            c.execute("INSERT INTO child VALUES (1, 0)");
            if (!keys.empty()) c.noteChangedKeys(keys);
        });
    };
    Recorder<std::string> recorder;
    recorder.hold();
    const auto observer = observeKeys(*database, recorder);
    ASSERT_TRUE(recorder.waitForCount(1));
    // Both commits land while the first delivery is held, so their keys are joined in one narrowed
    // fetch.
    insert({3});
    insert({1});
    recorder.release();
    ASSERT_TRUE(recorder.waitForLast("1,3"));

    // A commit without keys, even beside ones with keys, is fetched whole.
    recorder.hold();
    insert({4});
    ASSERT_TRUE(recorder.waitForLast("4"));
    // The delivery of "4" is still held, so these two commits merge. The one without keys makes
    // key 5 alone insufficient, and a full fetch follows.
    insert({5});
    insert({});
    recorder.release();
    ASSERT_TRUE(recorder.waitForLast("all"));

    // Keys of a rolled-back transaction, or of one that changed nothing, are not fetched.
    EXPECT_THROW(database->write([](Connection& c) {
        c.execute("INSERT INTO child VALUES (1, 0)");
        c.noteChangedKeys({8});
        throw std::runtime_error("abandoned");
    }),
                 std::runtime_error);
    // Keys are noted but no row changes, so there is nothing to deliver.
    database->write([](Connection& c) { c.noteChangedKeys({9}); });
    // Had 8 or 9 been kept, they would appear beside the 2 in this fetch.
    insert({2});
    ASSERT_TRUE(recorder.waitForLast("2"));
    EXPECT_EQ(recorder.values(), (std::vector<std::string>{"all", "1,3", "4", "all", "2"}));
}

// Commits that land while the first fetch runs are judged by what it read once it has: one
// that names no keys but changed only tables the fetch does not read costs no full fetch.
TEST_P(ObservationTest, CommitsDuringTheFirstFetchAreJudgedByWhatItRead) {
    if (GetParam()) GTEST_SKIP() << "in memory, a read never overlaps a write";
    struct Case {
        std::string unkeyedWrite;
        std::vector<std::string> expected;
    };
    // The write to other does not concern the fetch, so key 3 alone is fetched. The write to child
    // does and names no keys, so it and key 3 end in one full fetch.
    for (const auto& [unkeyedWrite, expected] : {Case{"INSERT INTO other VALUES (1)", {"all", "3", "5"}},
                                                 Case{"INSERT INTO child VALUES (2, 0)", {"all", "all", "5"}}}) {
        SCOPED_TRACE(unkeyedWrite);
        std::promise<void> started, written;
        // Shared because the fetch function captures it by value, and a plain future cannot be
        // copied.
        const auto firstFetchMayEnd = written.get_future().share();
        const auto insertChild = [&](std::int64_t key) {
            database->write([&](Connection& c) {
                c.execute("INSERT INTO child VALUES (1, 0)");
                c.noteChangedKeys({key});
            });
        };
        Recorder<std::string> recorder;
        const auto observer = database->observe<std::string>(
            [&started, firstFetchMayEnd, first = true](Connection& c) mutable {
                // Reading before the signal fixes both the snapshot and the table read, so the
                // writes below are not part of the first value.
                c.fetchOne<std::int64_t>("SELECT COUNT(*) FROM child");
                // Only the first fetch signals and blocks. Setting the promise a second time would
                // throw.
                if (std::exchange(first, false)) {
                    started.set_value();
                    firstFetchMayEnd.wait();
                }
                return std::string("all");
            },
            keysText,
            recorder.valueHandler(), recorder.errorHandler());
        started.get_future().wait();
        write(unkeyedWrite);
        insertChild(3);
        written.set_value();
        // Key 5 is written only after the second value has arrived. Otherwise it could merge with
        // key 3 into "3,5".
        ASSERT_TRUE(recorder.waitForCount(2));
        insertChild(5);
        ASSERT_TRUE(recorder.waitForLast("5"));
        EXPECT_EQ(recorder.values(), expected);
    }
}

TEST_P(ObservationTest, CancellingEndsTheObservationWithoutAnError) {
    Recorder<std::int64_t> recorder;
    auto observer = observeCount("child", recorder);
    ASSERT_TRUE(recorder.waitForCount(1));
    observer.cancel();
    write("INSERT INTO child VALUES (1, 0)");
    EXPECT_EQ(recorder.values(), std::vector<std::int64_t>{0});
    EXPECT_EQ(recorder.error(), nullptr);

    // Letting go of the observer from inside its own delivery does not wait for itself.
    auto delivered = std::make_shared<std::promise<void>>();
    // Created before observing so that the handler can hold the very observer it belongs to.
    auto selfCancelling = std::make_shared<Observer>();
    auto handOver = std::make_shared<std::mutex>();
    {
        // The first delivery may run before the assignment below has finished. The handler takes
        // the same mutex, so it cancels only once the observer is in place.
        std::lock_guard lock(*handOver);
        *selfCancelling = database->observe<std::int64_t>(
            [](Connection& c) { return *c.fetchOne<std::int64_t>("SELECT COUNT(*) FROM child"); },
            [delivered, selfCancelling, handOver](std::int64_t) {
                {
                    std::lock_guard inner(*handOver);
                    selfCancelling->cancel();
                }
                delivered->set_value();
            },
            [](std::exception_ptr) { ADD_FAILURE() << "no error expected"; });
    }
    // Reached only if cancel returned inside the handler. If it waited for the running delivery to
    // end, this would hang.
    delivered->get_future().wait();
}

} // namespace
} // namespace kestravo::sql
