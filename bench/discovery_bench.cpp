// Benchmarks of ranking discovery: the found list over 10,000 stored reads of a market, and a
// discovery scan's own cost per candidate against a transport that answers at once.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "bench/BenchSupport.hpp"
#include "engine/EngineContainer.hpp"
#include "engine/research/RankingDiscoveryService.hpp"
#include "models/DayKey.hpp"
#include "sources/LookupAdapter.hpp"
#include "sources/SearchHintsAdapter.hpp"
#include "store/AppleTopTermRepository.hpp"
#include "store/records/StoredJson.hpp"
#include "support/FakeTime.hpp"
#include "support/FakeTransport.hpp"
#include "support/StoreFormats.hpp"

namespace kestravo {
namespace {

using namespace testing;

// Times two uses of RankingDiscoveryService on databases filled here, with no network: found over
// stored reads, and discover over canned answers. storedReads writes the rows that BM_Found asks
// for, and engineOver joins a database to a fake transport, clock and sleeper for both benchmarks.
// BM_DiscoveryScan gives its engine instantAnswer, so requests return ready-made bodies and the
// program's own work is what gets measured. Each benchmark checks its result against a count
// worked out from its arguments, and kApp ties the stored rows, the answers and the queries
// together.
constexpr AppID kApp{1'000'000'007};

// `pairs` keywords with a read in "us" of 200 apps and 25 competitors and a score; the app is
// in every `nth` read; the first ten keywords are tracked by the app.
AppDatabase storedReads(int pairs, int nth) {
    auto db = AppDatabase::onDisk(bench::freshFile("discovery", "found-" + std::to_string(pairs) + ".sqlite"));
    std::vector<AppID> ids;
    // Ids step by 7919 from 1,000,000,000, so kApp, 7 above the base, is not one of them. A list
    // holds the app just where withApp puts it: at index 120, replacing another id, which keeps
    // both lists at the 200 entries that resultCount states.
    for (int i = 0; i < 200; ++i) ids.push_back(AppID{1'000'000'000 + i * 7919});
    std::vector<Competitor> competitors;
    for (int i = 0; i < 25; ++i) {
        competitors.push_back({ids[i], "Some Great App Name " + std::to_string(i),
                               "Developer Studio Ltd " + std::to_string(i), 300'000'000 + i,
                               "https://is1-ssl.mzstatic.com/image/thumb/AppIcon/100x100bb.jpg", 12'345 + i, 4.5678,
                               Date(std::chrono::seconds(1'500'000'000 + i)), 6008, "A subtitle"});
    }
    // The blobs are built once and bound again for each row, so the loop below does no JSON work.
    const sql::Blob competitorBlob{json::dump(Competitor::listToJson(competitors))};
    auto withApp = ids;
    withApp[120] = kApp;
    const sql::Blob without{json::dump(RankedSearch::idsToJson(ids))};
    const sql::Blob with{json::dump(RankedSearch::idsToJson(withApp))};
    db.write([&](sql::Connection& c) {
        c.execute("INSERT INTO app (id, name, createdAt, isOwn) VALUES (?, 'Own App', '2024-01-01', 1)",
                  {kApp.rawValue});
        // Ids come from k rather than from the database, so the read, score and tracked rows can
        // name their keyword without looking it up. BM_Found's row count relies on k starting at
        // 1.
        for (int k = 1; k <= pairs; ++k) {
            c.execute("INSERT INTO keyword (id, term, createdAt) VALUES (?, ?, '2024-01-01')",
                      {k, "keyword " + std::to_string(k)});
            c.execute(
                "INSERT INTO searchRead (keywordId, country, day, fetchedAt, source, resultCount, rankedIds, "
                "competitors) VALUES (?, 'us', '2024-03-07', '2024-03-07 06:00:00.000', 'itunes', 200, ?, ?)",
                {k, k % nth == 0 ? with : without, competitorBlob});
            // No columns are named, so the values must match the table's column order and count; a
            // change to keywordScore's columns has to be repeated here.
            c.execute(
                "INSERT INTO keywordScore VALUES (?, 'us', '2024-03-07', ?, 'estimated', 40, NULL, NULL, 50, ?, "
                "'[]', 'v')",
                {k, k % 100, sql::Blob{R"({"ratingVolume":50})"}});
            if (k <= 10) {
                c.execute("INSERT INTO tracked (appId, keywordId, country, addedAt) VALUES (?, ?, 'us', '2024-01-01')",
                          {kApp.rawValue, k});
            }
        }
    });
    return db;
}

EngineContainer engineOver(const AppDatabase& db, std::shared_ptr<HttpTransport> transport) {
    const auto clock = std::make_shared<FakeClock>();
    // The sleeper takes a bare pointer, so the clock has to outlive it. The client and the
    // container are given the same clock and limiter.
    const auto sleeper = std::make_shared<FakeSleeper>(clock.get());
    const auto limiter = bench::noSpacing(clock, sleeper);
    return EngineContainer(
        db, limiter,
        HTTPClient(std::move(transport), limiter, sleeper, RetryPolicy{}, HttpHeaders{}, clock, [] { return 0; }),
        clock);
}

void BM_Found(benchmark::State& state) {
    const auto pairs = static_cast<int>(state.range(0));
    const auto nth = static_cast<int>(state.range(1));
    const auto db = storedReads(pairs, nth);
    const auto engine = engineOver(db, std::make_shared<FakeTransport>(std::vector{httpResponse(404)}));
    const RankingDiscoveryService service(db, engine.lookup());
    for (auto _ : state) {
        const auto rows = service.found(kApp, "us");
        // Keywords with the app in their read, less the tracked ones among the first ten. For
        // 10,000 pairs, nth 2 gives 5000 - 5 = 4995 rows and nth 20 gives 500 - 0 = 500. The
        // formula needs at least ten pairs.
        if (rows.size() != static_cast<std::size_t>(pairs / nth - 10 / nth)) state.SkipWithError("wrong row count");
        state.counters["rows"] = static_cast<double>(rows.size());
    }
}
BENCHMARK(BM_Found)->Args({10'000, 2})->Args({10'000, 20})->Unit(benchmark::kMillisecond)->UseRealTime();

// Every search answers 60 apps with the app among them, hints answer one term, the lookup the
// app itself.
HttpResponse instantAnswer(const HttpRequest& request) {
    // The first call builds all three bodies, whichever address it asks for; later calls copy them
    // into a response.
    static const std::string search = [] {
        std::vector<Json> apps;
        for (std::int64_t i = 1; i <= 60; ++i)
            apps.push_back(
                formats::itunesApp(i == 5 ? kApp.rawValue : 2'000'000 + i, "Photo App " + std::to_string(i)));
        return formats::itunesAnswer(apps);
    }();
    static const std::string lookup = formats::itunesAnswer({formats::itunesApp(kApp.rawValue, "Photo Lab Studio")});
    static const std::string hints = formats::hintsPlist({{"photo lab", "3"}});
    // Any address that is neither a search nor a lookup gets the hints answer.
    if (request.url.find("/search?") != std::string::npos) return httpResponse(200, search);
    if (request.url.find("/lookup?") != std::string::npos) return httpResponse(200, lookup);
    return httpResponse(200, hints);
}

// CPU time of every thread of the process: the scan runs on a thread of its own.
double processCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    // User and system time together, so database and file work done in the kernel counts too.
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// A scan of `budget` candidates: 300 Apple top terms of the app's category, none read before.
void BM_DiscoveryScan(benchmark::State& state) {
    const auto budget = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        // The file is made anew in each pass, as reads kept from the last scan would leave
        // candidates already read.
        const auto db = AppDatabase::onDisk(bench::freshFile("discovery", "scan.sqlite"));
        const auto engine = engineOver(db, std::make_shared<FakeTransport>(instantAnswer));
        const Date week = *DayKey::date("2024-03-03");
        StoreApp app{kApp, "Photo Lab Studio", "Lumo"};
        app.primaryGenreId = 6008;
        engine.apps().upsert(app, true, week);
        std::vector<AppleTopTerm> terms;
        for (int i = 0; i < 300; ++i)
            terms.push_back(
                {"us", week, AppleAdsGenre::photoVideo, "top term " + std::to_string(i), i + 1, 90, {}, {}});
        // The 300 terms are enough to fill the larger budget.
        AppleTopTermRepository(db).replaceWeek("us", week, terms, week);
        const RankingDiscoveryService service(db, engine.lookup(),
                                              std::make_shared<SearchHintsAdapter>(engine.httpClient()),
                                              std::make_shared<LookupAdapter>(engine.httpClient()));
        state.ResumeTiming();

        // These clocks stop before the pass's objects are destroyed, which the benchmark's own
        // time includes.
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = processCpuMs();
        const auto reports = service.discover(kApp, "us", budget).collect();
        const double cpuMs = processCpuMs() - cpuStart;
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // The figures below divide by the budget, not by the candidates checked, so a scan that
        // ended early would look cheaper than it is.
        if (reports.empty() || reports.back().checked != budget) state.SkipWithError("scan did not use its budget");
        state.counters["msPerCandidate"] = ms / static_cast<double>(budget);
        state.counters["cpuMsPerCandidate"] = cpuMs / static_cast<double>(budget);
        state.counters["found"] = static_cast<double>(reports.back().found);
    }
}
// Each pass overwrites the counters, so they show the last of the three.
BENCHMARK(BM_DiscoveryScan)->Arg(80)->Arg(300)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace kestravo
