// The main road over a real database file and the fake store: add apps, track keywords, run
// refresh passes, and check everything a pass leaves behind, also when the store misbehaves.

#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include "EngineFixture.hpp"
#include "engine/EngineContainer.hpp"
#include "engine/RefreshScheduler.hpp"
#include "sources/HTTPClient.hpp"
#include "sources/HostRateLimiter.hpp"
#include "support/LoopbackOnlyTransport.hpp"
#include "store/InsightRepository.hpp"
#include "store/RefreshQueueRepository.hpp"
#include "store/StoreTestSupport.hpp"
#include "support/FakeStore.hpp"
#include "support/StoreFormats.hpp"

using namespace kestravo;
using namespace kestravo::testing;

namespace {

constexpr std::int64_t kOwn = 100001;
constexpr std::int64_t kRival = 100002;
constexpr const char* kHintsPath = "/WebObjects/MZSearchHints.woa/wa/hints";

std::string appName(std::int64_t id) {
    return id == kOwn ? "Lumo Photo Editor" : id == kRival ? "Snap Collage" : "Other App " + std::to_string(id);
}

// Runs the real engine against a scripted store. Tests set answers by term and market, drive a
// scheduler, then read the outcome from the same database through the helpers below. Time is the
// fake clock's, so a day passes by advancing it.
class EndToEnd : public ::testing::Test {
protected:
    using JobStatus = RefreshQueueRepository::JobStatus;

    EndToEnd() {
        store.respond("/lookup", [](const ReceivedRequest& request) {
            std::vector<Json> apps;
            const std::string ids = request.queryValue("id").value_or("");
            // Walks the comma-separated ids. For "100001,100002" the first comma is at 6, so the
            // next id starts at 7; there find returns npos, min turns it into the length 13, and
            // start becomes 14, which ends the loop. An empty list gives an answer without apps.
            for (std::size_t start = 0; start < ids.size();) {
                const auto end = std::min(ids.find(',', start), ids.size());
                const auto id = std::stoll(ids.substr(start, end - start));
                apps.push_back(formats::itunesApp(id, appName(id)));
                start = end + 1;
            }
            return FakeAnswer::ok(formats::itunesAnswer(apps));
        });
        store.respond("/search", [this](const ReceivedRequest& request) {
            const std::string key =
                request.queryValue("term").value_or("") + "@" + request.queryValue("country").value_or("");
            std::lock_guard lock(mutex_);
            // A fault wins over the scripted results, so a test can break a term and later mend it
            // without setting its results again.
            if (const auto fault = faults_.find(key); fault != faults_.end()) return fault->second;
            std::vector<Json> apps;
            // An unscripted key gives a successful answer with no apps. The lookup by brackets
            // also inserts that key, so it needs the lock even though it looks like a read.
            for (const auto id : searches_[key]) apps.push_back(formats::itunesApp(id, appName(id)));
            return FakeAnswer::ok(formats::itunesAnswer(apps));
        });
        // The hints offer every tracked term that begins with the typed prefix.
        store.respond(kHintsPath, [this](const ReceivedRequest& request) {
            const std::string prefix = request.queryValue("term").value_or("");
            {
                std::lock_guard lock(mutex_);
                // Only the exact prefix stalls: holding "col" leaves "colla" and "collage"
                // answering.
                if (stalledHints_ == prefix) return FakeAnswer::stalled();
            }
            std::vector<std::pair<std::string, std::optional<std::string>>> hints;
            // A term that a test tracks has to be in this list to be offered; "pho" then brings up
            // "photo editor". With a term left out, its probes would all come back empty.
            for (const char* term : {"alpha", "beta", "collage", "gamma", "photo editor", "zeta"}) {
                if (std::string_view(term).starts_with(prefix)) hints.emplace_back(term, "4");
            }
            return FakeAnswer::ok(formats::hintsPlist(hints), "text/xml");
        });
    }

    // Replaces the whole result list for one term and market, in rank order. The key must be
    // spelled as the request sends it, such as "photo editor@us".
    void searchAnswer(const std::string& term, const std::string& country, std::vector<std::int64_t> ids) {
        std::lock_guard lock(mutex_);
        searches_[term + "@" + country] = std::move(ids);
    }
    // Faults apply to the US market only, so the German search for the same term goes on
    // answering. Passing nullopt removes the fault.
    void fault(const std::string& term, std::optional<FakeAnswer> answer) {
        std::lock_guard lock(mutex_);
        if (answer) {
            faults_[term + "@us"] = *answer;
        } else {
            faults_.erase(term + "@us");
        }
    }

