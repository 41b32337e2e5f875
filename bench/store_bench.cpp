// Benchmarks of the database layer over synthetic databases: N keywords tracked by an own app
// and two competitors in one market, a year of daily rank points, scores and insights, and 30
// days of search reads with 25-competitor blobs. Databases are made once per size and kept in
// the temporary folder between runs.
//
// The keyword table's reads are timed side by side with the sqlite3 shell (its default settings)
// running the same statement on the same file, in turn, so that both see the same machine load;
// the live table is measured during a pass of refresh jobs.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "bench/SqliteShell.hpp"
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
    // One file per size: the copies of other sizes stay open.
    const auto copy = benchFolder() / ("scratch-" + std::to_string(keywords) + ".sqlite");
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
            const sql::Arguments arguments{kOwnApp.rawValue, kCountry};
            auto statement = c.statement(TrackingRepository::kTrackedRowsQuery);
            statement.bind(arguments);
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
BENCHMARK(BM_TrackedRowsSql_TunedReaders)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_TrackedRowsSql_SQLiteDefaults)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(3);

// trackedRows, with the statement alone timed beside it on the same readers so that both see
// the same machine load: decode time = whole minus statement.
void BM_TrackedRows(benchmark::State& state) {
    const auto keywords = static_cast<int>(state.range(0));
    const auto& db = database(keywords);
    const TrackingRepository tracking(db);
    const auto statementOnly = [&] {
        db.read([](Connection& c) {
            const sql::Arguments arguments{kOwnApp.rawValue, kCountry};
            auto statement = c.statement(TrackingRepository::kTrackedRowsQuery);
            statement.bind(arguments);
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

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(share * static_cast<double>(values.size())))];
}

// ---- Side by side with the sqlite3 shell, on the same file, with the shell's default settings

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs ours and the shell's in turn, each giving its seconds; the iteration time is ours, the
// counters the medians of both and of their ratio pair by pair.
template <typename Ours, typename Theirs> void timeInTurns(benchmark::State& state, Ours ours, Theirs shell) {
    std::vector<double> oursSeconds, shellSeconds, ratios;
    for (auto _ : state) {
        oursSeconds.push_back(ours());
        state.SetIterationTime(oursSeconds.back());
        shellSeconds.push_back(shell());
        ratios.push_back(oursSeconds.back() / shellSeconds.back());
    }
    state.counters["oursMs"] = median(oursSeconds) * 1e3;
    state.counters["shellMs"] = median(shellSeconds) * 1e3;
    state.counters["ratio"] = median(ratios);
}

// trackedRows in turn with the bare statement in the shell.
void BM_TrackedRowsBesideShell(benchmark::State& state) {
    const auto keywords = static_cast<int>(state.range(0));
    const TrackingRepository tracking(database(keywords));
    bench::Shell shell(databaseFile(keywords), kOwnApp, kCountry);
    const auto ours = [&] {
        const auto start = std::chrono::steady_clock::now();
        if (tracking.trackedRows(kOwnApp, kCountry).size() != static_cast<std::size_t>(keywords))
            state.SkipWithError("wrong row count");
        return secondsSince(start);
    };
    ours(); // both warm their caches
    shell.run(TrackingRepository::kTrackedRowsQuery);
    timeInTurns(state, ours, [&] { return shell.run(TrackingRepository::kTrackedRowsQuery); });
}
BENCHMARK(BM_TrackedRowsBesideShell)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(15);

// Runs a program to its end with its output thrown away; its wall-clock seconds.
double runProcess(const std::vector<std::string>& arguments, const std::optional<fs::path>& input = std::nullopt) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        if (input) dup2(open(input->c_str(), O_RDONLY), STDIN_FILENO);
        dup2(open("/dev/null", O_WRONLY), STDOUT_FILENO);
        std::vector<char*> argv;
        for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(arguments[0] + " failed");
    return secondsSince(start);
}

// The first fetch in a fresh process (open the file, read the rows once) in turn with a fresh
// sqlite3 shell process running the statement on the same file.
void BM_FirstFetchBesideShell(benchmark::State& state) {
    const auto keywords = static_cast<int>(state.range(0));
    database(keywords);
    const auto file = databaseFile(keywords);
    const auto script = benchFolder() / "first-fetch.sql";
    std::ofstream(script) << bench::shellPreamble(kOwnApp, kCountry) << TrackingRepository::kTrackedRowsQuery << ";\n";
    const std::vector<std::string> ours{KESTRAVO_STORE_FIRST_FETCH, file.string(), std::to_string(kOwnApp.rawValue),
                                        kCountry};
    const std::vector<std::string> shell{"sqlite3", "-batch", file.string()};
    runProcess(ours); // both warm the system's file cache
    runProcess(shell, script);
    timeInTurns(
        state, [&] { return runProcess(ours); }, [&] { return runProcess(shell, script); });
}
BENCHMARK(BM_FirstFetchBesideShell)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

// ---- The live keyword table during a refresh pass

// One job of a refresh pass on keyword k: a read, the day's points, a score and an insight, each
// its own commit as the engine makes them. `mark` goes into the score and the insight, so that a
// row shows which pass's job it reflects.
void refreshJob(const AppDatabase& db, std::int64_t keywordId, const std::string& day, const RankedSearch& read,
                std::int64_t mark) {
    SearchReadRepository(db).upsert(read, keywordId);
    RankRepository(db).upsert({{kOwnApp, keywordId, kCountry, day, 3}, {AppID{2}, keywordId, kCountry, day, 9}});
    ScoreRepository(db).upsert({keywordId, kCountry, day, 100, PopularitySource::apple, {}, {}, {}, mark, {}, {}, "3"});
    InsightRepository(db).upsert(
        {kOwnApp, keywordId, kCountry, day, 2, RankSource::observed, 1, 2, mark, OpportunityClassification::brand});
}

