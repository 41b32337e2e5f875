/*
 * Runs refresh passes one at a time and sleeps between them. The loop thread alternates a full
 * pass with a sleep, while refreshNow takes its place in the same line from its caller's thread;
 * PassHold keeps that order. When a pass stores a retry, RefreshJobs calls back into the
 * scheduler, which wakes sleeps that would end too late. mutex_ guards the shared state but is not
 * held while jobs, hooks or sleeps run.
 */
#include "engine/RefreshScheduler.hpp"

#include <algorithm>
#include <chrono>

#include "engine/BestEffort.hpp"
#include "models/DayKey.hpp"
#include "sources/Random.hpp"

namespace kestravo {

using besteffort::ranToEnd;

// Holds the scheduler for one pass and hands it on when the pass ends, however it ends.
class RefreshScheduler::PassHold {
public:
    explicit PassHold(RefreshScheduler& scheduler) : scheduler_(scheduler) { scheduler_.beginPass(); }
    ~PassHold() { scheduler_.endPass(); }
    // A copy would end the pass a second time and let two passes overlap.
    PassHold(const PassHold&) = delete;
    PassHold& operator=(const PassHold&) = delete;

private:
    RefreshScheduler& scheduler_;
};

// One sleep of the loop, known to the scheduler while it lasts so that a pass can cut it short.
// Until it has its end time, any stored retry wakes it: the time may be planned without it.
class RefreshScheduler::Nap {
public:
    explicit Nap(RefreshScheduler& scheduler) : scheduler_(scheduler) {
        std::lock_guard lock(scheduler_.mutex_);
        scheduler_.naps_.push_back(this);
    }
    // naps_ holds plain pointers, so the nap must leave the list before it is gone; taking the
    // lock also waits out a wake-up in progress.
    ~Nap() {
        std::lock_guard lock(scheduler_.mutex_);
        std::erase(scheduler_.naps_, this);
    }
    Nap(const Nap&) = delete;
    Nap& operator=(const Nap&) = delete;