    // Passing nullopt lets later lookups of the prefix answer again.
    void stallHints(std::optional<std::string> prefix) {
        std::lock_guard lock(mutex_);
        stalledHints_ = std::move(prefix);
    }

    // Both apps added, the own one by link; both track "photo editor" in the US and in
    // Germany, and the own app also "collage" in the US.
    void addAppsAndKeywords() {
        searchAnswer("photo editor", "us", placedResults(30, {{kOwn, 3}, {kRival, 10}}));
        searchAnswer("photo editor", "de", placedResults(12, {{kOwn, 1}}));
        searchAnswer("collage", "us", placedResults(40, {{kRival, 2}}));
        engine.trackingService().addApp("https://apps.apple.com/gb/app/lumo/id" + std::to_string(kOwn), "us", true,
                                        std::nullopt);
        engine.trackingService().addApp(std::to_string(kRival), "us", false, std::nullopt);
        // Five pairs of app, term and market come out of these calls, but only three distinct
        // searches: "photo editor" in two markets and "collage" in one. The counts of 3 and 5 in
        // the tests rest on this.
        engine.trackingService().trackTerms(AppID{kOwn}, "Photo Editor, collage", "us");
        engine.trackingService().trackTerms(AppID{kOwn}, "photo editor", "de");
        engine.trackingService().trackTerms(AppID{kRival}, "photo editor", "us");
        engine.trackingService().trackTerms(AppID{kRival}, "photo editor", "de");
    }

    // The fallback of -1 keeps a query that returned no value apart from a true count of zero.
    std::int64_t count(const std::string& query, const sql::Arguments& arguments = {}) const {
        return db.read([&](sql::Connection& c) { return c.fetchOne<std::int64_t>(query, arguments).value_or(-1); });
    }
    // The term must already be known to the engine, since the optional is dereferenced unchecked.
    std::int64_t keywordId(const std::string& term) const { return *engine.keywords().id(term); }
    // Reads the point of the clock's current day. The result is nullopt both when the app was not
    // found in the search and when no point exists, so a test that needs the difference also
    // counts the rows.
    std::optional<std::int64_t> position(std::int64_t app, const std::string& term, const std::string& country) const {
        const auto id = keywordId(term);
        return db.read([&](sql::Connection& c) {
            return c.fetchOne<std::int64_t>(
                "SELECT position FROM rankPoint WHERE appId = ? AND keywordId = ? AND country = ? "
                "AND day = ?",
                {app, id, country, DayKey::from(clock->now())});
        });
    }
    std::optional<TrackedKeywordRow> row(std::int64_t app, const std::string& term, const std::string& country) const {
        for (auto& candidate : engine.tracking().trackedRows(AppID{app}, country)) {
            if (candidate.term == term) return candidate;
        }
        return std::nullopt;
    }
    // Looks at the job of the clock's current day, so after the clock moves to a new day it
    // reports on that day's job. One must exist, because both optionals are dereferenced.
    JobStatus status(const std::string& term) const {
        const auto keyword = keywordId(term);
        const auto id = db.read([&](sql::Connection& c) {
            return c.fetchOne<std::int64_t>("SELECT id FROM refreshJob WHERE keywordId = ? AND day = ?",
                                            {keyword, DayKey::from(clock->now())});
        });
        return *queue.status(*id);
    }
    // Gives the default state when the day has no job, so a check for zero attempts says more
    // beside a check of status.
    RefreshQueueRepository::RetryState retry(const std::string& term) const {
        const auto keyword = keywordId(term);
        return db.read([&](sql::Connection& c) {
            RefreshQueueRepository::RetryState state;
            c.forEachRow("SELECT attempts, nextAttemptAt FROM refreshJob WHERE keywordId = ? AND day = ?",
                         {keyword, DayKey::from(clock->now())}, [&](const sql::Row& r) {
                             state = {r.get<std::int64_t>("attempts"), r.get<std::optional<Date>>("nextAttemptAt")};
                         });
            return state;
        });
    }
    std::string lastError(const std::string& term) const {
        const auto keyword = keywordId(term);
        return db.read([&](sql::Connection& c) {
            return c
                .fetchOne<std::string>("SELECT lastError FROM refreshJob WHERE keywordId = ? AND day = ?",
                                       {keyword, DayKey::from(clock->now())})
                .value_or("");
        });
    }

