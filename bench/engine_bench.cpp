// Benchmarks of the engine core: refresh passes of 1,000 jobs (keyword × market, each tracked
// by an own app and a competitor) while the keyword table is observed, over the loopback fake
// store and over an in-process transport; the length of a pass with the real per-host spacing
// in virtual time; and the start-up re-scoring over 100,000 stored reads.

#include <benchmark/benchmark.h>

#include <atomic>
#include <random>

#include "bench/BenchSupport.hpp"
#include "engine/EngineContainer.hpp"
#include "engine/RefreshScheduler.hpp"
#include "models/DayKey.hpp"
#include "sources/CurlTransport.hpp"
#include "sources/HTTPClient.hpp"
#include "store/records/StoredJson.hpp"
#include "support/FakeStore.hpp"
#include "support/FakeTime.hpp"
#include "support/FakeTransport.hpp"
#include "support/StoreFormats.hpp"

namespace kestravo {
namespace {

using namespace testing;

// Neither id occurs among the apps that searchAnswer() puts in its list.
constexpr AppID kOwn{1};
constexpr AppID kRival{2};
// 500 keywords in 2 markets make the 1,000 jobs that timePass expects as completed; two apps
// tracking the same term in the same market share one job.
constexpr int kKeywords = 500;
// timePass observes "us", so that market has to stay in the list for the observed table to have
// rows.
const std::vector<std::string> kMarkets{"us", "de"};

const std::string& searchAnswer() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid and later answers cost no JSON work. C++ initialises such a static once even if
    // several threads arrive together.
    static const std::string body = [] {
        std::vector<Json> apps;
        for (std::int64_t id = 1; id <= 60; ++id)
            apps.push_back(formats::itunesApp(id == 2 ? 7 : id + 100, "Photo App " + std::to_string(id)));
        return formats::itunesAnswer(apps);
    }();
    return body;
}

HttpResponse answer(const HttpRequest& request) {
    HttpResponse response;
    response.status = 200;
    // Anything without "/search?" falls through to the hints list, so a request to a new kind of
    // endpoint would get that list and not an error.
    if (request.url.find("/search?") != std::string::npos) {
        response.body = searchAnswer();
    } else {
        response.body = formats::hintsPlist({{"keyword 1", "3"}});
    }
    return response;
}

// Both apps track kKeywords terms in every market.
void trackEverything(const EngineContainer& engine, Date now) {
    std::vector<std::string> terms;
    for (int k = 1; k <= kKeywords; ++k) terms.push_back("keyword " + std::to_string(k));
    engine.apps().upsert(StoreApp{kOwn, "Own Photo App", "Own"}, true, now);
    engine.apps().upsert(StoreApp{kRival, "Rival Photo App", "Rival"}, false, now);
    for (const auto& market : kMarkets) {
        engine.tracking().track(kOwn, terms, market, now);
        engine.tracking().track(kRival, terms, market, now);
    }
}

// One unforced pass of every job with the keyword table of the own app observed; wall time.
void timePass(benchmark::State& state, const EngineContainer& engine, const std::shared_ptr<FakeClock>& clock,
              const std::shared_ptr<FakeSleeper>& sleeper) {
    trackEverything(engine, clock->now());
    // The constant 0.5 replaces a varying number, which keeps the scheduler's behaviour the same
    // from run to run.
    RefreshScheduler scheduler(engine.database(), engine.keywordReadService(), clock, sleeper, 900, {}, {},
                               RefreshBackoff{}, [] { return 0.5; });
    // Atomic because the callback may run on another thread than the one that reads the count
    // below.
    std::atomic<int> deliveries = 0;
    // Declared after `deliveries`, which the callback captures by reference, so the observer is
    // destroyed first and the reference never dangles.
    const auto observer = engine.tracking().observeTrackedRows(
        kOwn, "us", [&](std::vector<TrackedKeywordRow>) { ++deliveries; }, [](std::exception_ptr) {});
    for (auto _ : state) {
        // Real time has to come from steady_clock here, as `clock` is virtual and says nothing
        // about the work done.
        const auto start = std::chrono::steady_clock::now();
        const auto progress = scheduler.runPass();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // The cast keeps the product signed, like the count it is compared with. A shortfall marks
        // the run as failed, so a pass that skipped jobs can't pass for a fast one.
        if (progress.completed != kKeywords * static_cast<std::int64_t>(kMarkets.size()))
            state.SkipWithError("jobs not done");
        state.counters["jobs"] = static_cast<double>(progress.completed);
        state.counters["msPerJob"] = ms / static_cast<double>(progress.completed);
    }
    state.counters["tableDeliveries"] = deliveries.load();
}

void BM_PassOverLoopbackFakeStore(benchmark::State& state) {
    const auto clock = std::make_shared<FakeClock>();
    // The sleeper gets a bare pointer, so the clock has to outlive it.
    const auto sleeper = std::make_shared<FakeSleeper>(clock.get());
    FakeStore store(clock);
    // With a charset the fake server does not compress its answers: its own compression would
    // cost more than the whole engine.
    store.answer("/search", FakeAnswer::ok(searchAnswer(), "application/json; charset=utf-8"));
    store.answer("/WebObjects/MZSearchHints.woa/wa/hints",
                 FakeAnswer::ok(formats::hintsPlist({{"keyword 1", "3"}}), "application/xml; charset=utf-8"));
    const auto limiter = bench::noSpacing(clock, sleeper);
    // The container and its client share one limiter. Requests leave through real curl, and the
    // endpoints of `store` lead them to the loopback server, which is declared earlier and so
    // outlives the engine.
    const EngineContainer engine(AppDatabase::onDisk(bench::freshFile("engine", "pass-loopback.sqlite")), limiter,
                                 HTTPClient(std::make_shared<CurlTransport>(), limiter, sleeper, RetryPolicy{},
                                            HttpHeaders{}, clock, [] { return 0; }),
                                 clock, store.endpoints());
    timePass(state, engine, clock, sleeper);
}
// One iteration, because the keywords are tracked once before the loop: a second unforced pass
// would start from keywords just read.
BENCHMARK(BM_PassOverLoopbackFakeStore)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Same pass without sockets, so the difference in msPerJob from the loopback run is roughly the
// cost of curl and the fake server.
void BM_PassInProcess(benchmark::State& state) {
    const auto clock = std::make_shared<FakeClock>();
    const auto sleeper = std::make_shared<FakeSleeper>(clock.get());
    const auto limiter = bench::noSpacing(clock, sleeper);
    const EngineContainer engine(AppDatabase::onDisk(bench::freshFile("engine", "pass-in-process.sqlite")), limiter,
                                 HTTPClient(std::make_shared<FakeTransport>(answer), limiter, sleeper, RetryPolicy{},
                                            HttpHeaders{}, clock, [] { return 0; }),
                                 clock);
    timePass(state, engine, clock, sleeper);
}
BENCHMARK(BM_PassInProcess)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The shipped spacing (iTunes 3.0 s, hints 1.0 s, jitter up to a quarter) in virtual time: the
// pass lasts about jobs × the mean iTunes spacing, 3.375 s.
void BM_PassWithRealSpacing(benchmark::State& state) {
    const auto clock = std::make_shared<FakeClock>();
    const auto sleeper = std::make_shared<FakeSleeper>(clock.get());
    // This constructor takes no limiter, which leaves the container's own spacing in force.
    const EngineContainer engine(std::make_shared<FakeTransport>(answer),
                                 AppDatabase::onDisk(bench::freshFile("engine", "pass-spaced.sqlite")), clock, sleeper);
    trackEverything(engine, clock->now());
    RefreshScheduler scheduler(engine.database(), engine.keywordReadService(), clock, sleeper);
    for (auto _ : state) {
        const double start = unixSeconds(clock->now());
        const auto progress = scheduler.runPass();
        const double virtualSeconds = unixSeconds(clock->now()) - start;
        // 3.375 is the middle of 3.0 and 3.75, the spacing without jitter and with a full quarter.
        // 1,000 jobs give 3,375 virtual seconds, and a ratio near 1 means the searches set the
        // pace.
        const double expected = static_cast<double>(progress.completed) * 3.375;
        state.counters["jobs"] = static_cast<double>(progress.completed);
        state.counters["virtualSeconds"] = virtualSeconds;
        state.counters["expectedSeconds"] = expected;
        state.counters["ratio"] = virtualSeconds / expected;
    }
}
BENCHMARK(BM_PassWithRealSpacing)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// `reads` stored reads (keywords × 100 days, 25 competitors each), every day scored with the
// formula `version`.
AppDatabase storedReads(int reads, const std::string& version) {
    auto db = AppDatabase::onDisk(bench::freshFile("engine", "rescore-" + std::to_string(reads) + ".sqlite"));
    std::vector<Competitor> competitors;
    std::vector<AppID> ids;
    // The highest id is 1'000'000'000 + 199 × 7919 = 1'001'575'881, which still fits an int. The
    // 200 ids match the resultCount stored below.
    for (int i = 0; i < 200; ++i) ids.push_back(AppID{1'000'000'000 + i * 7919});
    // The competitors take the first 25 ranked ids, so details and ranking agree.
    for (int i = 0; i < 25; ++i) {
        competitors.push_back({ids[i], "Some Great App Name " + std::to_string(i),
                               "Developer Studio Ltd " + std::to_string(i), 300'000'000 + i,
                               "https://is1-ssl.mzstatic.com/image/thumb/AppIcon/100x100bb.jpg", 12'345 + i, 4.5678,
                               Date(std::chrono::seconds(1'500'000'000 + i)), 6008, "A subtitle"});
    }
    // Both blobs are serialised once and bound to every read, which keeps the set-up short.
    const sql::Blob competitorBlob{json::dump(Competitor::listToJson(competitors))};
    const sql::Blob idBlob{json::dump(RankedSearch::idsToJson(ids))};
    const int days = 100;
    db.write([&](sql::Connection& c) {
        // 100,000 reads make 1,000 keywords. `reads` must be a multiple of 100: the division drops
        // a remainder, and the count check in BM_RescoreOutdated would then fail.
        for (int k = 1; k <= reads / days; ++k) {
            c.execute("INSERT INTO keyword (id, term, createdAt) VALUES (?, ?, '2024-01-01')",
                      {k, "keyword " + std::to_string(k)});
            for (int d = 0; d < days; ++d) {
                // Day 0 is 2024-01-01 and day 99 is 2024-04-09.
                const auto day = *DayKey::adding(d, "2024-01-01");
                c.execute(
                    "INSERT INTO searchRead (keywordId, country, day, fetchedAt, source, resultCount, rankedIds, competitors) "
                    "VALUES (?, 'us', ?, ?, 'itunes', 200, ?, ?)",
                    {k, day, day + " 06:00:00.000", idBlob, competitorBlob});
                // With no column list the values follow the table's column order, so a change of
                // that schema has to be repeated here.
                c.execute(
                    "INSERT INTO keywordScore VALUES (?, 'us', ?, 40, 'estimated', 40, NULL, NULL, 50, ?, '[]', ?)",
                    {k, day, sql::Blob{R"({"ratingVolume":50})"}, version});
            }
        }
    });
    return db;
}

// The container ends with this function, so the returned service must not depend on its lifetime.
ScoringService scoringOver(const AppDatabase& db, const std::shared_ptr<FakeClock>& clock) {
    const auto sleeper = std::make_shared<FakeSleeper>(clock.get());
    const EngineContainer engine(std::make_shared<FakeTransport>(answer), db, clock, sleeper);
    return engine.scoring();
}

void BM_RescoreOutdated(benchmark::State& state) {
    const auto reads = static_cast<int>(state.range(0));
    const bool outdated = state.range(1) != 0;
    const auto clock = std::make_shared<FakeClock>();
    const auto db = storedReads(reads, outdated ? "an older formula" : "d1-c1-e0-h1");
    const auto scoring = scoringOver(db, clock);
    // Without this check a new formula version would turn the case with nothing to do into a full
    // re-scoring.
    if (!outdated && scoring.formulaVersion() != "d1-c1-e0-h1") state.SkipWithError("the current version changed");
    for (auto _ : state) {
        const auto rescored = scoring.rescoreOutdated();
        if (rescored != (outdated ? reads : 0)) state.SkipWithError("wrong count");
        state.counters["rescored"] = static_cast<double>(rescored);
    }
}
// The first case times finding nothing outdated among 100,000 reads, the second re-scoring 10,000.
// One iteration each, since the data is stored once and a repeat would meet days already
// re-scored.
BENCHMARK(BM_RescoreOutdated)
    ->Args({100'000, 0})
    ->Args({10'000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace
} // namespace kestravo
