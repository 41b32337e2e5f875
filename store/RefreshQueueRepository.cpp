/*
 * Runs a persistent job queue on the refreshJob table, grouped by day. A job is enqueued as
 * pending, found by nextPending, taken by claim and then given its outcome through setStatus,
 * which can also set a time for another attempt. A pending job with such a time counts as
 * retrying. Finding a job does not reserve it, so a worker must claim it and go on only if that
 * succeeds.
 */
#include "store/RefreshQueueRepository.hpp"

#include "store/records/RefreshRecords.hpp"
#include "store/sql/Record.hpp"

namespace kestravo {
namespace {

using sql::Connection;

} // namespace

std::string_view RefreshQueueRepository::rawValue(JobStatus status) { return toString(status); }

std::optional<RefreshQueueRepository::JobStatus> RefreshQueueRepository::fromRawValue(std::string_view word) {
    return fromString<JobStatus>(word);
}

void RefreshQueueRepository::enqueue(std::string_view kind, std::int64_t keywordId, std::string_view country,
                                     std::string_view day, Date now) const {
    const RefreshJobRecord record{std::nullopt,
                                  std::string(kind),
                                  keywordId,
                                  std::string(country),
                                  std::string(day),
                                  std::string(rawValue(JobStatus::pending)),
                                  0,
                                  std::nullopt,
                                  now,
                                  std::nullopt};
    // A job that conflicts with a stored one is dropped, so enqueuing it again does not reset the
    // progress of the first.
    db.write([&](Connection& connection) { sql::insert(connection, record, sql::ConflictPolicy::ignore); });
}

// Removes the day's jobs whatever their status, running ones included.
void RefreshQueueRepository::deleteJobs(std::string_view day) const {
    db.write([&](Connection& connection) { connection.execute("DELETE FROM refreshJob WHERE day = ?", {day}); });
}

// Covers all days and leaves attempts as they are. A job being worked on at that moment becomes
// claimable again, so call this while no worker is active.
void RefreshQueueRepository::resetRunning() const {
    db.write([](Connection& connection) {
        connection.execute("UPDATE refreshJob SET status = 'pending' WHERE status = 'running'");
    });
}

std::int64_t RefreshQueueRepository::pendingCount(std::string_view day, std::optional<Date> readyAt) const {
    return db.read([&](Connection& connection) {
        if (!readyAt) {
            return connection
                .fetchOne<std::int64_t>(
                    "SELECT COUNT(*) FROM refreshJob WHERE day = ? AND status IN ('pending', 'running')", {day})
                .value_or(0);
        }
        // Running jobs count as well. The NULL test is needed because comparing NULL with a date
        // is not true in SQL, which would leave out jobs without a retry time, including those
        // whose time claim has cleared.
        return connection
            .fetchOne<std::int64_t>(
                "SELECT COUNT(*) FROM refreshJob\n"
                "WHERE day = ? AND status IN ('pending', 'running')\n"
                "  AND (nextAttemptAt IS NULL OR nextAttemptAt <= ?)",
                {day, *readyAt})
            .value_or(0);
    });
}

// The lowest id wins among the jobs that qualify. If job 3 waits until 12:00 and job 4 has no
// retry time, a readyAt of 11:00 yields job 4, while leaving readyAt out yields job 3.
std::optional<RefreshQueueRepository::Job> RefreshQueueRepository::nextPending(std::string_view day,
                                                                               std::optional<Date> readyAt) const {
    const auto record = db.read([&](Connection& connection) {
        if (!readyAt) {
            return sql::fetchRecord<RefreshJobRecord>(
                connection, "SELECT * FROM refreshJob WHERE day = ? AND status = 'pending' ORDER BY id LIMIT 1", {day});
        }
        return sql::fetchRecord<RefreshJobRecord>(
            connection,
            "SELECT * FROM refreshJob WHERE day = ? AND status = 'pending' "
            "AND (nextAttemptAt IS NULL OR nextAttemptAt <= ?) ORDER BY id LIMIT 1",
            {day, *readyAt});
    });
    if (!record) return std::nullopt;
    return Job{record->id.value_or(0), record->keywordId, record->country, record->day, record->attempts};
}

bool RefreshQueueRepository::claim(std::int64_t id, Date now) const {
    return db.write([&](Connection& connection) {
        // Testing for pending inside the update makes the check and the change one step. When two
        // workers try the same job, the first changes one row and gets true; the second matches
        // none and gets false. The old error and retry time are cleared, but attempts stays.
        return connection.execute(
                   "UPDATE refreshJob SET status = 'running', lastError = NULL, updatedAt = ?, "
                   "nextAttemptAt = NULL WHERE id = ? AND status = 'pending'",
                   {now, id}) == 1;
    });
}

std::optional<Date> RefreshQueueRepository::nextRetryDate(std::string_view day) const {
    return db.read([&](Connection& connection) {
        // MIN over no rows is NULL, so the result is empty when no job is waiting. The time found
        // may already have passed.
        return connection.fetchOne<Date>(
            "SELECT MIN(nextAttemptAt) FROM refreshJob\n"
            "WHERE day = ? AND status = 'pending' AND nextAttemptAt IS NOT NULL",
            {day});
    });
}

std::int64_t RefreshQueueRepository::retryingCount(std::string_view day) const {
    return db.read([&](Connection& connection) {
        return connection
            .fetchOne<std::int64_t>(
                "SELECT COUNT(*) FROM refreshJob\n"
                "WHERE day = ? AND status = 'pending' AND nextAttemptAt IS NOT NULL",
                {day})
            .value_or(0);
    });
}

// The given day itself is kept. Older jobs go regardless of status, and the result is the number
// of rows deleted.
std::int64_t RefreshQueueRepository::pruneJobs(std::string_view before) const {
    return db.write(
        [&](Connection& connection) { return connection.execute("DELETE FROM refreshJob WHERE day < ?", {before}); });
}

void RefreshQueueRepository::setStatus(std::int64_t id, JobStatus status, std::optional<std::int64_t> attempts,
                                       const std::optional<std::string>& lastError, Date now,
                                       std::optional<Date> nextAttemptAt) const {
    db.write([&](Connection& connection) {
        // Empty attempts keep the stored number, but an empty lastError or nextAttemptAt erases
        // the stored one, so a caller who wants to keep either must pass it again. Unlike claim,
        // this does not look at the current status, and an unknown id changes nothing.
        connection.execute(
            "UPDATE refreshJob\n"
            "SET status = ?, attempts = COALESCE(?, attempts), lastError = ?, updatedAt = ?, nextAttemptAt = ?\n"
            "WHERE id = ?",
            {rawValue(status), attempts, lastError, now, nextAttemptAt, id});
    });
}

std::int64_t RefreshQueueRepository::jobCount(std::string_view day) const {
    return db.read([&](Connection& connection) {
        return connection.fetchOne<std::int64_t>("SELECT COUNT(*) FROM refreshJob WHERE day = ?", {day}).value_or(0);
    });
}

std::optional<RefreshQueueRepository::RetryState> RefreshQueueRepository::retryState(std::int64_t id) const {
    return db.read([&](Connection& connection) -> std::optional<RetryState> {
        // Two kinds of absence stay apart: an empty result means no such job, while a state with
        // an empty nextAttemptAt means a job with no retry time.
        std::optional<RetryState> state;
        connection.forEachRow(
            "SELECT attempts, nextAttemptAt FROM refreshJob WHERE id = ?", {id}, [&](const sql::Row& row) {
                state = RetryState{row.get<std::int64_t>("attempts"), row.get<std::optional<Date>>("nextAttemptAt")};
            });
        return state;
    });
}

std::optional<RefreshQueueRepository::JobStatus> RefreshQueueRepository::status(std::int64_t id) const {
    const auto word = db.read([&](Connection& connection) {
        return connection.fetchOne<std::string>("SELECT status FROM refreshJob WHERE id = ?", {id});
    });
    // Empty when the job does not exist, or when fromRawValue gives no status for the stored word.
    return word ? fromRawValue(*word) : std::nullopt;
}

// Counts across all days, unlike the other counts here.
std::int64_t RefreshQueueRepository::count(JobStatus excluding) const {
    return db.read([&](Connection& connection) {
        return connection
            .fetchOne<std::int64_t>("SELECT COUNT(*) FROM refreshJob WHERE status != ?", {rawValue(excluding)})
            .value_or(0);
    });
}

}
