// Benchmarks of the application's shell, drawn off screen.
//
// BM_WindowOverLibrary starts the real main window over a library file of 1,000, 5,000 or 10,000
// tracked keywords and meets it as a user does: the first paint, all rows shown in the keyword
// table, memory 10 s later, a switch to a small app and back, a sort by a column and a few keys in
// the table's search field, with the GUI thread's longest stall in each. Times are also given as
// ratios to the floor: the sqlite3 shell running the keyword table's own statement on the same
// file in the same run. BM_GuiStallDuringRefreshOf5kKeywords times the GUI thread while a refresh
// pass reads 5,000 keywords whose table is on screen.
//
// Run one size per process, so that memory an earlier size freed does not count for the next:
//
//   cmake --build build -j3 --target app_bench
//   for n in 1000 5000 10000; do build/bench/app_bench --benchmark_filter="BM_WindowOverLibrary/keywords:$n/"; done
//
// The libraries are made on first use (10,000 keywords take about a minute; the three sizes fill
// 3.3 GB) in $TMPDIR/kestravo-app-bench-<uid>/, one file per size and day, and kept for the next
// runs; delete the folder to free the space.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <map>

#include "app/AppEnvironmentHarness.hpp"
#include "app/keywords/KeywordSort.hpp"
#include "app/shell/MainWindow.hpp"
#include "app/shell/SampleData.hpp"
#include "bench/SqliteShell.hpp"
#include "models/DayKey.hpp"
#include "store/AllocatorTuning.hpp"
#include "store/SearchReadRepository.hpp"
#include "store/TrackingRepository.hpp"
#include "support/QtTestApplication.hpp"
#include "support/StoreFormats.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

namespace fs = std::filesystem;
using namespace testing;
using namespace std::chrono_literals;

class NoSecrets final : public SecretStore {
public:
    std::optional<std::string> get(std::string_view) const override { return std::nullopt; }
    void set(std::string_view, std::string_view) override {}
    void remove(std::string_view) override {}
};

// Resident memory of the process, in megabytes.
double residentMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

// The event loop turns: the window has been drawn and a queued call runs.
void untilResponsive(const QWidget& window) {
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    waitUntil([&] { return ran && window.isVisible(); });
}

// The event loop runs for this long.
void idle(std::chrono::milliseconds time) { waitUntil([] { return false; }, time); }

// CPU time of the calling thread, in milliseconds: unlike the wall clock, it leaves out the time the
// thread waited for a core on a busy machine.
double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double elapsedMs(const QElapsedTimer& clock) { return double(clock.nsecsElapsed()) / 1e6; }

// A timer due every 5 ms on the GUI thread from its making to report(): how late it comes is how
// long the thread was held, and the thread's own CPU time between two ticks tells its own work
// from waiting for a core.
struct StallProbe {
    static constexpr double kTickMs = 5;

    QTimer tick;
    QElapsedTimer since;
    double cpuAtTick = threadCpuMs();
    double longestStallMs = 0;
    double longestBusyMs = 0;

    StallProbe() {
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(int(kTickMs));
        QObject::connect(&tick, &QTimer::timeout, [this] {
            longestStallMs = std::max(longestStallMs, elapsedMs(since) - kTickMs);
            since.restart();
            const double cpu = threadCpuMs();
            longestBusyMs = std::max(longestBusyMs, cpu - cpuAtTick);
            cpuAtTick = cpu;
        });
        since.start();
        tick.start();
    }

    // "<phase>StallMs" and "<phase>BusyMs".
    void report(benchmark::State& state, const std::string& phase) {
        tick.stop();
        state.counters[phase + "StallMs"] = longestStallMs;
        state.counters[phase + "BusyMs"] = longestBusyMs;
    }
};

// The paint events of the whole application: whether anything has been painted, and the keyword
// table's paints with the number of rows its model held at the last one.
class PaintLog : public QObject {
public:
    PaintLog() { qApp->installEventFilter(this); }
    ~PaintLog() override { qApp->removeEventFilter(this); }

