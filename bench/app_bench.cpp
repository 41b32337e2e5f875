// Benchmarks of the application's shell.
//
// BM_WindowOverLibrary starts the program's own run (KestravoRun), in a process of its own as the
// program starts (bench/WindowRun.hpp), over a library file of 1,000 to 20,000 tracked keywords with
// a year of daily history and a loopback App Store answering in the real formats, and meets it as a
// user does: the rows shown, memory 10 s later, a switch to a small app and back, a sort by a
// column, a row selected (and read out by a screen reader when one listens), a word typed into the
// table's search and erased key by key, and memory 10 s later; a key typed as soon as the rows are
// back from another switch; then the live changes of bench/LiveChanges.hpp: 1,000 keywords
// imported through the Import command and its preview sheet, the program's own refresh pass over
// them, and their deletion with the table's Delete command; and memory 10 s later. Every step gives
// the GUI thread's longest gap, its CPU time inside that gap and the load average at the step.
// Times count from the process's start, and are also given against the floor: the sqlite3 shell
// running the keyword table's own statement on the same file in the same run (rowsRatio,
// switchRatio), and that floor plus an empty Qt window's first paint in a process started the same
// way (rowsMinusFloorMinusEmptyMs). msToMain is the program's own binary's (windowMsToMain the
// window process's, which links more). BM_GuiStallDuringRefreshOf5kKeywords times the GUI thread
// while a refresh pass reads 5,000 keywords whose table is on screen.
//
// The window is drawn off screen unless QT_QPA_PLATFORM says otherwise. To meet it as it is on a
// desktop, with the accessibility bridge that a screen reader talks to, run the benchmark on an X
// display with an AT-SPI bus, QT_QPA_PLATFORM=xcb and QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1; the
// label says how the window was drawn.
//
//   cmake --build build -j3 --target app_bench
//   build/bench/app_bench --benchmark_filter=BM_WindowOverLibrary --benchmark_repetitions=2
//
// The libraries are made on first use, once a day (the four sizes take about four minutes and fill
// 7.4 GB), in build/bench/libraries/; a new day's replace the last.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>


#include "app/AppEnvironmentHarness.hpp"
#include "app/shell/MainWindow.hpp"
#include "app/shell/SampleData.hpp"
#include "bench/AppBenchLibrary.hpp"
#include "bench/BenchSupport.hpp"
#include "bench/SqliteShell.hpp"
#include "bench/StallProbe.hpp"
#include "bench/WindowRun.hpp"
#include "store/TrackingRepository.hpp"
#include "support/QtTestApplication.hpp"
#include "support/StoreFormats.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using namespace testing;
using namespace std::chrono_literals;

// The event loop turns: the window has been drawn and a queued call runs.
void untilResponsive(const QWidget& window) {
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    waitUntil([&] { return ran && window.isVisible(); });
}

// The floor: the keyword table's statement in a fresh sqlite3 shell (its cache as cold as a
// starting program's), the median of three, in milliseconds.
double floorMs(const std::filesystem::path& file) {
    return bench::medianOfThree(
        [&] { return bench::Shell(file, SampleData::kOwnApp, "us").run(TrackingRepository::kTrackedRowsQuery) * 1e3; });
}

// ---- The window over a library

void BM_WindowOverLibrary(benchmark::State& state) {
    const auto keywords = int(state.range(0));
    const auto& file = bench::library(keywords);
    for (auto _ : state) {
        const double floor = floorMs(file);
        try {
            const auto figures = bench::runWindowProcess(file, keywords);
            for (const auto& [name, value] : figures.counters) state.counters[name] = value;
            state.counters["floorMs"] = floor;
            state.counters["rowsRatio"] = figures.counters.at("msToRows") / floor;
            state.counters["rowsMinusFloorMinusEmptyMs"] =
                figures.counters.at("msToRows") - floor - figures.counters.at("emptyWindowMs");
            state.counters["switchRatio"] = figures.counters.at("switchMs") / floor;
            state.counters["liveChangesMemoryRatio"] =
                figures.counters.at("residentAfterLiveChangesMB") / figures.counters.at("residentMB");
            state.SetLabel(figures.label);
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
        }
    }
}
BENCHMARK(BM_WindowOverLibrary)
    ->ArgName("keywords")
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10'000)
    ->Arg(20'000)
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
    harness.defaults.writeAtStartUp({{AppEnvironment::kSelectedAppKey, QString::number(SampleData::kOwnApp.rawValue)}});
    const auto env = harness.make();
    MainWindow window(*env, [] {});
    window.show();
    untilResponsive(window);

    for (auto _ : state) {
        const double cpuAtStart = bench::threadCpuMs();
        bench::StallProbe probe;
        QElapsedTimer pass;
        pass.start();
        env->startBackgroundWork();
        waitUntil([&] { return env->lastRefreshAt().has_value(); }, std::chrono::minutes(10));
        probe.stop();
        state.counters["longestStallMs"] = probe.longestStallMs();
        state.counters["longestStallCpuMs"] = probe.stallCpuMs();
        state.counters["longestBusyMs"] = probe.longestBusyMs();
        if (env->refreshProgress().completed != kKeywords) state.SkipWithError("the pass did not read every keyword");
        state.counters["passSeconds"] = double(pass.nsecsElapsed()) / 1e9;
        state.counters["jobs"] = double(env->refreshProgress().completed);
        state.counters["guiCpuMs"] = bench::threadCpuMs() - cpuAtStart;
    }
}
BENCHMARK(BM_GuiStallDuringRefreshOf5kKeywords)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}
}

int main(int argc, char** argv) {
    // A window run is a process of its own: nothing before this line may be added to its start.
    if (const auto code = kestravo::bench::windowProcessMain(argc, argv)) return *code;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    kestravo::testing::QtTestApplication<QApplication> application(argv[0]);
    application.SetUp();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    application.TearDown();
    return 0;
}
