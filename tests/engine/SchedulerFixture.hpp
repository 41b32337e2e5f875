/*
 * Builds the scheduler on first use from the fixture's database and the fields below, then reads
 * back what it published and stored. Sleeper, scoredReads and hooks are handed over at that
 * moment, so tests set them before any call that reaches scheduler(), published() included.
 */
#pragma once

// A refresh scheduler over the engine fixture, with a fixed retry jitter and virtual waits.

#include <memory>
#include <ostream>
#include <thread>

#include "EngineFixture.hpp"
#include "engine/RefreshScheduler.hpp"
#include "store/RefreshQueueRepository.hpp"

namespace kestravo {

// GoogleTest finds this through the namespace of RefreshProgress, so it must stay in kestravo. A
// failed check prints, for example, "(2, 1, 0, -, idle, retrying 1)".
inline void PrintTo(const RefreshProgress& p, std::ostream* out) {
    *out << "(" << p.total << ", " << p.completed << ", " << p.failed << ", " << p.currentTerm.value_or("-") << ", "
         << (p.isRunning ? "running" : "idle") << ", retrying " << p.retrying << (p.offline ? ", offline" : "") << ")";
}

} // namespace kestravo

namespace kestravo::testing {

class SchedulerTest : public EngineTest {
protected:
    using JobStatus = RefreshQueueRepository::JobStatus;

    RefreshScheduler& scheduler() {
        if (!scheduler_) {
            scheduler_ =
                std::make_unique<RefreshScheduler>(db, readService(scoredReads), clock, sleeper, 900, appleAdsSync,
                                                   metadataRefresh, RefreshBackoff{}, [this] { return jitter; });
        }
        return *scheduler_;
    }
    // Ends a running loop before the members of derived fixtures, which its handlers may use, are
    // destroyed.
    void TearDown() override { scheduler_.reset(); }

    std::vector<RefreshProgress> published() {
        std::vector<RefreshProgress> values;
        while (auto value = scheduler().progressStream().tryReceive()) values.push_back(*value);
        return values;
    }
    std::optional<RefreshQueueRepository::Job> job(std::int64_t keywordId, const std::string& country = "us") const {
        return db.read([&](sql::Connection& c) -> std::optional<RefreshQueueRepository::Job> {
            // The day isn't part of the query, so this suits tests with one job per keyword and
            // country.
            const auto id = c.fetchOne<std::int64_t>("SELECT id FROM refreshJob WHERE keywordId = ? AND country = ?",
                                                     {keywordId, country});
            if (!id) return std::nullopt;
            const auto attempts = c.fetchOne<std::int64_t>("SELECT attempts FROM refreshJob WHERE id = ?", {*id});
            return RefreshQueueRepository::Job{*id, keywordId, country, {}, attempts.value_or(0)};
        });
    }
    std::optional<JobStatus> status(std::int64_t keywordId, const std::string& country = "us") const {
        const auto found = job(keywordId, country);
        return found ? queue.status(found->id) : std::nullopt;
    }
    std::optional<std::string> lastError(std::int64_t keywordId) const {
        return db.read([&](sql::Connection& c) {
            return c.fetchOne<std::string>("SELECT lastError FROM refreshJob WHERE keywordId = ?", {keywordId});
        });
    }
    // Polls without sleeping until the condition holds; false after the test's wait limit.
    template <typename Condition> static bool eventually(Condition condition) {
        // Measured in real time, as the fixture's virtual clock doesn't advance while a test
        // polls. The condition runs again on each poll and may keep state.
        const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::yield();
        }
        return true;
    }

    std::shared_ptr<const Sleeper> sleeper = std::make_shared<FakeSleeper>(clock.get());
    // Read again at each use, so unlike the other settings it can change after the scheduler is
    // built.
    double jitter = 0;
    bool scoredReads = false;
    RefreshScheduler::Hook appleAdsSync;
    RefreshScheduler::Hook metadataRefresh;
    RefreshQueueRepository queue{db};

private:
    std::unique_ptr<RefreshScheduler> scheduler_;
};

}