    bool anyPainted() const { return anyPainted_; }
    int tablePaints() const { return tablePaints_; }
    int tableRowsPainted() const { return tableRowsPainted_; }
    void forgetTableRows() { tableRowsPainted_ = -1; }

    // Runs the event loop until the table has been painted with `rows` rows since forgetTableRows.
    bool waitForTableRows(int rows) {
        return waitUntil([&] { return tableRowsPainted_ == rows; }, 5min);
    }
    // Runs the event loop until the table has been painted once more.
    void waitForTablePaint() {
        const int before = tablePaints_;
        waitUntil([&] { return tablePaints_ > before; }, 5s);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        anyPainted_ = true;
        const auto* table = qobject_cast<const QTableView*>(watched->parent());
        if (table && table->viewport() == watched && table->objectName() == QLatin1String("keywordTable")) {
            ++tablePaints_;
            tableRowsPainted_ = table->model()->rowCount();
        }
        return false;
    }

private:
    bool anyPainted_ = false;
    int tablePaints_ = 0;
    int tableRowsPainted_ = -1;
};

// ---- The libraries

// A second own app with a handful of keywords, to switch to and back.
constexpr AppID kSmallApp{1009};
constexpr int kSmallAppKeywords = 20;
constexpr int kHistoryDays = 365;
constexpr int kReadDays = 7;
constexpr int kCompetitorPool = 100;
constexpr int kCompetitorLists = 50;

fs::path libraryFolder() {
    const auto folder = fs::temp_directory_path() / ("kestravo-app-bench-" + std::to_string(getuid()));
    fs::create_directories(folder);
    return folder;
}

IconDiskCache iconCache() { return IconDiskCache(libraryFolder() / "icons"); }

// Every outside service on a closed loopback port: the window never reaches the network.
SourceEndpoints offline() {
    const std::string closed = "http://127.0.0.1:9";
    return {closed, closed, closed, closed, closed};
}

// Icons on the same closed port, read from the disk cache as on a warm start.
std::string iconUrl(int app) {
    return "http://127.0.0.1:9/image/thumb/Purple126/v4/ab/cd/" + std::to_string(app) +
           "/AppIcon-0-0-1x_U007emarketing-0-7-0-85-220.png/100x100bb.jpg";
}

void cacheIcons() {
    QImage image(100, 100, QImage::Format_RGB32);
    const auto cache = iconCache();
    for (int app = 0; app < kCompetitorPool; ++app) {
        image.fill(QColor::fromHsv(app * 360 / kCompetitorPool, 160, 220));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        cache.write(iconUrl(app), std::string_view(png.constData(), std::size_t(png.size())));
    }
}

// The list's 25 competitors, a window on the pool that starts at `first`, and 200 ranked ids.
RankedSearch templateRead(int first, Date fetchedAt) {
    std::vector<Competitor> competitors;
    std::vector<AppID> ids;
    for (int i = 0; i < int(RankedSearch::maxCompetitors); ++i) {
        const int app = (first + i) % kCompetitorPool;
        competitors.push_back({AppID{500'000'000 + app}, "Some Great App Name " + std::to_string(app),
                               "Developer Studio Ltd " + std::to_string(app), 300'000'000 + app, iconUrl(app),
                               12'345 + app, 4.5678, Date(std::chrono::seconds(1'500'000'000 + app)), 6000 + app % 20,
                               "The best subtitle for app " + std::to_string(app)});
        ids.push_back(competitors.back().id);
    }
    while (ids.size() < RankedSearch::maxRankedIds) ids.push_back(AppID{700'000'000 + std::int64_t(ids.size())});
    return RankedSearch("x", "us", fetchedAt, ids, competitors, 200, SearchSource::appStoreSSR);
}

