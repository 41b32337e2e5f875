/*
 * Checks the queue of refresh jobs kept in the database, with one job per keyword, market and day.
 * A job is enqueued as pending, found by nextPending, taken by claim and then given its outcome by
 * setStatus, which may return it to pending with a retry time. The tests pass the current time in
 * as an argument, so retry times are compared exactly and nothing sleeps.
 */
#include <gtest/gtest.h>

#include "store/RefreshQueueRepository.hpp"

namespace kestravo {
namespace {

using Status = RefreshQueueRepository::JobStatus;
using Job = RefreshQueueRepository::Job;

// A fixed instant keeps the results independent of the clock; later() counts seconds from it.
const Date kNow = Date(std::chrono::seconds(1'741'356'309));

Date later(int seconds) { return kNow + std::chrono::seconds(seconds); }

class RefreshQueueTest : public ::testing::Test {
protected:
    // Jobs refer to keywords by foreign key, so the three keywords must exist before anything is
    // enqueued.
    void SetUp() override {
        db.write([](sql::Connection& c) {
            c.executeScript(
                "INSERT INTO keyword (id, term, createdAt) VALUES (1, 'a', '2025-01-01'), (2, 'b', '2025-01-01'), "
                "(3, 'c', '2025-01-01')");
        });
    }

    // Enqueues keyword `keywordId` for `day` and returns its job id.
    std::int64_t job(std::int64_t keywordId, const std::string& day = "2025-03-07") {
        // The id is looked up afterwards by keyword and day. That is unambiguous because this
        // helper uses one kind and one country. For a job that already exists, it returns the
        // existing id.
        queue.enqueue("read", keywordId, "us", day, kNow);
        return db.read([&](sql::Connection& c) {
            return *c.fetchOne<std::int64_t>("SELECT id FROM refreshJob WHERE keywordId = ? AND day = ?",
                                             {keywordId, day});
        });
    }

    // Must be declared before queue, which is constructed from it.
    AppDatabase db = AppDatabase::inMemory();
    RefreshQueueRepository queue{db};
};

TEST_F(RefreshQueueTest, EnqueuingIsIdempotentPerDayAndNeverRevivesAJob) {
    const auto id = job(1);
    queue.enqueue("read", 1, "us", "2025-03-07", later(5));
    EXPECT_EQ(queue.jobCount("2025-03-07"), 1);
    EXPECT_EQ(queue.retryState(id), (RefreshQueueRepository::RetryState{0, std::nullopt}));
    queue.setStatus(id, Status::done, std::nullopt, std::nullopt, kNow, std::nullopt);
    // Enqueuing a finished job again leaves it done, so the same day's work is not repeated. A new
    // day gets its own job.
    queue.enqueue("read", 1, "us", "2025-03-07", kNow);
    EXPECT_EQ(queue.status(id), Status::done);
    job(1, "2025-03-08");
    EXPECT_EQ(queue.jobCount("2025-03-08"), 1);
}

TEST_F(RefreshQueueTest, DueJobsAreCountedAndTakenInIdOrder) {
    const auto running = job(1);
    const auto waiting = job(2);
    const auto due = job(3);
    queue.setStatus(running, Status::running, std::nullopt, std::nullopt, kNow, std::nullopt);
    queue.setStatus(waiting, Status::pending, 1, "timeout", kNow, later(60));
    queue.setStatus(due, Status::pending, 1, "timeout", kNow, later(30));
    job(1, "2025-03-06");

    EXPECT_EQ(queue.pendingCount("2025-03-07", later(30)), 2);
    // Without a time the retry times are ignored, which adds the job waiting until 60 seconds and
    // raises the count from 2 to 3.
    EXPECT_EQ(queue.pendingCount("2025-03-07", std::nullopt), 3);
    // A job is due from the exact second of its retry time: at 30 it is returned, at 29 nothing
    // is.
    EXPECT_EQ(queue.nextPending("2025-03-07", later(30)), (Job{due, 3, "us", "2025-03-07", 1}));
    EXPECT_EQ(queue.nextPending("2025-03-07", later(29)), std::nullopt);
    // With retry times ignored the lowest id wins, although the other job could be retried sooner.
    EXPECT_EQ(queue.nextPending("2025-03-07", std::nullopt)->id, waiting);
    EXPECT_EQ(queue.nextRetryDate("2025-03-07"), later(30));
    EXPECT_EQ(queue.nextRetryDate("2025-03-06"), std::nullopt);
}

TEST_F(RefreshQueueTest, AJobIsClaimedOnlyOnce) {
    const auto id = job(1);
    queue.setStatus(id, Status::pending, 2, "boom", kNow, later(10));
    // Claiming moves the job from pending to running in one call, so the second claim finds it
    // taken and returns false. The attempts stay at 2 and the retry time is cleared. A caller must
    // check the result before working on a job that nextPending returned.
    EXPECT_TRUE(queue.claim(id, later(10)));
    EXPECT_FALSE(queue.claim(id, later(11)));
    EXPECT_EQ(queue.status(id), Status::running);
    EXPECT_EQ(queue.retryState(id), (RefreshQueueRepository::RetryState{2, std::nullopt}));
    EXPECT_EQ(queue.nextPending("2025-03-07", std::nullopt), std::nullopt);
    EXPECT_FALSE(queue.claim(999, kNow));
}

TEST_F(RefreshQueueTest, SetStatusKeepsAbsentAttemptsAndClearsAbsentErrorAndRetryTime) {
    const auto id = job(1);
    queue.setStatus(id, Status::pending, 3, "boom", kNow, later(10));
    // An absent attempts value means "keep", so 3 survives, while an absent error or retry time
    // means "clear". To keep those two, a caller has to pass them again.
    queue.setStatus(id, Status::failed, std::nullopt, std::nullopt, later(20), std::nullopt);
    EXPECT_EQ(queue.retryState(id), (RefreshQueueRepository::RetryState{3, std::nullopt}));
    EXPECT_EQ(queue.status(id), Status::failed);
    db.read([&](sql::Connection& c) {
        EXPECT_EQ(c.fetchOne<std::string>("SELECT lastError FROM refreshJob WHERE id = ?", {id}), std::nullopt);
        EXPECT_EQ(c.fetchOne<Date>("SELECT updatedAt FROM refreshJob WHERE id = ?", {id}), later(20));
    });
    // An unknown id is ignored without an exception.
    queue.setStatus(12345, Status::done, 1, std::nullopt, kNow, std::nullopt);
}

TEST_F(RefreshQueueTest, ResetPruneAndCountsCoverEveryDay) {
    const auto old = job(1, "2025-02-01");
    const auto today = job(2, "2025-03-07");
    job(3, "2025-02-28");
    queue.setStatus(old, Status::running, std::nullopt, std::nullopt, kNow, std::nullopt);
    queue.setStatus(today, Status::running, std::nullopt, std::nullopt, kNow, std::nullopt);
    queue.resetRunning();
    EXPECT_EQ(queue.status(old), Status::pending);
    EXPECT_EQ(queue.count(Status::pending), 0);
    EXPECT_EQ(queue.count(Status::done), 3);
    // The given day itself is kept: only the job of 2025-02-01 is older, so a second prune removes
    // nothing.
    EXPECT_EQ(queue.pruneJobs("2025-02-28"), 1);
    EXPECT_EQ(queue.pruneJobs("2025-02-28"), 0);
    EXPECT_EQ(queue.jobCount("2025-02-28"), 1);
    queue.deleteJobs("2025-03-07");
    EXPECT_EQ(queue.jobCount("2025-03-07"), 0);
}

TEST_F(RefreshQueueTest, StatusWordsAreExact) {
    const auto id = job(1);
    // Status words are matched with their case, so 'Done' is unknown. It gives the same nullopt as
    // a job that does not exist.
    db.write([&](sql::Connection& c) { c.execute("UPDATE refreshJob SET status = 'Done' WHERE id = ?", {id}); });
    EXPECT_EQ(queue.status(id), std::nullopt);
    EXPECT_EQ(queue.status(999), std::nullopt);
    EXPECT_EQ(RefreshQueueRepository::fromRawValue("failed"), Status::failed);
    EXPECT_EQ(RefreshQueueRepository::rawValue(Status::running), "running");
}

} // namespace
} // namespace kestravo