    // Members are built in this order and destroyed in reverse: the database needs the folder, the
    // sleeper the clock, and the engine the database, limiter and store. Moving one above what it
    // uses would hand over an unbuilt object.
    TempFolder folder;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    // The sleeper keeps company with the same clock the engine reads, so waits show up in the
    // engine's time.
    std::shared_ptr<FakeSleeper> sleeper = std::make_shared<FakeSleeper>(clock.get());
    FakeStore store{clock};
    AppDatabase db = AppDatabase::onDisk(folder / "kestravo.sqlite");
    std::shared_ptr<HostRateLimiter> limiter =
        std::make_shared<HostRateLimiter>(clock, sleeper, HostRateLimiter::Intervals{}, 0.0, 0.25, [] { return 0; });
    // The HTTP client and the container get the same limiter, so there is one record of request
    // spacing for both.
    EngineContainer engine{db, limiter,
                           HTTPClient(kestravo::testing::loopbackTransport(), limiter, sleeper, RetryPolicy{}, HttpHeaders{},
                                      clock, [] { return 0; }),
                           clock, store.endpoints()};
    RefreshQueueRepository queue{db};

private:
    // Guards the three members below, which test bodies change while the store's handlers may be
    // reading them.
    std::mutex mutex_;
    std::map<std::string, std::vector<std::int64_t>> searches_;
    std::map<std::string, FakeAnswer> faults_;
    std::optional<std::string> stalledHints_;
};

} // namespace

