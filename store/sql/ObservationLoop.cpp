#include "store/sql/ObservationLoop.hpp"

#include <algorithm>

#include "models/Task.hpp"
#include "store/sql/Database.hpp"

namespace kestravo::sql {
namespace {

using Clock = std::chrono::steady_clock;

// Between two fetches of a stream of commits: at least a short pause, so that a burst of
// commits becomes one fetch, and four times what handing the last value over took, and what the
// last full read took when the next fetch must read everything again (at most a second), so that
// whole values cost a bounded share of one core. A fetch narrowed to its keys costs what changed,
// so its reading holds nothing back. A commit after a quiet spell is fetched at once.
constexpr auto kShortestGap = std::chrono::milliseconds(20);
constexpr int kGapPerBusyTime = 4;
constexpr auto kLongestGap = std::chrono::seconds(1);

bool intersects(const TableSet& a, const TableSet& b) {
    return std::any_of(a.begin(), a.end(), [&](const std::string& table) { return b.contains(table); });
}

} // namespace

ObservationLoop::ObservationLoop(std::shared_ptr<Database> database,
                                 std::function<void(Connection&, const KeySet*)> fetch, std::function<void()> deliver,
                                 std::function<void(std::exception_ptr)> onError)
    : database_(std::move(database)),
      fetch_(std::move(fetch)),
      deliver_(std::move(deliver)),
      onError_(std::move(onError)) {}

void ObservationLoop::start() {
    thread_ = std::jthread([self = shared_from_this()](std::stop_token token) { self->run(std::move(token)); });
}

void ObservationLoop::stop() {
    thread_.request_stop();
    if (!thread_.joinable()) return;
    if (thread_.get_id() == std::this_thread::get_id()) {
        thread_.detach();
    } else {
        thread_.join();
    }
}

void ObservationLoop::databaseDidCommit(const CommittedChanges& changes) {
    std::lock_guard lock(mutex_);
    // Until the first fetch has read, which tables it reads is unknown: the commit waits for it,
    // so that one outside them does not cost a full fetch. Folded by whether they named keys.
    if (!regionKnown_) {
        auto& waiting = changes.keys ? keyedBeforeRegion_ : unkeyedBeforeRegion_;
        waiting.tables.insert(changes.tables.begin(), changes.tables.end());
        if (changes.keys) waiting.keys->insert(changes.keys->begin(), changes.keys->end());
        return;
    }
    noteCommit(changes);
}

void ObservationLoop::noteCommit(const CommittedChanges& changes) {
    if (!intersects(region_, changes.tables)) return;
    if (changes.keys && changedKeys_)
        changedKeys_->insert(changes.keys->begin(), changes.keys->end());
    else
        changedKeys_.reset();
    ++changeCount_;
    if (idle_) wake_.notify_all();
}

ObservationLoop::Costs ObservationLoop::fetchAndDeliver(const KeySet* changedKeys) {
    // Only a full fetch tells which tables the observation depends on: a narrowed one may read less.
    TableSet region;
    const auto start = Clock::now();
    database_->readErased([&](Connection& connection) { fetch_(connection, changedKeys); },
                          changedKeys ? nullptr : &region);
    if (!changedKeys) {
        std::lock_guard lock(mutex_);
        region_ = std::move(region);
        regionKnown_ = true;
        noteCommit(std::exchange(keyedBeforeRegion_, {}));
        noteCommit(std::exchange(unkeyedBeforeRegion_, {}));
    }
    checkCancellation();
    const auto read = Clock::now();
    deliver_();
    return {read - start, Clock::now() - read};
}

void ObservationLoop::run(std::stop_token token) {
    CancellationScope scope(token);
    try {
        std::uint64_t seen = 0;
        {
            std::lock_guard lock(mutex_);
            seen = changeCount_;
            changedKeys_.emplace();
        }
        auto costs = fetchAndDeliver(nullptr);
        auto fullRead = costs.read;
        for (;;) {
            const auto end = Clock::now();
            // Under the lock: whether the next fetch reads everything can change while it waits.
            const auto due = [&] {
                const auto busy = costs.handOver + (changedKeys_ ? Clock::duration() : fullRead);
                return end + std::clamp<Clock::duration>(busy * kGapPerBusyTime, kShortestGap, kLongestGap);
            };
            std::optional<KeySet> changedKeys;
            {
                std::unique_lock lock(mutex_);
                idle_ = true;
                const bool changed = wake_.wait(lock, token, [&] { return changeCount_ != seen; });
                idle_ = false;
                if (!changed) return;
                for (auto until = due(); !token.stop_requested() && Clock::now() < until; until = due())
                    wake_.wait_until(lock, token, until, [] { return false; });
                if (token.stop_requested()) return;
                seen = changeCount_;
                changedKeys = std::exchange(changedKeys_, KeySet{});
            }
            costs = fetchAndDeliver(changedKeys ? &*changedKeys : nullptr);
            if (!changedKeys) fullRead = costs.read;
        }
    } catch (const CancellationError&) {
    } catch (...) {
        if (!token.stop_requested()) onError_(std::current_exception());
    }
}

Observer& Observer::operator=(Observer&& other) noexcept {
    if (this != &other) {
        cancel();
        loop_ = std::move(other.loop_);
    }
    return *this;
}

void Observer::cancel() {
    if (auto loop = std::exchange(loop_, nullptr)) loop->stop();
}

}
