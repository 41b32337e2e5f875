#pragma once

// The three steps of a refresh pass over the job queue of one UTC day: prune the jobs of old
// days, enqueue a read for every tracked (keyword, market) pair that has none, and process the
// due jobs one at a time through the keyword read service, recording each outcome in the job's
// row and publishing progress after each. The refresh scheduler runs them inside its passes,
// which is what keeps two steps from running at once.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/KeywordReadService.hpp"
#include "engine/RefreshBackoff.hpp"
#include "engine/RefreshProgress.hpp"
#include "models/Clock.hpp"
#include "store/AppDatabase.hpp"
#include "store/KeywordRepository.hpp"
#include "store/RankRepository.hpp"
#include "store/RefreshQueueRepository.hpp"
#include "store/SearchReadRepository.hpp"
#include "store/TrackingRepository.hpp"

namespace kestravo {

class RefreshJobs {
public:
    // A random value in 0 ... 1.
    using Jitter = std::function<double()>;
    // Receives every progress value of the processing step, in order.
    using Publish = std::function<void(const RefreshProgress&)>;
    // Told the time of every retry stored for a failed read.
    using RetryStored = std::function<void(Date)>;

    static constexpr const char* kReadJob = "read";
    // The wait after a rate-limited read when the server names no time, and the longest a
    // rate-limited read and the wait after it may hold a pass, whatever the server asks.
    static constexpr double kDefaultRateLimitWait = 300;
    static constexpr double kMaxRateLimitWait = 3'600;

    RefreshJobs(const AppDatabase& database, KeywordReadService keywordReadService,
                std::shared_ptr<const NowProvider> now, std::shared_ptr<const Sleeper> sleeper, RefreshBackoff backoff,
                Jitter jitter, Publish publish, RetryStored retryStored = {});

    // None throws: a stop ends a step early.
    // Deletes the jobs of days more than a week before `day`, once per day.
    void pruneJobs(const std::string& day);
    // Fills in missing rank points from the day's stored reads, then enqueues a read for every
    // tracked pair without one; `force` re-creates every job of the day instead.
    void enqueueJobs(const std::string& day, bool force);
    // Reads the day's due jobs one at a time; the final progress.
    RefreshProgress processQueue(const std::string& day, bool force);

private:
    enum class Continue { nextJob, endStep };

    void enqueueMissingJobs(const std::string& day, bool force);
    void processDueJobs(const std::string& day, bool force, RefreshProgress& progress);
    Continue processJob(const RefreshQueueRepository::Job& job, const std::optional<std::string>& term,
                        RefreshProgress& progress, bool force);
    bool markJob(std::int64_t id, RefreshQueueRepository::JobStatus status, std::optional<std::int64_t> attempts,
                 const std::optional<std::string>& lastError, std::optional<Date> nextAttemptAt) const;

    KeywordReadService keywordReadService_;
    TrackingRepository tracking_;
    KeywordRepository keywords_;
    RefreshQueueRepository queue_;
    SearchReadRepository reads_;
    RankRepository ranks_;
    std::shared_ptr<const NowProvider> now_;
    std::shared_ptr<const Sleeper> sleeper_;
    RefreshBackoff backoff_;
    Jitter jitter_;
    Publish publish_;
    RetryStored retryStored_;
    std::optional<std::string> lastPruneDay_;
    // Whether the latest read reached no server; kept from pass to pass.
    bool offline_ = false;
};

}