TEST_F(EndToEnd, APassStoresReadsPointsScoresInsightsAndTheKeywordTable) {
    addAppsAndKeywords();
    RefreshScheduler scheduler(db, engine.keywordReadService(), clock, sleeper, 900, {}, {}, RefreshBackoff{},
                               [] { return 0.0; });
    Recorder<std::vector<TrackedKeywordRow>> table;
    // Observation starts before the first pass, so the recorder follows the table through both
    // days.
    const auto observer =
        engine.tracking().observeTrackedRows(AppID{kOwn}, "us", table.valueHandler(), table.errorHandler());

    // One job serves every app that tracks the term in that market, hence three jobs for five
    // tracked pairs.
    EXPECT_EQ(scheduler.runPass(), (RefreshProgress{3, 3, 0, std::nullopt, false}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM searchRead"), 3);
    EXPECT_EQ(position(kOwn, "photo editor", "us"), 3);
    EXPECT_EQ(position(kRival, "photo editor", "us"), 10);
    EXPECT_EQ(position(kOwn, "photo editor", "de"), 1);
    EXPECT_EQ(position(kRival, "photo editor", "de"), std::nullopt);
    EXPECT_EQ(position(kOwn, "collage", "us"), std::nullopt);
    // A point is written for each tracked pair, also for the two where the app was not among the
    // results.
    EXPECT_EQ(count("SELECT COUNT(*) FROM rankPoint"), 5);

    EXPECT_EQ(count("SELECT COUNT(*) FROM keywordScore WHERE formulaVersion = ?", {engine.scoring().formulaVersion()}),
              3);
    const auto score = engine.scores().latest(keywordId("photo editor"), "us");
    ASSERT_TRUE(score && score->popularity);
    EXPECT_EQ(score->popSource, PopularitySource::estimated);
    // An insight for every app that tracks the keyword in the market, own app or competitor.
    EXPECT_EQ(count("SELECT COUNT(*) FROM appKeywordInsight"), 5);
    const auto rivalInsight = InsightRepository(db).latest(AppID{kRival}, keywordId("photo editor"), "us");
    // With a rank seen in the search, the expected rank is that rank itself, marked as observed.
    EXPECT_EQ(rivalInsight->expectedRank, 10);
    EXPECT_EQ(rivalInsight->rankSource, RankSource::observed);

    const auto photo = row(kOwn, "photo editor", "us");
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->position, 3);
    EXPECT_EQ(photo->change1d, std::nullopt);
    EXPECT_EQ(photo->popularity, score->popularity);
    EXPECT_EQ(photo->difficulty, score->difficulty);
    EXPECT_EQ(photo->appsCount, 30);
    ASSERT_FALSE(photo->topApps.empty());
    // The own app sits at place 3, so the first place belongs to one of the apps that
    // placedResults fills in.
    EXPECT_EQ(photo->topApps.front().id, AppID{200'001});
    EXPECT_TRUE(photo->classification);
    EXPECT_EQ(row(kOwn, "collage", "us")->position, std::nullopt);

    // The next day the own app climbs two places and the competitor falls two.
    clock->advance(86'400);
    searchAnswer("photo editor", "us", placedResults(30, {{kOwn, 1}, {kRival, 12}}));
    scheduler.runPass();
    EXPECT_EQ(count("SELECT COUNT(*) FROM searchRead"), 6);
    // The change counts places gained: from 3 to 1 is +2, and the competitor's fall from 10 to 12
    // is -2.
    EXPECT_EQ(row(kOwn, "photo editor", "us")->change1d, 2);
    EXPECT_EQ(row(kRival, "photo editor", "us")->change1d, -2);
    // The observer may deliver after the pass has returned, so the test waits until the last
    // recorded table equals a fresh read. Checking values() straight away could see an older one.
    EXPECT_TRUE(table.waitForLast(engine.tracking().trackedRows(AppID{kOwn}, "us")));
    // Index 1 is the "photo editor" row; "collage" has no position for this app.
    EXPECT_EQ(table.values().back().at(1).position, 1);
}

TEST_F(EndToEnd, StoreFaultsLeaveJobsRetriedPendingOrFailedAndLoseNothing) {
    // The own app is added here by number and again by link in addAppsAndKeywords, so the second
    // add meets an app that already exists.
    engine.trackingService().addApp(std::to_string(kOwn), "us", true, std::nullopt);
    addAppsAndKeywords();
    engine.trackingService().trackTerms(AppID{kOwn}, "alpha, beta, gamma, zeta", "us");
    for (const char* term : {"alpha", "beta", "gamma", "zeta"}) searchAnswer(term, "us", placedResults(5, {{kOwn, 2}}));
    RefreshScheduler scheduler(db, engine.keywordReadService(), clock, sleeper, 900, {}, {}, RefreshBackoff{},
                               [] { return 0.0; });
    scheduler.runPass();
    const auto day1Reads = count("SELECT COUNT(*) FROM searchRead");
    const auto day1Points = count("SELECT COUNT(*) FROM rankPoint");
    const auto day1Scores = count("SELECT COUNT(*) FROM keywordScore");
    // Four new terms and the three searches of addAppsAndKeywords make seven. The later sums build
    // on this, so the test stops here if it is off.
    ASSERT_EQ(day1Reads, 7);

    // The next day the store fails in every way it can; the web page fallback is missing too.
    clock->advance(86'400);
    fault("alpha", FakeAnswer::failure(503, "overloaded"));
    // This answer reports success but its JSON breaks off inside an object, so the fault shows
    // only on parsing.
    fault("beta", FakeAnswer::ok(R"({"resultCount": 2, "results": [{"trackId": )"));
    fault("gamma", FakeAnswer::truncated(formats::itunesAnswer({formats::itunesApp(kOwn, "Lumo")})));
    auto limited = FakeAnswer::status429("86400");
    fault("zeta", limited);
    // Taken from the fake clock, as the waits to be measured pass in its time.
    const double before = unixSeconds(clock->now());
    scheduler.runPass();

    for (const char* term : {"alpha", "beta", "gamma"}) {
        SCOPED_TRACE(term);
        EXPECT_EQ(status(term), JobStatus::pending);
        // A failed read uses up one attempt and sets the time of the next, while the job goes back
        // to pending.
        EXPECT_EQ(retry(term).attempts, 1);
        EXPECT_TRUE(retry(term).nextAttemptAt);
        EXPECT_FALSE(lastError(term).empty());
    }
    EXPECT_NE(lastError("alpha").find("503"), std::string::npos);
    EXPECT_EQ(status("collage"), JobStatus::done);
    EXPECT_EQ(status("photo editor"), JobStatus::done);
    EXPECT_EQ(status("zeta"), JobStatus::pending);
    // Being rate limited is not held against the job: no attempt is counted and no retry time is
    // set, unlike the three failures above.
    EXPECT_EQ(retry("zeta"), (RefreshQueueRepository::RetryState{0, std::nullopt}));
    // The server asked for 86,400 seconds, and the wait is cut to 3,600.
    EXPECT_EQ(lastError("zeta"), "rate limited (retry after 3600.0s)");
    // However long the server asks to wait, the scheduler adds no wait once the read's own
    // retries have waited an hour; those retries wait at most an hour each.
    EXPECT_LE(unixSeconds(clock->now()) - before, 2 * 3'600 + 60);

    // Nothing of the first day is lost; the days' successful reads were added.
    EXPECT_EQ(count("SELECT COUNT(*) FROM searchRead"), day1Reads + 3);
    EXPECT_GE(count("SELECT COUNT(*) FROM rankPoint"), day1Points);
    EXPECT_EQ(count("SELECT COUNT(*) FROM keywordScore"), day1Scores + 3);

    // Later passes take what is due: alpha keeps failing until its fifth attempt.
    fault("beta", std::nullopt);
    fault("gamma", std::nullopt);
    fault("zeta", std::nullopt);
    // The pass above spent alpha's first attempt, so four more are needed to reach the limit. The
    // clock moves ten minutes before each pass to let retry times come due.
    for (int pass = 0; pass < 5; ++pass) {
        clock->advance(600);
        scheduler.runPass();
    }
    EXPECT_EQ(status("alpha"), JobStatus::failed);
    EXPECT_EQ(retry("alpha").attempts, 5);
    EXPECT_NE(lastError("alpha").find("503"), std::string::npos);
    for (const char* term : {"beta", "gamma", "zeta"}) EXPECT_EQ(status(term), JobStatus::done) << term;
    // Beta, gamma and zeta add one read each to the earlier three; alpha, which never succeeded,
    // adds none.
    EXPECT_EQ(count("SELECT COUNT(*) FROM searchRead"), day1Reads + 6);
}

TEST_F(EndToEnd, StoppingAPassDuringAHintLookupStoresNoScoreAndLeavesTheJobPending) {
    addAppsAndKeywords();
    stallHints("col"); // the first probe of the first job, "collage"
    // The scheduler runs in the background here, and sleeps on the gate instead of the fixture's
    // sleeper.
    const auto gate = std::make_shared<GateSleeper>(clock);
    RefreshScheduler scheduler(db, engine.keywordReadService(), clock, gate, 900, {}, {}, RefreshBackoff{},
                               [] { return 0.0; });
    // Adding the apps has already sent requests to the store, so the waits below count from here.
    const auto before = store.received().size();
    scheduler.start();
    // The job searches before it asks for hints, so the first new request is not yet the one
    // wanted. Each round waits for one more request until a hint lookup has arrived, which is then
    // the stalled one.
    for (auto requests = before + 1; store.received(kHintsPath).empty(); ++requests) store.waitForRequests(requests);
    scheduler.stop();
    // The loop has to be finished before the database is checked, or it could still be writing
    // while the test reads.
    scheduler.joinStoppedLoops();
    EXPECT_EQ(status("collage"), JobStatus::pending);
    // Being stopped is no failure, so the job keeps all its attempts for the next pass.
    EXPECT_EQ(retry("collage").attempts, 0);
    EXPECT_FALSE(engine.scores().latest(keywordId("collage"), "us"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM appKeywordInsight"), 0);

    // The read stored before the stop is scored in full by the re-scoring of the next start.
    stallHints(std::nullopt);
    store.release();
    // Only the "collage" read was stored without a score; the other two jobs had not been read
    // yet, so one is rescored.
    EXPECT_EQ(engine.scoring().rescoreOutdated(), 1);
    // The stalled probe left nothing in the cache, so the rescoring had to ask for it again, and
    // this time its answer was kept.
    EXPECT_EQ(count("SELECT COUNT(*) FROM hintRead WHERE prefix = 'col'"), 1);
    EXPECT_TRUE(engine.scores().latest(keywordId("collage"), "us"));
}

TEST_F(EndToEnd, StoppingAPassMidReadLeavesNoJobRunningAfterTheNextStart) {
    addAppsAndKeywords();
    const auto gate = std::make_shared<GateSleeper>(clock);
    RefreshScheduler scheduler(db, engine.keywordReadService(), clock, gate, 900, {}, {}, RefreshBackoff{},
                               [] { return 0.0; });
    // Set before the start, so that the search itself is held and the job is interrupted before
    // any read is stored.
    fault("collage", FakeAnswer::stalled());
    const auto before = store.received().size();
    scheduler.start();
    store.waitForRequests(before + 1); // the first job's search, which the store holds
    // The steps after this hold only if "collage" is the job in progress, so another order of jobs
    // ends the test here.
    ASSERT_EQ(store.received().back().queryValue("term"), "collage");
    scheduler.stop();
    scheduler.joinStoppedLoops();
    EXPECT_EQ(status("collage"), JobStatus::pending);
    EXPECT_EQ(retry("collage").attempts, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM refreshJob WHERE status = 'running'"), 0);

    // The fault goes before the restart; otherwise the new pass would stall on the same search.
    fault("collage", std::nullopt);
    store.release();
    scheduler.start();
    // The restarted loop works in the background, so the test waits for the gate's sleep count
    // before stopping it and checking the jobs.
    ASSERT_TRUE(gate->waitForSleeps(2));
    scheduler.stop();
    // The interrupted job is among the three, so it was taken up again after the restart.
    EXPECT_EQ(count("SELECT COUNT(*) FROM refreshJob WHERE status = 'done'"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM refreshJob WHERE status = 'running'"), 0);
}
