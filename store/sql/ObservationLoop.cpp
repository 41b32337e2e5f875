#include "store/sql/ObservationLoop.hpp"

#include <algorithm>

#include "models/Task.hpp"
#include "store/sql/Database.hpp"

namespace kestravo::sql {
namespace {

using Clock = std::chrono::steady_clock;

// After a fetch, the next one waits a few times the fetch's own duration (at most a second),
// so that a stream of commits costs a bounded share of one core instead of a fetch per commit.
// A commit after a quiet spell is fetched at once.
constexpr int kGapPerFetchTime = 4;
constexpr auto kLongestGap = std::chrono::seconds(1);

bool intersects(const TableSet& a, const TableSet& b) {
    return std::any_of(a.begin(), a.end(), [&](const std::string& table) { return b.contains(table); });
}

} // namespace

ObservationLoop::ObservationLoop(std::shared_ptr<Database> database, std::function<void(Connection&)> fetch,
                                 std::function<void()> deliver, std::function<void(std::exception_ptr)> onError)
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

void ObservationLoop::databaseDidCommit(const TableSet& tables) {
    std::lock_guard lock(mutex_);
    if (regionKnown_ && !intersects(region_, tables)) return;
    ++changeCount_;
    wake_.notify_all();
}

std::chrono::steady_clock::duration ObservationLoop::fetchAndDeliver() {
    TableSet region;
    const auto start = Clock::now();
    database_->readErased(fetch_, &region);
    const auto duration = Clock::now() - start;
    {
        std::lock_guard lock(mutex_);
        region_ = std::move(region);
        regionKnown_ = true;
    }
    checkCancellation();
    deliver_();
    return duration;
}

void ObservationLoop::run(std::stop_token token) {
    CancellationScope scope(token);
    try {
        std::uint64_t seen = 0;
        {
            std::lock_guard lock(mutex_);
            seen = changeCount_;
        }
        auto duration = fetchAndDeliver();
        for (;;) {
            const auto earliest = Clock::now() + std::min<Clock::duration>(duration * kGapPerFetchTime, kLongestGap);
            {
                std::unique_lock lock(mutex_);
                if (!wake_.wait(lock, token, [&] { return changeCount_ != seen; })) return;
                wake_.wait_until(lock, token, earliest, [] { return false; });
                if (token.stop_requested()) return;
                seen = changeCount_;
            }
            duration = fetchAndDeliver();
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
