/*
 * Tests drive the engine's services through these doubles without a network or real waiting. A
 * stub logs the request first, then answers from the test's handler if it takes one and has one,
 * and otherwise from its table. The test may change tables while other threads ask, so each stub
 * guards its answers with a mutex separate from that of its call log. The fixture gives the
 * services it builds the same clock, database, search stub and hint stub, so a service built later
 * finds what an earlier one stored.
 */
#pragma once

// Shared doubles of the engine tests: sources that answer from tables in the test, a sleeper
// the test releases by hand, and a fixture over an in-memory database in virtual time.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/AutocompleteService.hpp"
#include "engine/KeywordReadService.hpp"
#include "engine/ScoringService.hpp"
#include "models/DayKey.hpp"
#include "sources/AppSearching.hpp"
#include "sources/AppStoreSSRAdapter.hpp"
#include "store/AppDatabase.hpp"
#include "store/AppRepository.hpp"
#include "store/HintRepository.hpp"
#include "store/TrackingRepository.hpp"
#include "support/FakeTime.hpp"

namespace kestravo::testing {

// Bounds the waits of the test thread in real time, not virtual time, so a call that never comes
// ends in a false result instead of a hang.
inline constexpr auto kWaitLimit = std::chrono::seconds(20);

// Fields derive from the id, so equal arguments give equal values and different ids stay
// distinguishable: id 7 gives "App 7", "Developer 7" and developer id 70.
inline Competitor competitor(std::int64_t id, std::string name = {}, std::int64_t ratingCount = 1000) {
    Competitor app;
    app.id = AppID{id};
    app.name = name.empty() ? "App " + std::to_string(id) : std::move(name);
    app.developerName = "Developer " + std::to_string(id);
    app.developerId = id * 10;
    app.ratingCount = ratingCount;
    app.averageRating = 4.5;
    app.releaseDate = Date(std::chrono::seconds(1'500'000'000));
    app.primaryGenreId = 6008;
    return app;
}

// Results of `count` apps with the given apps placed at their 1-based positions.
inline std::vector<std::int64_t> placedResults(std::int64_t count, const std::map<std::int64_t, std::int64_t>& placed) {
    std::vector<std::int64_t> ids;
    for (std::int64_t position = 1; position <= count; ++position) {
        // The map goes from app id to position, so the lookup by position has to scan the values.
        // With a count of 3 and {7: 2} the list is 200001, 7, 200003. A position beyond the count
        // is never reached, and if two apps share a position the lower id wins, because the map
        // iterates in id order.
        const auto found = std::ranges::find_if(placed, [&](const auto& entry) { return entry.second == position; });
        ids.push_back(found != placed.end() ? found->first : 200'000 + position);
    }
    return ids;
}

// A read of the term whose results are `ids` in order, with competitors for the first 25.
inline RankedSearch makeRead(const std::string& term, const std::string& country, Date at,
                             const std::vector<std::int64_t>& ids) {
    std::vector<AppID> ranked;
    std::vector<Competitor> competitors;
    for (const auto id : ids) {
        ranked.push_back(AppID{id});
        if (competitors.size() < 25) competitors.push_back(competitor(id));
    }
    // The result count is the full number of ids, not the capped number of competitors: 30 ids
    // give 30 ranked apps, 25 competitors and a count of 30. An empty list gives a valid read
    // without results, not a failure.
    return RankedSearch(term, country, at, ranked, competitors, static_cast<std::int64_t>(ids.size()),
                        SearchSource::itunes);
}

// What a stub was asked, in order; readable while calls arrive.
class CallLog {
public:
    // Returns a copy taken under the lock, so the test can inspect it while other threads go on
    // recording.
    std::vector<std::string> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    // Returns true as soon as at least that many calls are logged, including ones made before the
    // wait began, and false when the time limit passes.
    bool waitForCalls(std::size_t count) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kWaitLimit, [&] { return calls_.size() >= count; });
    }

protected:
    // Const, as the stubs call it from the const methods of the interfaces they implement; the
    // members below are mutable for the same reason.
    void record(std::string call) const {
        {
            std::lock_guard lock(mutex_);
            calls_.push_back(std::move(call));
        }
        // Notified after the inner block has released the lock, so a woken waiter does not run
        // straight into a held mutex.
        changed_.notify_all();
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    mutable std::vector<std::string> calls_;
};

// Answers every search through a handler (by default: the ids the test set for the term);
// records "term@market".
class StubSearch final : public RankedSearching, public CallLog {
public:
    using Handler = std::function<RankedSearch(const std::string& term, const std::string& market)>;

    explicit StubSearch(std::shared_ptr<FakeClock> clock) : clock_(std::move(clock)) {}

    RankedSearch search(const std::string& term, const std::string& market) const override {
        // Logged before anything can throw or block, so a failing or stuck search still counts as
        // a call.
        record(term + "@" + market);
        std::unique_lock lock(mutex_);
        // The handler is copied under the lock and tested for being set. A set handler takes
        // precedence over the table.
        if (const Handler handler = handler_) {
            // The handler runs unlocked, so it may block, or call results() or handle() on this
            // stub, without a deadlock.
            lock.unlock();
            return handler(term, market);
        }
        // A term without results in the table gives an empty read in any market; the table is
        // keyed by term alone. The read carries the virtual time of the call.
        const auto found = results_.find(term);
        return makeRead(term, market, clock_->now(),
                        found == results_.end() ? std::vector<std::int64_t>{} : found->second);
    }

    void results(const std::string& term, std::vector<std::int64_t> ids) {
        std::lock_guard lock(mutex_);
        results_[term] = std::move(ids);
    }
    void handle(Handler handler) {
        std::lock_guard lock(mutex_);
        handler_ = std::move(handler);
    }

private:
    std::shared_ptr<FakeClock> clock_;
    mutable std::mutex mutex_;
    std::map<std::string, std::vector<std::int64_t>> results_;
    Handler handler_;
};

// Hint lists per market and prefix (empty when not set), or the answers of a handler; a prefix
// can be made to fail. Records "prefix@market".
class StubHints final : public HintsProviding, public CallLog {
public:
    using Handler = std::function<std::vector<SearchHint>(const std::string& prefix, const std::string& market)>;

    std::vector<SearchHint> hints(const std::string& prefix, const std::string& market) const override {
        record(prefix + "@" + market);
        std::unique_lock lock(mutex_);
        if (const Handler handler = handler_) {
            lock.unlock();
            return handler(prefix, market);
        }
        // Failure is keyed by prefix, so it applies in every market and wins over a stored list. A
        // handler, checked earlier, bypasses it.
        if (failing_.contains(prefix)) throw std::runtime_error("hints failed for " + prefix);
        const auto found = lists_.find(prefix + "@" + market);
        return found == lists_.end() ? std::vector<SearchHint>{} : found->second;
    }

    void set(const std::string& prefix, const std::string& market, std::vector<SearchHint> hints) {
        std::lock_guard lock(mutex_);
        lists_[prefix + "@" + market] = std::move(hints);
    }
    void fail(const std::string& prefix) {
        std::lock_guard lock(mutex_);
        failing_.insert(prefix);
    }
    void handle(Handler handler) {
        std::lock_guard lock(mutex_);
        handler_ = std::move(handler);
    }

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::vector<SearchHint>> lists_;
    std::set<std::string> failing_;
    Handler handler_;
};

// Looks apps up through a handler (by default: the apps the test stored, in every market);
// records the market.
class StubLookup final : public AppLookup, public CallLog {
public:
    using Handler = std::function<std::unordered_map<AppID, StoreApp>(const std::vector<AppID>&, const std::string&)>;

    std::unordered_map<AppID, StoreApp> lookup(const std::vector<AppID>& ids,
                                               const std::string& market) const override {
        record(market);
        std::unique_lock lock(mutex_);
        if (const Handler handler = handler_) {
            lock.unlock();
            return handler(ids, market);
        }
        std::unordered_map<AppID, StoreApp> found;
        for (const AppID id : ids) {
            // Ids the test did not add are left out of the map instead of raising an error, so the
            // result can be smaller than the request.
            if (const auto app = apps_.find(id); app != apps_.end()) found.emplace(id, app->second);
        }
        return found;
    }

    void add(StoreApp app) {
        std::lock_guard lock(mutex_);
        apps_[app.id] = std::move(app);
    }
    void handle(Handler handler) {
        std::lock_guard lock(mutex_);
        handler_ = std::move(handler);
    }

private:
    mutable std::mutex mutex_;
    std::unordered_map<AppID, StoreApp> apps_;
    Handler handler_;
};

// App pages with the subtitles the test set; any other app's page fails. Records "id@market".
class StubPages final : public AppPageReading, public CallLog {
public:
    AppPageInfo appPage(AppID id, const std::string& market) const override {
        record(std::to_string(id.rawValue) + "@" + market);
        std::lock_guard lock(mutex_);
        const auto found = subtitles_.find(id);
        // A page set with an empty optional is an app without a subtitle and is returned normally;
        // only an id that was never set throws.
        if (found == subtitles_.end()) throw std::runtime_error("no page");
        return AppPageInfo{"App " + std::to_string(id.rawValue), found->second};
    }

    void page(std::int64_t id, std::optional<std::string> subtitle) {
        std::lock_guard lock(mutex_);
        subtitles_[AppID{id}] = std::move(subtitle);
    }

private:
    mutable std::mutex mutex_;
    std::unordered_map<AppID, std::optional<std::string>> subtitles_;
};

// Stands for an app as a lookup returns it. Its rating count, average and release date differ from
// those of competitor(), though the default name for an id is the same.
inline StoreApp storeApp(std::int64_t id, std::string name = {}) {
    StoreApp app;
    app.id = AppID{id};
    app.name = name.empty() ? "App " + std::to_string(id) : std::move(name);
    app.developerName = "Developer";
    app.ratingCount = 500;
    app.averageRating = 4.0;
    app.releaseDate = Date(std::chrono::seconds(1'600'000'000));
    return app;
}

// A sleeper that records each wait and returns only when the test releases it (advancing the
// clock by the wait) or the waiting task is cancelled; a wait cut short needs no release.
class GateSleeper final : public Sleeper {
public:
    explicit GateSleeper(std::shared_ptr<FakeClock> clock) : clock_(std::move(clock)) {}

    // Each wait takes the next index and ends normally once the release count exceeds it: the
    // first wait has index 0 and needs one release, the second has index 1 and needs two.
    void sleep(double seconds) const override {
        std::unique_lock lock(mutex_);
        const std::size_t index = requests_.size();
        requests_.push_back(seconds);
        // Wakes waitForSleeps(), which shares this condition variable with the sleepers. That
        // sharing is why notify_all is used: notify_one could wake the wrong kind of waiter.
        changed_.notify_all();
        const auto token = currentStopToken();
        // The stop token ends the wait on cancellation as well. The predicate is tested first, so
        // a release given before the sleep lets it through at once.
        changed_.wait(lock, token, [&] { return released_ > index; });
        // Still unreleased here means that the task was cancelled. A wait both released and
        // cancelled counts as released and returns normally.
        if (released_ <= index) {
            // Uses up this wait's own slot. Otherwise the next releaseOne() would only make up for
            // the cancelled wait, and the sleep after it would stay blocked.
            released_ = index + 1;
            throw CancellationError();
        }
        // Virtual time moves only on a normal return, so a cancelled wait leaves the clock where
        // it was.
        clock_->advance(seconds);
    }

    bool waitForSleeps(std::size_t count) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kWaitLimit, [&] { return requests_.size() >= count; });
    }
    // Releases are counted, not lost: one given while nothing sleeps is kept for the next wait.
    void releaseOne() {
        std::lock_guard lock(mutex_);
        ++released_;
        changed_.notify_all();
    }
    std::vector<double> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    std::shared_ptr<FakeClock> clock_;
    mutable std::mutex mutex_;
    // The _any variant is needed because std::condition_variable has no wait that takes a stop
    // token.
    mutable std::condition_variable_any changed_;
    mutable std::vector<double> requests_;
    mutable std::size_t released_ = 0;
};

// An in-memory database in virtual time, with stub sources and the services over them.
class EngineTest : public ::testing::Test {
protected:
    // Read from the clock at each call, so the day changes once a test advances the clock past
    // midnight.
    std::string today() const { return DayKey::from(clock->now()); }

    void addApp(std::int64_t id, bool own = true, std::string name = {}) const {
        AppRepository(db).upsert(storeApp(id, std::move(name)), own, clock->now());
    }
    std::vector<std::int64_t> track(std::int64_t appId, const std::vector<std::string>& terms,
                                    const std::string& country = "us") const {
        return TrackingRepository(db).track(AppID{appId}, terms, country, clock->now());
    }
    // Gives -1 when the query yields no value, which a real row count can never be, so a mistaken
    // query does not pass for zero rows.
    std::int64_t count(const std::string& query, const sql::Arguments& arguments = {}) const {
        return db.read([&](sql::Connection& c) { return c.fetchOne<std::int64_t>(query, arguments).value_or(-1); });
    }
    void run(const std::string& script) const {
        db.write([&](sql::Connection& c) { c.executeScript(script); });
    }

    // Built anew at each call over the shared database, hints and clock; state carries over
    // between calls through these and not through the service.
    ScoringService scoring(EstimatorWeights weights = EstimatorWeights::handSetPrior()) const {
        return ScoringService(db, AutocompleteService(hints, HintRepository(db), clock),
                              PopularityEstimator{std::move(weights)}, clock, LandingParameters::prior());
    }
    // With scored false the service gets no scoring at all, which lets a test store a read that
    // has no score.
    KeywordReadService readService(bool scored = true) const {
        return KeywordReadService(db, search, clock, scored ? std::optional(scoring()) : std::nullopt);
    }

    // Declared before the search stub, whose initialiser copies this pointer. Members are
    // initialised in declaration order, so moving the clock below it would hand over an
    // uninitialised pointer.
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    AppDatabase db = AppDatabase::inMemory();
    std::shared_ptr<StubSearch> search = std::make_shared<StubSearch>(clock);
    std::shared_ptr<StubHints> hints = std::make_shared<StubHints>();
    std::shared_ptr<StubLookup> appLookup = std::make_shared<StubLookup>();
    std::shared_ptr<StubPages> pages = std::make_shared<StubPages>();
};

}
