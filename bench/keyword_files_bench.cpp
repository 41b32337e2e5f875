// Benchmarks of the keyword files and the App Store search panel, drawn off screen: a 1,000-row
// file read, resolved and shown in the import preview; importing it into three stores; exporting
// 10,000 tracked keywords of all stores; and one keystroke in the search panel over 100 results.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <fstream>

#include "app/keywords/ImportPreviewModel.hpp"
#include "app/keywords/ImportPreviewSheet.hpp"
#include "app/keywords/KeywordExport.hpp"
#include "app/keywords/KeywordFileReader.hpp"
#include "app/library/AppSearchPanel.hpp"
#include "app/library/AppSearchViewModel.hpp"
#include "app/platform/AtomicFile.hpp"
#include "bench/BenchSupport.hpp"
#include "sources/CurlTransport.hpp"
#include "store/AppRepository.hpp"
#include "support/StoreFormats.hpp"
#include "support/StoreHarness.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

constexpr AppID kApp{1};
const char* const kStores[] = {"us", "gb", "de"};

EngineContainer engineOver(const std::filesystem::path& file) {
    auto clock = std::make_shared<testing::FakeClock>();
    auto sleeper = std::make_shared<testing::FakeSleeper>(clock.get());
    auto limiter = bench::noSpacing(clock, sleeper);
    EngineContainer engine(AppDatabase::onDisk(file), limiter,
                           HTTPClient(std::make_shared<CurlTransport>(), limiter, sleeper, RetryPolicy{}, HttpHeaders{},
                                      clock, [] { return 0; }),
                           clock);
    StoreApp app;
    app.id = kApp;
    app.name = "Lumo";
    app.platform = StorePlatform::iphone;
    engine.apps().upsert(app, true, clock->now());
    return engine;
}

// A keyword file of 1,000 rows over three stores, with notes and tags.
const std::filesystem::path& thousandRows() {
    static const std::filesystem::path file = [] {
        auto path = bench::freshFile("keywords", "thousand.csv");
        std::ofstream out(path, std::ios::binary);
        out << "Keyword,Store,Tags,Notes\r\n";
        for (int i = 0; i < 1000; ++i) {
            out << "keyword " << i << "," << kStores[i % 3] << ",Core; Batch " << i % 7 << ",note " << i << "\r\n";
        }
        return path;
    }();
    return file;
}

void BM_ImportPreviewOfAThousandRows(benchmark::State& state) {
    const auto engine = engineOver(bench::freshFile("keywords", "preview.sqlite"));
    for (auto _ : state) {
        KeywordFile file = KeywordFileReader::read(thousandRows());
        ImportPreviewModel model({engine, nullptr, nullptr, nullptr, {}}, file.fileName, std::move(file.keywords), kApp,
                                 "us", StorePlatform::iphone);
        ImportPreviewSheet sheet(model);
        sheet.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(sheet.grab());
    }
}
BENCHMARK(BM_ImportPreviewOfAThousandRows)->Unit(benchmark::kMillisecond);

void BM_ImportAThousandRows(benchmark::State& state) {
    const auto rows = KeywordFileReader::read(thousandRows()).keywords.keywords;
    for (auto _ : state) {
        state.PauseTiming();
        const auto engine = engineOver(bench::freshFile("keywords", "import.sqlite"));
        state.ResumeTiming();
        const auto result = engine.trackingService().importKeywords(rows, kApp, "us", std::nullopt, true, 1000);
        if (result.added != 1000) state.SkipWithError("not every row was imported");
    }
}
BENCHMARK(BM_ImportAThousandRows)->Unit(benchmark::kMillisecond);

void BM_ExportTenThousandKeywordsOfAllStores(benchmark::State& state) {
    const auto engine = engineOver(bench::freshFile("keywords", "export.sqlite"));
    for (const char* store : kStores) {
        std::vector<std::string> terms;
        for (int i = 0; i < 3334; ++i) terms.push_back(std::string(store) + " keyword " + std::to_string(i));
        engine.tracking().track(kApp, terms, store, Date{});
    }
    const auto target = bench::freshFile("keywords", "export.csv");
    for (auto _ : state) {
        const auto groups = KeywordExport::allStoresGroups(engine.tracking(), kApp);
        replaceFileContents(target, KeywordExport::fileText(groups));
    }
}
BENCHMARK(BM_ExportTenThousandKeywordsOfAllStores)->Unit(benchmark::kMillisecond);

// What one typed character costs the GUI thread with 100 results on screen.
void BM_SearchPanelKeystroke(benchmark::State& state) {
    testing::StoreHarness net;
    std::vector<Json> apps;
    for (std::int64_t id = 1; id <= 100; ++id)
        apps.push_back(testing::formats::itunesApp(id, "Photo App " + std::to_string(id)));
    net.store.answer("/search", testing::FakeAnswer::ok(testing::formats::itunesAnswer(apps)));
    const EngineContainer engine(AppDatabase::inMemory(), net.limiter, net.client, net.clock, net.endpoints());
    AppSearchViewModel model(engine);
    AppSearchPanel panel(model, engine, {}, nullptr);
    panel.show();
    model.setQuery("photo");
    model.search();
    testing::waitUntil([&] { return !model.isSearching(); });
    auto* field = panel.findChild<QLineEdit*>(QStringLiteral("appSearchQuery"));
    bool grow = true;
    for (auto _ : state) {
        if (grow) {
            QTest::keyClick(field, Qt::Key_S);
        } else {
            QTest::keyClick(field, Qt::Key_Backspace);
        }
        grow = !grow;
        QCoreApplication::processEvents();
    }
    state.counters["results"] = static_cast<double>(model.results().size());
}
BENCHMARK(BM_SearchPanelKeystroke)->Unit(benchmark::kMicrosecond);

}
}

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
