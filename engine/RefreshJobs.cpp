/*
 * Moves a day's job rows from pending to done, failed or back to pending. processQueue takes one
 * due job after another; processJob reads its keyword and turns success or the caught exception
 * into a new row state, and the Continue it returns decides whether the step goes on. Database
 * calls are guarded one by one, and a stop ends the step in hand. Between passes the object
 * remembers the day last pruned and the offline flag, while the state of the jobs lives in the
 * queue's rows.
 */
#include "engine/RefreshJobs.hpp"

#include <algorithm>
#include <chrono>
#include <exception>

#include "engine/BestEffort.hpp"
#include "models/DayKey.hpp"
#include "models/Task.hpp"
#include "sources/SourceError.hpp"

namespace kestravo {

using besteffort::orNone;
using besteffort::ranToEnd;
using besteffort::succeeded;
using besteffort::untilStopped;
using JobStatus = RefreshQueueRepository::JobStatus;

namespace {

// What processJob needs to know of a failed read: retryAfter is filled only for a rate limit, and
// unreachable can be true only for a source error of kind other.
struct ReadFailure {
    enum class Kind { cancellation, rateLimit, other };
    Kind kind = Kind::other;
    std::optional<double> retryAfter;
    std::string text;
    bool unreachable = false;
};

// Rethrows the stored exception to sort it by type. Cancellation is tested first, because it is no
// fault of the job and must not cost it an attempt.
ReadFailure classify(const std::exception_ptr& error) {
    using Kind = ReadFailure::Kind;
    if (besteffort::isCancellation(error)) return {Kind::cancellation, std::nullopt, {}};
    try {
        std::rethrow_exception(error);
    } catch (const SourceError& failure) {
        if (failure.kind() == SourceError::Kind::rateLimited)
            return {Kind::rateLimit, failure.retryAfter(), failure.description()};
        return {Kind::other, std::nullopt, failure.description(), failure.unreachable()};
    } catch (const std::exception& failure) {
        return {Kind::other, std::nullopt, failure.what()};
    } catch (...) {
        return {Kind::other, std::nullopt, "unknown error"};
    }
}

Date secondsAfter(Date date, double seconds) { return dateFromUnixSeconds(unixSeconds(date) + seconds); }

} // namespace

RefreshJobs::RefreshJobs(const AppDatabase& database, KeywordReadService keywordReadService,
                         std::shared_ptr<const NowProvider> now, std::shared_ptr<const Sleeper> sleeper,
                         RefreshBackoff backoff, Jitter jitter, Publish publish, RetryStored retryStored)
    : keywordReadService_(std::move(keywordReadService)),
      tracking_(database),
      keywords_(database),
      queue_(database),
      reads_(database),
      ranks_(database),
      now_(std::move(now)),
      sleeper_(std::move(sleeper)),
      backoff_(backoff),
      jitter_(std::move(jitter)),
      publish_(std::move(publish)),
      retryStored_(std::move(retryStored)) {}

void RefreshJobs::pruneJobs(const std::string& day) {
    if (lastPruneDay_ == day) return;
    // For the 10th of a month the cutoff is the 3rd. When no cutoff can be worked out, nothing is
    // deleted.
    const auto cutoff = DayKey::adding(-7, day);
    if (!cutoff) return;
    // A failure, a stop included, leaves the day to be pruned by the next pass.
    if (!ranToEnd([&] { queue_.pruneJobs(*cutoff); })) return;
    lastPruneDay_ = day;
}

void RefreshJobs::enqueueJobs(const std::string& day, bool force) {
    // A stop ends the step early; the next pass enqueues the rest.
    untilStopped([&] { enqueueMissingJobs(day, force); });
}

void RefreshJobs::enqueueMissingJobs(const std::string& day, bool force) {
    // A forced pass skips this, since it reads the tracked pairs again and stores the points with
    // the reads.
    if (!force) {
        // Rank points still missing for apps that began tracking after the day's read.
        const auto missing = orNone([&] { return ranks_.pairsMissingPoints(day); });
        for (const auto& [keywordId, marketKey] : missing.value_or(std::vector<KeywordCountryPair>{})) {
            succeeded([&] { keywordReadService_.applyStoredRead(keywordId, marketKey, day); });
        }
    }
    const auto tracked = orNone([&] {
                             return tracking_.distinctKeywordCountryPairs();
                         }).value_or(std::vector<TrackingRepository::TrackedPair>{});
    // Clears the day's rows before enqueueing; after the loop it would delete the new jobs as
    // well.
    if (force) succeeded([&] { queue_.deleteJobs(day); });
    for (const auto& pair : tracked) {
        if (!force && orNone([&] { return reads_.hasRead(pair.keywordId, pair.country, day); }).value_or(false))
            continue;
        succeeded([&] { queue_.enqueue(kReadJob, pair.keywordId, pair.country, day, now_->now()); });
    }
}

RefreshProgress RefreshJobs::processQueue(const std::string& day, bool force) {
    RefreshProgress progress;
    progress.isRunning = true;
    progress.offline = offline_;
    // A stop ends the step: a job it caught before it was taken stays pending, and a job in
    // hand goes back to pending through the read's failure.
    untilStopped([&] { processDueJobs(day, force, progress); });
    // Reached after a stop as well, so the final published value shows neither a current term nor
    // a running step.
    progress.currentTerm.reset();
    progress.isRunning = false;
    ranToEnd([&] { progress.retrying = queue_.retryingCount(day); });
    publish_(progress);
    return progress;
}

void RefreshJobs::processDueJobs(const std::string& day, bool force, RefreshProgress& progress) {
    progress.total = orNone([&] { return queue_.pendingCount(day, now_->now()); }).value_or(0);
    publish_(progress);

    while (!isCancelled()) {
        const auto job = orNone([&] { return queue_.nextPending(day, now_->now()); });
        if (!job) break;
        const auto term = orNone([&] { return keywords_.term(job->keywordId); });
        progress.currentTerm = term;
        publish_(progress);
        // Taking the job marks it running only while it is still pending, so it is never read
        // twice. When it cannot be taken, or its outcome cannot be written, the step ends:
        // going on would take the same job again and again.
        if (!orNone([&] { return queue_.claim(job->id, now_->now()); }).value_or(false)) break;
        if (processJob(*job, term, progress, force) == Continue::endStep) break;
    }
}

RefreshJobs::Continue RefreshJobs::processJob(const RefreshQueueRepository::Job& job,
                                              const std::optional<std::string>& term, RefreshProgress& progress,
                                              bool force) {
    // Called after the counters are updated, so the published value includes this job.
    const auto finish = [&](bool marked) {
        publish_(progress);
        return marked ? Continue::nextJob : Continue::endStep;
    };

    if (!term || term->empty()) {
        // Fails at once without a retry, whatever attempts remain, because there is nothing to
        // search for.
        const bool marked = markJob(job.id, JobStatus::failed, job.attempts + 1, "missing term", std::nullopt);
        ++progress.failed;
        return finish(marked);
    }

    const Date readStart = now_->now();
    std::exception_ptr error;
    try {
        keywordReadService_.read(job.keywordId, *term, job.country, force);
    } catch (...) {
        error = std::current_exception();
    }
    if (!error) {
        // offline_ carries the state into the next pass, whose progress starts from it.
        progress.offline = offline_ = false;
        const bool marked = markJob(job.id, JobStatus::done, std::nullopt, std::nullopt, std::nullopt);
        ++progress.completed;
        return finish(marked);
    }

    const ReadFailure failure = classify(error);
    switch (failure.kind) {
        case ReadFailure::Kind::cancellation:
            // Goes back without a new attempt count or error text, as the stop says nothing about
            // the keyword.
            markJob(job.id, JobStatus::pending, std::nullopt, std::nullopt, std::nullopt);
            return Continue::endStep;
        case ReadFailure::Kind::rateLimit: {
            progress.offline = offline_ = false;
            // The waits the read already made for the server count against the same hour.
            const double waited = std::chrono::duration<double>(now_->now() - readStart).count();
            // With 600 seconds already spent in the read, a server asking for 5000 gets 3000, and
            // one naming no time gets 300. Once the read alone took an hour or more the wait is 0;
            // the inner max keeps the upper bound from going negative, because clamp needs a low
            // bound that is not above the high one.
            const double wait = std::clamp(failure.retryAfter.value_or(kDefaultRateLimitWait), 0.0,
                                           std::max(kMaxRateLimitWait - waited, 0.0));
            // A sleep cut short is swallowed here so that the job is still put back to pending
            // below.
            ranToEnd([&] { sleeper_->sleep(wait); });
            markJob(job.id, JobStatus::pending, std::nullopt, failure.text, std::nullopt);
            return Continue::endStep;
        }
        case ReadFailure::Kind::other: break;
    }

    progress.offline = offline_ = failure.unreachable;
    const std::int64_t attempts = job.attempts + 1;
    bool marked = false;
    if (attempts < backoff_.maxAttempts) {
        // With the default backoff the first failure waits 30 to 60 seconds and the second 60 to
        // 120; the fifth reaches maxAttempts and fails the job instead.
        const Date retryAt = secondsAfter(now_->now(), backoff_.delay(attempts, jitter_()));
        marked = markJob(job.id, JobStatus::pending, attempts, failure.text, retryAt);
        // Told only of retries that reached the row, since the scheduler plans its sleep from the
        // stored times.
        if (marked && retryStored_) retryStored_(retryAt);
    } else {
        marked = markJob(job.id, JobStatus::failed, attempts, failure.text, std::nullopt);
        ++progress.failed;
    }
    return finish(marked);
}

bool RefreshJobs::markJob(std::int64_t id, JobStatus status, std::optional<std::int64_t> attempts,
                          const std::optional<std::string>& lastError, std::optional<Date> nextAttemptAt) const {
    return succeeded([&] { queue_.setStatus(id, status, attempts, lastError, now_->now(), nextAttemptAt); });
}

}
