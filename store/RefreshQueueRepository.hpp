#pragma once

// The persistent queue of refresh jobs: one job per kind of work, keyword, market and UTC day.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "models/EnumWords.hpp"
#include "store/AppDatabase.hpp"

namespace kestravo {

class RefreshQueueRepository {
public:
    enum class JobStatus { pending, running, done, failed };
    static std::string_view rawValue(JobStatus status);
    // Exactly one of the four words, none for any other text.
    static std::optional<JobStatus> fromRawValue(std::string_view word);

    struct Job {
        std::int64_t id = 0;
        std::int64_t keywordId = 0;
        std::string country;
        std::string day;
        std::int64_t attempts = 0;
        friend bool operator==(const Job&, const Job&) = default;
    };

    struct RetryState {
        std::int64_t attempts = 0;
        std::optional<Date> nextAttemptAt;
        friend bool operator==(const RetryState&, const RetryState&) = default;
    };

    explicit RefreshQueueRepository(AppDatabase db) : db(std::move(db)) {}

    // Adds a pending job unless one of the same kind, keyword, market and day exists, in
    // whatever status.
    void enqueue(std::string_view kind, std::int64_t keywordId, std::string_view country, std::string_view day,
                 Date now) const;
    void deleteJobs(std::string_view day) const;
    // Puts the running jobs of every day back to pending; changes nothing else.
    void resetRunning() const;
    // The day's pending and running jobs; with readyAt only those due then.
    std::int64_t pendingCount(std::string_view day, std::optional<Date> readyAt) const;
    // The day's pending job with the lowest id (due at readyAt when given); changes nothing.
    std::optional<Job> nextPending(std::string_view day, std::optional<Date> readyAt) const;
    // Takes a pending job: marks it running (error and retry time cleared, attempts kept) only
    // while it is still pending, so a job is never taken twice. False when it was not pending.
    bool claim(std::int64_t id, Date now) const;
    std::optional<Date> nextRetryDate(std::string_view day) const;
    // The day's pending jobs that wait for a retry time.
    std::int64_t retryingCount(std::string_view day) const;
    // Deletes the jobs of the days before `day`; returns how many.
    std::int64_t pruneJobs(std::string_view before) const;
    // Absent attempts keep the stored count; absent error and retry time clear the stored ones.
    void setStatus(std::int64_t id, JobStatus status, std::optional<std::int64_t> attempts,
                   const std::optional<std::string>& lastError, Date now, std::optional<Date> nextAttemptAt) const;
    std::int64_t jobCount(std::string_view day) const;
    std::optional<RetryState> retryState(std::int64_t id) const;
    std::optional<JobStatus> status(std::int64_t id) const;
    std::int64_t count(JobStatus excluding) const;

    AppDatabase db;
};

template <> struct EnumWords<RefreshQueueRepository::JobStatus> {
    using JobStatus = RefreshQueueRepository::JobStatus;
    static constexpr std::array<std::pair<JobStatus, std::string_view>, 4> words{{{JobStatus::pending, "pending"},
                                                                                  {JobStatus::running, "running"},
                                                                                  {JobStatus::done, "done"},
                                                                                  {JobStatus::failed, "failed"}}};
};

}
