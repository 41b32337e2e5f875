#pragma once

// The main loop: keeps every tracked keyword read once per UTC day and market through the
// persistent job queue. Work happens in passes (prune old jobs, enqueue the day's missing
// ones, process the due ones one at a time), which run strictly one after another in the
// order they were asked for. The loop runs on its own thread; on-demand passes run on their
// caller's thread and wait for their turn.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/Channel.hpp"
#include "engine/KeywordReadService.hpp"
#include "engine/RefreshBackoff.hpp"
#include "engine/RefreshJobs.hpp"
#include "engine/RefreshProgress.hpp"
#include "models/Clock.hpp"
#include "models/Task.hpp"
#include "store/AppDatabase.hpp"
#include "store/RefreshQueueRepository.hpp"

namespace kestravo {

class RefreshScheduler {
public:
    // A daily hook: runs to its end, reports nothing and must not fail (a failure is dropped).
    using Hook = std::function<void()>;
    using Jitter = RefreshJobs::Jitter;

    static constexpr double kHookInterval = 86'400;

    RefreshScheduler(AppDatabase database, KeywordReadService keywordReadService,
                     std::shared_ptr<const NowProvider> now, std::shared_ptr<const Sleeper> sleeper,
                     double tickInterval = 900, Hook appleAdsSync = {}, Hook metadataRefresh = {},
                     RefreshBackoff backoff = {}, Jitter jitter = uniformJitter());
    // Stops the loop and waits for every loop thread to end, so none outlives the database.
    ~RefreshScheduler();
    RefreshScheduler(const RefreshScheduler&) = delete;
    RefreshScheduler& operator=(const RefreshScheduler&) = delete;

    static Jitter uniformJitter();

    RefreshProgress currentProgress() const;
    // Starts the loop unless one is held (also one that ended by itself, until stop()).
    void start();
    // Whether a loop is held.
    bool isStarted() const;
    // Asks the loop to end and forgets it, without waiting.
    void stop();
    // Waits until every loop that stop() let go has ended.
    void joinStoppedLoops();

    // One pass on demand: no reset of running jobs and no hooks. `force` re-reads every
    // tracked pair of the day.
    void refreshNow(bool force);
    // One full pass, then the daily hooks; the final progress of its processing.
    RefreshProgress runPass();
    void syncAppleAdsIfDue();
    void refreshMetadataIfDue();
    // Seconds the loop sleeps before its next turn: the tick, or less when a retry of today's
    // jobs is due earlier, but at least one second. A pass that stores an earlier retry while
    // the loop sleeps wakes it to sleep only until then.
    double nextDelay() const;

    // How many passes wait for their turn.
    std::size_t waitingPassCount() const;

    // Every published progress value, in order, unbounded; one reader.
    Channel<RefreshProgress>& progressStream() { return progressStream_; }

    // The three steps of a pass (see RefreshJobs); they run only inside one (or in tests).
    void pruneJobs(const std::string& day) { jobs_.pruneJobs(day); }
    void enqueueJobs(const std::string& day, bool force) { jobs_.enqueueJobs(day, force); }
    RefreshProgress processQueue(const std::string& day, bool force) { return jobs_.processQueue(day, force); }

private:
    struct PassWaiter {
        bool resumed = false;
    };
    class PassHold;
    class Nap;

    void beginPass();
    void endPass();
    void runLoop();
    // False when the loop was stopped during its sleep or the sleep failed.
    bool sleepUntilNextTurn();
    void wakeNapsAfter(Date retryAt);
    void runHookIfDue(const Hook& hook, std::optional<Date>& lastStart);
    void publishProgress(const RefreshProgress& progress);

    RefreshQueueRepository queue_;
    std::shared_ptr<const NowProvider> now_;
    std::shared_ptr<const Sleeper> sleeper_;
    double tickInterval_;
    Hook appleAdsSync_;
    Hook metadataRefresh_;
    RefreshJobs jobs_;

    mutable std::mutex mutex_;
    std::condition_variable passHandedOver_;
    RefreshProgress lastProgress_;
    std::optional<Date> lastAppleAdsSync_;
    std::optional<Date> lastMetadataRefresh_;
    bool passInProgress_ = false;
    std::deque<std::shared_ptr<PassWaiter>> passWaiters_;
    // The loops' sleeps under way (more than one only while a stopped loop ends).
    std::vector<Nap*> naps_;
    std::optional<Task> loopTask_;
    std::vector<Task> stoppedLoops_;
    Channel<RefreshProgress> progressStream_;
};

}