// The first time each job's row showed in what the observation delivered, and the CPU time of
// the observation's thread (which also runs the callback) when it last delivered.
struct Deliveries {
    using Clock = std::chrono::steady_clock;

    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::int64_t, Clock::time_point> shown;
    std::size_t count = 0;
    double threadCpu = 0;
    std::exception_ptr error;

    void saw(const std::vector<TrackedKeywordRow>& rows, std::int64_t mark) {
        const auto now = Clock::now();
        std::lock_guard lock(mutex);
        for (const auto& row : rows) {
            if (row.difficulty == mark && row.opportunity == mark) shown.emplace(row.keywordId, now);
        }
        ++count;
        threadCpu = cpuSeconds(RUSAGE_THREAD);
        changed.notify_all();
    }
    void failed(std::exception_ptr e) {
        std::lock_guard lock(mutex);
        error = e;
        changed.notify_all();
    }
    template <typename Predicate> bool waitFor(Predicate done) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::minutes(5), [&] { return error || done(); });
    }
};

// The scratch database of `keywords` keywords, copied once and written by every pass.
const AppDatabase& scratch(int keywords) {
    static std::map<int, AppDatabase> open;
    if (const auto found = open.find(keywords); found != open.end()) return found->second;
    return open.emplace(keywords, scratchCopy(keywords)).first->second;
}

// A pass of jobs over the first `jobs` keywords, one every `spacing` (back to back when zero),
// while the own app's keyword table is observed as changes (form 0) or as whole lists (form 1).
// Latency: from a job's last commit to the first delivery that shows it. Observer share: the
// observation thread's CPU time from its first delivery to its last over that wall time; as
// the writer's pace varies with the machine, also that CPU time per job.
void BM_ObservationDuringPass(benchmark::State& state) {
    const auto keywords = static_cast<int>(state.range(0));
    const auto spacing = std::chrono::milliseconds(state.range(1));
    const bool wholeLists = state.range(2) == 1;
    // Spaced passes last about a minute (at least 20 jobs); back-to-back ones are 1,000 jobs.
    const int jobs =
        spacing.count() ? static_cast<int>(std::clamp<std::int64_t>(60'000 / spacing.count(), 20, 100)) : 1000;
    const auto& db = scratch(keywords);
    const auto competitors = Competitor::listFromJson(stored::parseJson(sql::Blob{competitorsBlob()}));
    std::vector<AppID> ids;
    for (const auto& c : competitors) ids.push_back(c.id);
    const TrackingRepository tracking(db);
    static int pass = 0;
    for (auto _ : state) {
        const auto mark = 1'000'000 + ++pass;
        const auto day = *DayKey::adding(pass, today()); // a new day per pass
        const RankedSearch read("x", kCountry, *DayKey::date(day) + std::chrono::hours(6), ids, competitors, 200,
                                SearchSource::itunes);
        Deliveries deliveries;
        const auto onError = [&](std::exception_ptr e) { deliveries.failed(e); };
        const auto observer =
            wholeLists
                ? tracking.observeTrackedRows(
                      kOwnApp, kCountry,
                      [&](const std::vector<TrackedKeywordRow>& rows) { deliveries.saw(rows, mark); },
                      onError)
                : tracking.observeTrackedRowChanges(
                      kOwnApp, kCountry, [&](TrackedRowsChange change) { deliveries.saw(change.rows, mark); }, onError);
        deliveries.waitFor([&] { return deliveries.count > 0; });
        const double cpuAtStart = deliveries.threadCpu;
        const auto wallStart = Deliveries::Clock::now();
        std::vector<Deliveries::Clock::time_point> committed;
        for (int k = 1; k <= jobs; ++k) {
            if (spacing.count()) std::this_thread::sleep_until(wallStart + spacing * k);
            refreshJob(db, k, day, read, mark);
            committed.push_back(Deliveries::Clock::now());
        }
        const bool complete = deliveries.waitFor([&] { return deliveries.shown.size() == std::size_t(jobs); });
        std::lock_guard lock(deliveries.mutex);
        if (deliveries.error || !complete) {
            state.SkipWithError("the observation did not show every job");
            break;
        }
        std::vector<double> latencies;
        for (int k = 1; k <= jobs; ++k) {
            const auto latency = deliveries.shown[k] - committed[k - 1];
            latencies.push_back(std::max(0.0, std::chrono::duration<double, std::milli>(latency).count()));
        }
        const double wall = std::chrono::duration<double>(deliveries.shown.rbegin()->second - wallStart).count();
        state.counters["deliveries"] = static_cast<double>(deliveries.count);
        state.counters["jobsPerSecond"] = jobs / wall;
        state.counters["latencyP50Ms"] = percentile(latencies, 0.5);
        state.counters["latencyP95Ms"] = percentile(latencies, 0.95);
        state.counters["observerCoreShare"] = (deliveries.threadCpu - cpuAtStart) / wall;
        // The same cost whatever pace the writer keeps.
        state.counters["observerMsPerJob"] = (deliveries.threadCpu - cpuAtStart) * 1e3 / jobs;
    }
}
BENCHMARK(BM_ObservationDuringPass)
    ->ArgNames({"keywords", "spacingMs", "wholeLists"})
    ->Args({1000, 0, 0})
    ->Args({5000, 0, 0})
    ->Args({5000, 0, 1})
    ->Args({5000, 100, 0})
    ->Args({5000, 100, 1})
    ->Args({10000, 0, 0})
    ->Args({10000, 0, 1})
    ->Args({5000, 3000, 1})
    ->Args({10000, 3000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace
} // namespace kestravo