    void planUntil(Date end) {
        std::lock_guard lock(scheduler_.mutex_);
        end_ = end;
    }
    // Under the scheduler's lock.
    void wakeIfEndsAfter(Date time) {
        if (time < end_) wake_.request_stop();
    }
    std::stop_source& wake() { return wake_; }

private:
    RefreshScheduler& scheduler_;
    std::stop_source wake_;
    Date end_ = kLatestDate;
};

// The callbacks given to jobs_ use members declared after it, which works because they are called
// only while a step runs, not during construction.
RefreshScheduler::RefreshScheduler(AppDatabase database, KeywordReadService keywordReadService,
                                   std::shared_ptr<const NowProvider> now, std::shared_ptr<const Sleeper> sleeper,
                                   double tickInterval, Hook appleAdsSync, Hook metadataRefresh, RefreshBackoff backoff,
                                   Jitter jitter)
    : queue_(database),
      now_(std::move(now)),
      sleeper_(std::move(sleeper)),
      tickInterval_(tickInterval),
      appleAdsSync_(std::move(appleAdsSync)),
      metadataRefresh_(std::move(metadataRefresh)),
      jobs_(
          database, std::move(keywordReadService), now_, sleeper_, backoff, std::move(jitter),
          [this](const RefreshProgress& progress) { publishProgress(progress); },
          [this](Date retryAt) { wakeNapsAfter(retryAt); }) {}

RefreshScheduler::~RefreshScheduler() {
    stop();
    joinStoppedLoops();
}

RefreshScheduler::Jitter RefreshScheduler::uniformJitter() {
    return [random = systemRandom()] { return unitInterval(random()); };
}

RefreshProgress RefreshScheduler::currentProgress() const {
    std::lock_guard lock(mutex_);
    return lastProgress_;
}

void RefreshScheduler::start() {
    std::lock_guard lock(mutex_);
    if (loopTask_) return;
    loopTask_.emplace([this] { runLoop(); });
}

bool RefreshScheduler::isStarted() const {
    std::lock_guard lock(mutex_);
    return loopTask_.has_value();
}

void RefreshScheduler::stop() {
    std::lock_guard lock(mutex_);
    if (!loopTask_) return;
    loopTask_->cancel();
    // Kept rather than joined, so that start() can begin a new loop at once while the old one
    // finishes.
    stoppedLoops_.push_back(std::move(*loopTask_));
    loopTask_.reset();
}

void RefreshScheduler::joinStoppedLoops() {
    std::vector<Task> loops;
    {
        std::lock_guard lock(mutex_);
        loops.swap(stoppedLoops_);
    }
    // Joined without the lock, because an ending loop still needs mutex_ to hand on its pass and
    // would otherwise never finish.
    for (auto& loop : loops) loop.join();
}

void RefreshScheduler::beginPass() {
    std::unique_lock lock(mutex_);
    if (!passInProgress_) {
        passInProgress_ = true;
        return;
    }
    // Waiting is not cut short by cancellation: a caller in the list runs its pass in turn.
    const auto waiter = std::make_shared<PassWaiter>();
    passWaiters_.push_back(waiter);
    // Each waiter checks its own flag, as all share one condition variable and notify_all wakes
    // the whole list.
    passHandedOver_.wait(lock, [&] { return waiter->resumed; });
}

std::size_t RefreshScheduler::waitingPassCount() const {
    std::lock_guard lock(mutex_);
    return passWaiters_.size();
}

void RefreshScheduler::endPass() {
    std::lock_guard lock(mutex_);
    if (passWaiters_.empty()) {
        passInProgress_ = false;
        return;
    }
    // passInProgress_ stays true across the handover, so a newcomer cannot slip in ahead of the
    // waiter just resumed.
    passWaiters_.front()->resumed = true;
    passWaiters_.pop_front();
    passHandedOver_.notify_all();
}

RefreshProgress RefreshScheduler::runPass() {
    RefreshProgress progress;
    {
        PassHold hold(*this);
        // Inside the hold no other pass of this scheduler has a job in hand, so rows still marked
        // running are leftovers that can be read again.
        ranToEnd([&] { queue_.resetRunning(); });
        const std::string today = DayKey::from(now_->now());
        pruneJobs(today);
        enqueueJobs(today, false);
        progress = processQueue(today, false);
    }
    // Outside the hold, so a slow hook does not keep waiting passes back.
    syncAppleAdsIfDue();
    refreshMetadataIfDue();
    return progress;
}

void RefreshScheduler::refreshNow(bool force) {
    PassHold hold(*this);
    const std::string today = DayKey::from(now_->now());
    pruneJobs(today);
    enqueueJobs(today, force);
    processQueue(today, force);
}

void RefreshScheduler::syncAppleAdsIfDue() { runHookIfDue(appleAdsSync_, lastAppleAdsSync_); }

void RefreshScheduler::refreshMetadataIfDue() { runHookIfDue(metadataRefresh_, lastMetadataRefresh_); }

void RefreshScheduler::runHookIfDue(const Hook& hook, std::optional<Date>& lastStart) {
    if (!hook) return;
    {
        // The check and the recording of the start happen together, so a hook never starts
        // twice within its interval.
        std::lock_guard lock(mutex_);
        const Date now = now_->now();
        if (lastStart && std::chrono::duration<double>(now - *lastStart).count() < kHookInterval) return;
        lastStart = now_->now();
    }
    // The start is already recorded, so a hook that fails also waits a day for its next turn.
    ranToEnd(hook);
}

double RefreshScheduler::nextDelay() const {
    const Date now = now_->now();
    // Any failure of the query, a stop included, leaves the tick.
    std::optional<Date> earliest;
    ranToEnd([&] { earliest = queue_.nextRetryDate(DayKey::from(now)); });
    if (!earliest) return tickInterval_;
    // With a tick of 900, a retry due in 40 seconds gives 40, an overdue one gives 1 and one due
    // in 2000 gives 900.
    const double untilRetry = std::chrono::duration<double>(*earliest - now).count();
    return std::min(tickInterval_, std::max(1.0, untilRetry));
}

void RefreshScheduler::runLoop() {
    while (!isCancelled()) {
        runPass();
        if (!sleepUntilNextTurn()) return;
    }
}

bool RefreshScheduler::sleepUntilNextTurn() {
    const std::stop_token loop = currentStopToken();
    for (;;) {
        // Must exist before nextDelay() queries the retries; if it were made later, a retry stored
        // in between could go unnoticed until the planned end.
        Nap nap(*this);
        // A stop ends the nap as a retry does; the loop's own token tells them apart.
        const std::stop_callback stopped(loop, [&] { nap.wake().request_stop(); });
        const double delay = nextDelay();
        nap.planUntil(dateFromUnixSeconds(unixSeconds(now_->now()) + delay));
        try {
            const CancellationScope scope(nap.wake().get_token());
            sleeper_->sleep(delay);
            return true;
        } catch (const CancellationError&) {
            // When the loop itself was not stopped, a retry woke the nap: the next round plans a
            // new nap with a fresh delay, without running a pass first.
            if (loop.stop_requested()) return false;
        } catch (const std::exception&) {
            return false;
        }
    }
}

void RefreshScheduler::wakeNapsAfter(Date retryAt) {
    // The lock keeps the listed naps alive here. Stop callbacks run inside request_stop(), so none
    // of them may take mutex_.
    std::lock_guard lock(mutex_);
    for (Nap* nap : naps_) nap->wakeIfEndsAfter(retryAt);
}

void RefreshScheduler::publishProgress(const RefreshProgress& progress) {
    {
        std::lock_guard lock(mutex_);
        lastProgress_ = progress;
    }
    progressStream_.send(progress);
}

}
