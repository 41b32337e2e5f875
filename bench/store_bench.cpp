// Benchmarks of the database layer over synthetic databases: N keywords tracked by an own app
// and two competitors in one market, a year of daily rank points, scores and insights, and 30
// days of search reads with 25-competitor blobs. Databases are made once per size and kept in
// the temporary folder between runs.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>

#include "models/DayKey.hpp"
#include "store/InsightRepository.hpp"
#include "store/RankRepository.hpp"
#include "store/ScoreRepository.hpp"
#include "store/SearchReadRepository.hpp"
#include "store/TrackingRepository.hpp"
#include "store/records/StoredJson.hpp"

namespace kestravo {
namespace {

namespace fs = std::filesystem;
using sql::Connection;

constexpr const char* kCountry = "us";
constexpr AppID kOwnApp{1};
constexpr int kPointDays = 365;
constexpr int kReadDays = 30;

const std::string& today() {
    static const std::string key = DayKey::from(SystemNow().now());
    return key;
}

std::string dayBefore(int days) { return *DayKey::adding(-days, today()); }

std::string competitorsBlob() {
    std::vector<Competitor> list;
    for (int i = 0; i < 25; ++i) {
        list.push_back(
            {AppID{1'000'000'000 + i * 7919}, "Some Great App Name " + std::to_string(i),
             "Developer Studio Ltd " + std::to_string(i), 300'000'000 + i,
             "https://is1-ssl.mzstatic.com/image/thumb/Purple126/v4/ab/cd/ef/abcdef01-2345-6789-abcd-ef0123456789/"
             "AppIcon-0-0-1x_U007emarketing-0-7-0-85-220.png/100x100bb.jpg",
             12'345 + i, 4.5678, Date(std::chrono::seconds(1'500'000'000 + i)), 6000 + i,
             "The best subtitle for app " + std::to_string(i)});
    }
    return json::dump(Competitor::listToJson(list));
}

void generate(const AppDatabase& db, int keywords) {
    const auto blob = competitorsBlob();
    std::string ids = "[";
    for (int i = 0; i < 200; ++i) ids += (i ? "," : "") + std::to_string(1'000'000'000 + i * 7919);
    ids += "]";
    db.write([&](Connection& c) {
        c.executeScript(
            "INSERT INTO app (id, name, createdAt, isOwn) VALUES (1, 'Own', '2024-01-01', 1), "
            "(2, 'Rival', '2024-01-01', 0), (3, 'Other', '2024-01-01', 0);"
            "INSERT INTO tag (id, name, createdAt) VALUES (1, 'brand', '2024-01-01'), (2, 'core', '2024-01-01')");
        for (int k = 1; k <= keywords; ++k) {
            c.execute("INSERT INTO keyword (id, term, createdAt) VALUES (?, ?, '2024-01-01')",
                      {k, "keyword " + std::to_string(k)});
            for (int app = 1; app <= 3; ++app) {
                c.execute("INSERT INTO tracked VALUES (?, ?, ?, '2024-01-01 00:00:00.000', NULL)", {app, k, kCountry});
            }
            if (k % 3 == 0) c.execute("INSERT INTO keywordTag VALUES (1, ?, ?, ?)", {k, kCountry, 1 + k % 2});
        }
        for (int d = kPointDays - 1; d >= 0; --d) {
            const auto day = dayBefore(d);
            for (int k = 1; k <= keywords; ++k) {
                for (int app = 1; app <= 3; ++app) {
                    const std::optional<std::int64_t> position =
                        (k + d + app) % 7 ? std::optional<std::int64_t>(1 + (k * app + d) % 200) : std::nullopt;
                    c.execute("INSERT INTO rankPoint VALUES (?, ?, ?, ?, ?)", {app, k, kCountry, day, position});
                }
                c.execute("INSERT INTO keywordScore VALUES (?, ?, ?, ?, 'estimated', NULL, NULL, NULL, ?, ?, ?, '3')",
                          {k, kCountry, day, 1 + (k + d) % 100, 1 + (k * 3 + d) % 100,
                           sql::Blob{R"({"a":0.5,"b":0.25})"}, sql::Blob{R"(["x"])"}});
                c.execute("INSERT INTO appKeywordInsight VALUES (1, ?, ?, ?, ?, 'modeled', 1.5, 9.5, ?, 'goodTarget')",
                          {k, kCountry, day, 1 + k % 50, (k * 7 + d) % 101});
                if (d < kReadDays) {
                    c.execute(
                        "INSERT INTO searchRead (keywordId, country, day, fetchedAt, source, resultCount, rankedIds, competitors) "
                        "VALUES (?, ?, ?, ?, 'appStoreSSR', 200, ?, ?)",
                        {k, kCountry, day, day + " 06:00:00.000", sql::Blob{ids}, sql::Blob{blob}});
                }
            }
        }
    });
}

fs::path benchFolder() { return fs::temp_directory_path() / ("kestravo-bench-" + std::to_string(getuid())); }

fs::path databaseFile(int keywords) {
    return benchFolder() / ("store-" + std::to_string(keywords) + "-" + today() + ".sqlite");
}

// The database of `keywords` keywords, made on first use and never changed afterwards.
const AppDatabase& database(int keywords) {
    static std::mutex mutex;
    static std::map<int, AppDatabase> open;
    std::lock_guard lock(mutex);
    if (const auto found = open.find(keywords); found != open.end()) return found->second;
    const auto file = databaseFile(keywords);
    const bool exists = fs::exists(file);
    auto db = AppDatabase::onDisk(file);
    if (!exists) {
        generate(db, keywords);
        db.writer().writeWithoutTransaction([](Connection& c) { c.executeScript("PRAGMA wal_checkpoint(TRUNCATE)"); });
    }
    return open.emplace(keywords, std::move(db)).first->second;
}

// A copy of that database to write into.
AppDatabase scratchCopy(int keywords) {
    database(keywords);
    const auto copy = benchFolder() / "scratch.sqlite";
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(copy.string() + suffix);
    fs::copy_file(databaseFile(keywords), copy);
    return AppDatabase::onDisk(copy);
}

void BM_OpenAndMigrate(benchmark::State& state) {
    const auto folder = fs::temp_directory_path() / ("kestravo-bench-open-" + std::to_string(getuid()));
    int n = 0;
    for (auto _ : state) {
        const auto file = folder / ("open-" + std::to_string(n++) + ".sqlite");
        benchmark::DoNotOptimize(AppDatabase::onDisk(file));
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_OpenAndMigrate)->Unit(benchmark::kMillisecond);

// The row statement alone, stepped to its end on a reader of the given settings.
void trackedRowsSql(benchmark::State& state, const sql::Configuration& configuration) {
    const auto keywords = static_cast<int>(state.range(0));
    database(keywords);
    const auto pool = sql::Database::openPool(databaseFile(keywords).string(), configuration);
    const auto run = [&] {
        return pool->read([](Connection& c) {
            int count = 0;
            auto statement = c.statement(TrackingRepository::kTrackedRowsQuery);
            statement.bind({kOwnApp.rawValue, kCountry});
            while (statement.step()) ++count;
            return count;
        });
    };
    run(); // warm the reader's cache
    for (auto _ : state) {
        if (run() != keywords) state.SkipWithError("wrong row count");
    }
}

void BM_TrackedRowsSql_TunedReaders(benchmark::State& state) { trackedRowsSql(state, {}); }
void BM_TrackedRowsSql_SQLiteDefaults(benchmark::State& state) {
    sql::Configuration defaults;
    defaults.readerTempStoreInMemory = false;
    defaults.readerCacheSizeKiB = 2000;
    trackedRowsSql(state, defaults);
}
BENCHMARK(BM_TrackedRowsSql_TunedReaders)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_TrackedRowsSql_SQLiteDefaults)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->MinTime(3);

// trackedRows, with the statement alone timed beside it on the same readers so that both see
// the same machine load: decode time = whole minus statement.
void BM_TrackedRows(benchmark::State& state) {
    const auto keywords = static_cast<int>(state.range(0));
    const auto& db = database(keywords);
    const TrackingRepository tracking(db);
    const auto statementOnly = [&] {
        db.read([](Connection& c) {
            auto statement = c.statement(TrackingRepository::kTrackedRowsQuery);
            statement.bind({kOwnApp.rawValue, kCountry});
            while (statement.step()) {}
        });
    };
    using Clock = std::chrono::steady_clock;
    std::size_t topApps = 0;
    tracking.trackedRows(kOwnApp, kCountry); // warm the readers' caches
    Clock::duration sql{}, whole{};
    for (auto _ : state) {
        state.PauseTiming();
        const auto t0 = Clock::now();
        statementOnly();
        const auto t1 = Clock::now();
        state.ResumeTiming();
        const auto rows = tracking.trackedRows(kOwnApp, kCountry);
        const auto t2 = Clock::now();
        sql += t1 - t0;
        whole += t2 - t1;
        topApps = rows.front().topApps.size();
    }
    const auto ms = [&](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count() / static_cast<double>(state.iterations());
    };
    state.counters["sqlMs"] = ms(sql);
    state.counters["decodeMs"] = ms(whole) - ms(sql);
    if (topApps != 5) state.SkipWithError("top apps not decoded");
}
BENCHMARK(BM_TrackedRows)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_PairsMissingPoints(benchmark::State& state) {
    const RankRepository ranks(database(static_cast<int>(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(ranks.pairsMissingPoints(today()));
}
BENCHMARK(BM_PairsMissingPoints)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_InsightLatestRows(benchmark::State& state) {
    const InsightRepository insights(database(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        if (insights.latestRows(kOwnApp, kCountry).size() != static_cast<std::size_t>(state.range(0))) {
            state.SkipWithError("wrong row count");
        }
    }
}
BENCHMARK(BM_InsightLatestRows)->Arg(1000)->Unit(benchmark::kMillisecond);

double cpuSeconds(int who = RUSAGE_SELF) {
    rusage usage{};
    getrusage(who, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// One job of a refresh pass: a read, the day's points, a score and an insight, each its own commit.
void refreshJob(const AppDatabase& db, std::int64_t keywordId, const std::string& day, const RankedSearch& read) {
    SearchReadRepository(db).upsert(read, keywordId);
    RankRepository(db).upsert({{kOwnApp, keywordId, kCountry, day, 3}, {AppID{2}, keywordId, kCountry, day, 9}});
    ScoreRepository(db).upsert({keywordId, kCountry, day, 100, PopularitySource::apple, {}, {}, {}, 1, {}, {}, "3"});
    InsightRepository(db).upsert(
        {kOwnApp, keywordId, kCountry, day, 2, RankSource::observed, 1, 2, 100, OpportunityClassification::brand});
}

// A pass of 1,000 jobs × 4 commits while the keyword table of 1,000 keywords is observed.
void BM_ObservationDuringRefreshPass(benchmark::State& state) {
    const auto db = scratchCopy(1000);
    const auto blob = stored::parseJson(sql::Blob{competitorsBlob()});
    const auto competitors = Competitor::listFromJson(blob);
    std::vector<AppID> ids;
    for (const auto& c : competitors) ids.push_back(c.id);
    const TrackingRepository tracking(db);
    int pass = 0;
    for (auto _ : state) {
        const auto day = *DayKey::adding(1 + pass++, today()); // a new day per pass
        const RankedSearch read("x", kCountry, *DayKey::date(day) + std::chrono::hours(6), ids, competitors, 200,
                                SearchSource::itunes);

        std::mutex mutex;
        std::condition_variable delivered;
        std::vector<int> scoredRows; // rows scored by this pass, per delivered list
        std::vector<TrackedKeywordRow> last;
        double observerCpu = 0; // of the observation's own thread
        std::exception_ptr error;
        auto observer = tracking.observeTrackedRows(
            kOwnApp, kCountry,
            [&](std::vector<TrackedKeywordRow> rows) {
                int scored = 0;
                for (const auto& row : rows) scored += row.popularity == 100 && row.opportunity == 100;
                std::lock_guard lock(mutex);
                scoredRows.push_back(scored);
                observerCpu = cpuSeconds(RUSAGE_THREAD);
                last = std::move(rows);
                delivered.notify_all();
            },
            [&](std::exception_ptr e) {
                std::lock_guard lock(mutex);
                error = e;
                delivered.notify_all();
            });
        const auto wallStart = std::chrono::steady_clock::now();
        for (int k = 1; k <= 1000; ++k) refreshJob(db, k, day, read);
        const auto expected = tracking.trackedRows(kOwnApp, kCountry);
        {
            std::unique_lock lock(mutex);
            delivered.wait_for(lock, std::chrono::seconds(60), [&] { return error || last == expected; });
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        observer.cancel();
        if (error || last != expected) state.SkipWithError("the last list does not reflect the last commit");
        if (!std::is_sorted(scoredRows.begin(), scoredRows.end())) state.SkipWithError("lists out of commit order");
        state.counters["reruns"] = static_cast<double>(scoredRows.size());
        state.counters["passSeconds"] = wall;
        state.counters["observerCpuSeconds"] = observerCpu;
        state.counters["observerCoreShare"] = observerCpu / wall;
    }
}
BENCHMARK(BM_ObservationDuringRefreshPass)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
} // namespace kestravo