// The year of history, copied across the tracked keywords in the database itself: the sample data
// gives the rows of today (a score) and the last week (positions); `day` lists the year's days and
// `template` the competitor lists of the reads.
constexpr const char* kHistory = R"sql(
INSERT OR IGNORE INTO rankPoint (appId, keywordId, country, day, position)
SELECT t.appId, t.keywordId, t.country, d.day,
       CASE WHEN t.keywordId % 7 = 3 OR (t.keywordId + d.back) % 23 = 0 THEN NULL
            ELSE 1 + (t.keywordId * 13 + d.back * 3 + (d.back / 30) * 17) % 180 END
FROM tracked t CROSS JOIN day d ORDER BY t.appId, t.keywordId, t.country, d.day;
INSERT OR IGNORE INTO keywordScore
SELECT s.keywordId, s.country, d.day, 5 + (s.keywordId * 37 + d.back / 7) % 90, s.popSource, s.popInternal,
       s.popApple, s.popCap, 10 + (s.keywordId * 53 + d.back / 5) % 85, s.difficultySubScores, s.flags,
       s.formulaVersion
FROM keywordScore s CROSS JOIN day d WHERE d.back > 0 ORDER BY s.keywordId, s.country, d.day;
INSERT OR IGNORE INTO appKeywordInsight
SELECT t.appId, t.keywordId, t.country, d.day, 1 + (t.keywordId * 13) % 180, 'modeled', 1.5, 9.5,
       (t.keywordId * 7 + d.back / 7) % 101,
       CASE t.keywordId % 4 WHEN 0 THEN 'sweetSpot' WHEN 1 THEN 'goodTarget' WHEN 2 THEN 'supporting' ELSE 'skip' END
FROM tracked t CROSS JOIN day d ORDER BY t.appId, t.keywordId, t.country, d.day;
)sql";
constexpr const char* kReads = R"sql(
INSERT OR IGNORE INTO searchRead (keywordId, country, day, fetchedAt, source, resultCount, rankedIds, competitors)
SELECT k.keywordId, k.country, d.day, d.day || substr(r.fetchedAt, 11), r.source, r.resultCount, r.rankedIds,
       r.competitors
FROM (SELECT DISTINCT keywordId, country FROM tracked) k CROSS JOIN day d
JOIN template r ON r.n = k.keywordId % (SELECT count(*) FROM template)
WHERE d.back < ?
)sql";

// The sample library of `keywords` keywords and the small app, with a year of daily history: the
// own apps' positions (a slow drift, a weekly wiggle, one keyword in seven and one day in 23 out
// of the top 200), scores and insights every day, and a search read with 25 competitors (one of
// 50 lists over 100 apps) on each of the last 7 days. Every row of today is there and every score
// is of the current formula, so that a start has nothing to fetch or rescore.
void makeLibrary(const fs::path& file, int keywords) {
    const Date now = SystemNow().now();
    const std::string today = DayKey::from(now);
    const auto container = EngineContainer::open(file, offline());
    const auto& db = container.database();
    SampleData::seed(container, keywords, now);
    StoreApp small;
    small.id = kSmallApp;
    small.name = "Tiny Timer";
    small.developerName = "Northwind Labs";
    small.platform = StorePlatform::iphone;
    container.apps().upsert(small, true, now);
    const auto smallTerms = db.read([](sql::Connection& c) {
        std::vector<std::string> terms;
        c.forEachRow("SELECT term FROM keyword ORDER BY id LIMIT ?", {kSmallAppKeywords},
                     [&](const sql::Row& row) { terms.push_back(row.get<std::string>("term")); });
        return terms;
    });
    container.tracking().track(kSmallApp, smallTerms, "us", now);
    const auto fetchedAt = *DayKey::date(today) + 6h;
    for (int list = 0; list < kCompetitorLists; ++list) {
        SearchReadRepository(db).upsert(templateRead(list * kCompetitorPool / kCompetitorLists, fetchedAt), list + 1);
    }
    db.write([&](sql::Connection& c) {
        c.execute("UPDATE keywordScore SET formulaVersion = ?", {container.scoring().formulaVersion()});
        c.executeScript("CREATE TEMP TABLE day (day TEXT PRIMARY KEY, back INTEGER NOT NULL);"
                        "CREATE TEMP TABLE template AS SELECT row_number() OVER (ORDER BY keywordId) - 1 AS n, "
                        "fetchedAt, source, resultCount, rankedIds, competitors FROM searchRead");
        for (int back = 0; back < kHistoryDays; ++back) {
            c.execute("INSERT INTO day VALUES (?, ?)", {*DayKey::adding(-back, today), back});
        }
        c.executeScript(kHistory);
        c.execute(kReads, {kReadDays});
        c.executeScript("DROP TABLE temp.day; DROP TABLE temp.template");
    });
    db.writer().writeWithoutTransaction([](sql::Connection& c) { c.executeScript("PRAGMA wal_checkpoint(TRUNCATE)"); });
}

