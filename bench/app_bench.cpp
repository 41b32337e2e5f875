// Benchmarks of the application's shell, drawn off screen: a cold start to a shown, responsive main
// window over a library of 10,000 tracked keywords (with how soon the keyword table holds its rows
// and the memory the program then holds), and the longest stall of the GUI thread while a refresh
// pass reads 5,000 keywords whose table is on screen.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <ctime>
#include <fstream>

#include "app/AppEnvironmentHarness.hpp"
#include "app/keywords/KeywordsViewModel.hpp"
#include "app/shell/MainWindow.hpp"
#include "app/shell/SampleData.hpp"
#include "bench/BenchSupport.hpp"
#include "store/AllocatorTuning.hpp"
#include "support/QtTestApplication.hpp"
#include "support/StoreFormats.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using namespace testing;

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

// CPU time of the calling thread, in milliseconds: unlike the wall clock, it leaves out the time the
// thread waited for a core on a busy machine.
double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

const std::filesystem::path& library10k() {
    static const std::filesystem::path file = [] {
        auto path = bench::freshFile("app", "library-10k.sqlite");
        const auto container = EngineContainer::open(path);
        SampleData::seed(container, 10'000, SystemNow().now());
        return path;
    }();
    return file;
}

void BM_ColdStartWith10kKeywords(benchmark::State& state) {
    const auto file = library10k();
    QTemporaryDir settings;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        AppEnvironmentSetup setup;
        setup.defaults = UserDefaults(settings.filePath(QStringLiteral("Kestravo.conf")));
        setup.defaults.set(AppEnvironment::kSelectedAppKey, QString::number(SampleData::kOwnApp.rawValue));
        setup.secrets = std::make_shared<NoSecrets>();
        setup.sessionBus = QDBusConnection(QStringLiteral("no-such-bus"));
        setup.systemBus = QDBusConnection(QStringLiteral("no-such-bus"));
        AppEnvironment env(EngineContainer::open(file), std::move(setup));
        MainWindow window(env, [] {});
        window.show();
        untilResponsive(window);
        state.counters["msToResponsiveWindow"] = double(clock.nsecsElapsed()) / 1e6;
        waitUntil([&] { return env.keywords().rows().size() == 10'000; }, std::chrono::minutes(1));
        state.counters["msToRows"] = double(clock.nsecsElapsed()) / 1e6;
        // What the screens read in the background has settled after a while.
        waitUntil([] { return false; }, std::chrono::milliseconds(1500));
        state.counters["residentMB"] = residentMegabytes();
    }
}
BENCHMARK(BM_ColdStartWith10kKeywords)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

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
        // A timer due every 5 ms; how late it comes is how long the GUI thread was busy.
        // The GUI thread's own work between two ticks tells it apart from waiting for a core.
        QElapsedTimer since;
        double longestStall = 0;
        double longestBusy = 0;
        double cpuAtTick = threadCpuMs();
        const double cpuAtStart = cpuAtTick;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(5);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longestStall = std::max(longestStall, double(since.nsecsElapsed()) / 1e6 - 5.0);
            since.restart();
            const double cpu = threadCpuMs();
            longestBusy = std::max(longestBusy, cpu - cpuAtTick);
            cpuAtTick = cpu;
        });
        QElapsedTimer pass;
        pass.start();
        since.start();
        tick.start();
        env->startBackgroundWork();
        waitUntil([&] { return env->lastRefreshAt().has_value(); }, std::chrono::minutes(10));
        tick.stop();
        if (env->refreshProgress().completed != kKeywords) state.SkipWithError("the pass did not read every keyword");
        state.counters["passSeconds"] = double(pass.nsecsElapsed()) / 1e9;
        state.counters["jobs"] = double(env->refreshProgress().completed);
        state.counters["longestStallMs"] = longestStall;
        state.counters["longestBusyMs"] = longestBusy;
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