// The library of `keywords` keywords for today, made on first use and never changed afterwards.
const fs::path& library(int keywords) {
    static std::map<int, fs::path> made;
    if (const auto found = made.find(keywords); found != made.end()) return found->second;
    const auto file =
        libraryFolder() / ("library-" + std::to_string(keywords) + "-" + DayKey::from(SystemNow().now()) + ".sqlite");
    if (!fs::exists(file)) {
        // Made under another name, so that an interrupted run leaves no half-made library.
        const auto making = fs::path(file.string() + ".making");
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(making.string() + suffix);
        makeLibrary(making, keywords);
        fs::rename(making, file);
        cacheIcons();
    }
    return made.emplace(keywords, file).first->second;
}

// The floor: the keyword table's statement in a fresh sqlite3 shell (its cache as cold as a
// starting program's), the median of three, in milliseconds.
double floorMs(const fs::path& file) {
    std::vector<double> times;
    for (int run = 0; run < 3; ++run) {
        times.push_back(bench::Shell(file, SampleData::kOwnApp, "us").run(TrackingRepository::kTrackedRowsQuery) * 1e3);
    }
    std::sort(times.begin(), times.end());
    return times[1];
}

AppEnvironmentSetup windowSetup(const QTemporaryDir& settings) {
    AppEnvironmentSetup setup;
    setup.defaults = UserDefaults(settings.filePath(QStringLiteral("Kestravo.conf")));
    setup.defaults.set(AppEnvironment::kSelectedAppKey, QString::number(SampleData::kOwnApp.rawValue));
    setup.secrets = std::make_shared<NoSecrets>();
    setup.endpoints = offline();
    setup.sessionBus = QDBusConnection(QStringLiteral("no-such-bus"));
    setup.systemBus = QDBusConnection(QStringLiteral("no-such-bus"));
    setup.iconCache = iconCache();
    return setup;
}

// ---- The window over a library

void BM_WindowOverLibrary(benchmark::State& state) {
    const auto keywords = int(state.range(0));
    const auto& file = library(keywords);
    QTemporaryDir settings;
    PaintLog paints;
    for (auto _ : state) {
        const double floor = floorMs(file);
        state.counters["floorMs"] = floor;

        // Started as the program starts: the window shown, the background work once the loop runs.
        QElapsedTimer clock;
        clock.start();
        AppEnvironment env(EngineContainer::open(file, offline()), windowSetup(settings));
        MainWindow window(env, [] {});
        window.show();
        QTimer::singleShot(0, &window, [&env] { env.startBackgroundWork(); });
        waitUntil([&] { return paints.anyPainted(); });
        state.counters["msToFirstPaint"] = elapsedMs(clock);
        StallProbe startup;
        if (!paints.waitForTableRows(keywords)) state.SkipWithError("the rows were not shown");
        const double toRows = elapsedMs(clock);
        state.counters["msToRows"] = toRows;
        state.counters["rowsRatio"] = toRows / floor;
        idle(4s);
        startup.report(state, "startup");
        idle(6s);
        state.counters["residentMB"] = residentMegabytes();

        StallProbe switching;
        QElapsedTimer away;
        away.start();
        paints.forgetTableRows();
        env.setSelectedAppID(kSmallApp);
        paints.waitForTableRows(kSmallAppKeywords);
        paints.forgetTableRows();
        env.setSelectedAppID(SampleData::kOwnApp);
        if (!paints.waitForTableRows(keywords)) state.SkipWithError("the rows did not come back");
        state.counters["switchMs"] = elapsedMs(away);
        state.counters["switchRatio"] = elapsedMs(away) / floor;
        idle(200ms);
        switching.report(state, "switch");

        auto* table = window.findChild<QTableView*>(QStringLiteral("keywordTable"));
        StallProbe sorting;
        // Not the order the table opens in (popularity, highest first), which would sort nothing.
        table->sortByColumn(int(KeywordColumn::keyword), Qt::AscendingOrder);
        paints.waitForTablePaint();
        idle(200ms);
        sorting.report(state, "sort");

        auto* search = window.findChild<QLineEdit*>(QStringLiteral("keywordSearch"));
        search->setFocus();
        StallProbe typing;
        for (const char key : std::string("pho")) {
            const double cpu = threadCpuMs();
            QTest::keyClick(search, key);
            paints.waitForTablePaint();
            if (key == 'p') state.counters["keystrokeGuiMs"] = threadCpuMs() - cpu;
            idle(150ms);
        }
        typing.report(state, "typing");
        idle(10s);
        state.counters["residentAfterSwitchMB"] = residentMegabytes();
        env.stopBackgroundWork();
    }
}
BENCHMARK(BM_WindowOverLibrary)
    ->ArgName("keywords")
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// ---- The GUI thread during a refresh pass

const std::string& searchAnswer() {
    static const std::string body = [] {
        std::vector<Json> apps;
        for (std::int64_t id = 1; id <= 60; ++id) {
            apps.push_back(formats::itunesApp(id == 5 ? SampleData::kOwnApp.rawValue : id + 5000,
                                              "Photo App " + std::to_string(id)));
        }
        return formats::itunesAnswer(apps);
    }();
    return body;
}

void BM_GuiStallDuringRefreshOf5kKeywords(benchmark::State& state) {
    constexpr std::int64_t kKeywords = 5000;
    AppEnvironmentHarness harness;
    harness.net.store.answer("/search", FakeAnswer::ok(searchAnswer(), "application/json; charset=utf-8"));
    harness.net.store.answer("/WebObjects/MZSearchHints.woa/wa/hints",
                             FakeAnswer::ok(formats::hintsPlist({{"photo", "3"}}), "application/xml; charset=utf-8"));
    SampleData::seed(harness.container(), kKeywords, harness.net.clock->now());
    harness.defaults.set(AppEnvironment::kSelectedAppKey, QString::number(SampleData::kOwnApp.rawValue));
    const auto env = harness.make();
    MainWindow window(*env, [] {});
    window.show();
    untilResponsive(window);

    for (auto _ : state) {
        const double cpuAtStart = threadCpuMs();
        StallProbe probe;
        QElapsedTimer pass;
        pass.start();
        env->startBackgroundWork();
        waitUntil([&] { return env->lastRefreshAt().has_value(); }, std::chrono::minutes(10));
        probe.report(state, "longest");
        if (env->refreshProgress().completed != kKeywords) state.SkipWithError("the pass did not read every keyword");
        state.counters["passSeconds"] = double(pass.nsecsElapsed()) / 1e9;
        state.counters["jobs"] = double(env->refreshProgress().completed);
        state.counters["guiCpuMs"] = threadCpuMs() - cpuAtStart;
    }
}
BENCHMARK(BM_GuiStallDuringRefreshOf5kKeywords)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}
}

int main(int argc, char** argv) {
    // As the program does on start-up.
    kestravo::tuneAllocatorForLargeReads();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    kestravo::testing::QtTestApplication<QApplication> application(argv[0]);
    application.SetUp();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    application.TearDown();
    return 0;
}
