// Benchmarks of the keyword files and the App Store search panel, drawn off screen: a 1,000-row
// file read, resolved and shown in the import preview; importing it into three stores; files at
// the size limit built to cost the most, from the file to the sheet and through the import, with
// their time and peak memory; exporting 10,000 tracked keywords of all stores; and one keystroke
// in the search panel over 100 results.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <chrono>
#include <fstream>
#include <random>

#include "app/keywords/ImportPreviewModel.hpp"
#include "app/keywords/ImportPreviewSheet.hpp"
#include "app/keywords/KeywordExport.hpp"
#include "app/keywords/KeywordFileReader.hpp"
#include "app/library/AppSearchPanel.hpp"
#include "app/library/AppSearchViewModel.hpp"
#include "app/platform/AtomicFile.hpp"
#include "bench/BenchSupport.hpp"
#include "bench/ImportLimitText.hpp"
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
    const auto rows = KeywordFileReader::read(thousandRows()).keywords->keywords;
    for (auto _ : state) {
        state.PauseTiming();
        const auto engine = engineOver(bench::freshFile("keywords", "import.sqlite"));
        state.ResumeTiming();
        const auto result = engine.trackingService().importKeywords(rows, kApp, "us", std::nullopt, true, 1000);
        if (result.added != 1000) state.SkipWithError("not every row was imported");
    }
}
BENCHMARK(BM_ImportAThousandRows)->Unit(benchmark::kMillisecond);

std::filesystem::path fileHolding(const std::string& name, const std::string& bytes) {
    const auto path = bench::freshFile("keywords", name + ".csv");
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The whole road of a file at the size limit: read and parsed (in the background in the program),
// shown in the preview sheet (on the GUI thread) and imported. Time is the whole road; `gui_ms`
// is the part on the GUI thread, `peak_MB` the most memory held above the start.
void hostileBytes(benchmark::State& state, const std::filesystem::path& file) {
    double toSheet = 0, onGui = 0, toImport = 0, peak = 0;
    std::size_t keywords = 0, skipped = 0, shortened = 0, tagsLeftOut = 0;
    for (auto _ : state) {
        const auto database = bench::freshFile("keywords", "hostile.sqlite");
        const auto engine = engineOver(database);
        const bench::PeakResident resident;
        const auto start = std::chrono::steady_clock::now();
        {
            KeywordFile read = KeywordFileReader::read(file);
            keywords = read.keywords->count;
            skipped = read.keywords->tooLong;
            shortened = read.keywords->shortened;
            tagsLeftOut = read.keywords->tagsLeftOut;
            const auto shown = std::chrono::steady_clock::now();
            ImportPreviewModel model({engine, nullptr, nullptr, nullptr, {}}, read.fileName, std::move(read.keywords),
                                     kApp, "us", StorePlatform::iphone);
            ImportPreviewSheet sheet(model);
            sheet.show();
            QCoreApplication::processEvents();
            benchmark::DoNotOptimize(sheet.grab());
            onGui = millisecondsSince(shown);
            toSheet = millisecondsSince(start);
            const auto importing = std::chrono::steady_clock::now();
            engine.trackingService().importKeywords(model.items(), kApp, "us", model.targetCountry(), true,
                                                    ImportPreviewModel::kImportLimit);
            toImport = millisecondsSince(importing);
        }
        state.SetIterationTime(millisecondsSince(start) / 1000.0);
        peak = std::max(peak, resident.megabytes());
    }
    state.counters["sheet_ms"] = toSheet;
    state.counters["gui_ms"] = onGui;
    state.counters["import_ms"] = toImport;
    state.counters["peak_MB"] = peak;
    state.counters["keywords"] = static_cast<double>(keywords);
    state.counters["skipped"] = static_cast<double>(skipped);
    state.counters["shortened"] = static_cast<double>(shortened);
    state.counters["tags_left_out"] = static_cast<double>(tagsLeftOut);
}

// A file at the import limit (bench::importLimitText).
void hostileFile(benchmark::State& state, std::string_view header, std::string_view piece) {
    hostileBytes(state, fileHolding("hostile-" + std::to_string(std::hash<std::string_view>{}(piece)),
                                    bench::importLimitText(header, piece)));
}

// Bytes that are no text at all, read as Latin-1: every one a character, every 128th a line end.
void randomBytes(benchmark::State& state) {
    std::mt19937 random(7);
    std::string bytes(static_cast<std::size_t>(KeywordCSV::maxImportBytes), '\0');
    for (auto& byte : bytes) byte = static_cast<char>(random());
    hostileBytes(state, fileHolding("hostile-random", bytes));
}
BENCHMARK(randomBytes)->Name("hostileFile/random_bytes")->UseManualTime()->Unit(benchmark::kMillisecond);

// The tags cell of `count` tags of `characters` characters, each named after the row where the
// row's number stands in for '#' (bench::importLimitText).
std::string tagsCell(std::size_t count, std::size_t characters, bool perRow) {
    std::string cell;
    for (std::size_t i = 0; i < count; ++i) {
        std::string tag = (perRow ? "r#t" : "t") + std::to_string(i);
        tag.resize(std::max(characters, tag.size()), 'x');
        cell += (i == 0 ? "" : ";") + tag;
    }
    return cell;
}

// One keyword with a million distinct tags.
BENCHMARK_CAPTURE(hostileFile, distinct_tags, "Keyword,Tags\nphoto,", "t#;")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// One keyword with five million tags of one letter.
BENCHMARK_CAPTURE(hostileFile, one_letter_tags, "Keyword,Tags\nphoto,", "a;")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// A million rows, each naming a store of its own.
BENCHMARK_CAPTURE(hostileFile, distinct_stores, "Keyword,Store\n", "photo,s#\n")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// A million distinct keywords, one per line.
BENCHMARK_CAPTURE(hostileFile, distinct_keywords, "", "w#\n")->UseManualTime()->Unit(benchmark::kMillisecond);
// A million distinct Japanese keywords, and a million that normalising changes.
BENCHMARK_CAPTURE(hostileFile, distinct_japanese, "", "\u5199\u771f#\n")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(hostileFile, distinct_capitals, "", "\"Word #!\"\n")->UseManualTime()->Unit(benchmark::kMillisecond);
// Every row with notes and tags as long as they may be.
BENCHMARK_CAPTURE(hostileFile, longest_cells, "Keyword,Tags,Notes\n",
                  "photo #," + tagsCell(KeywordCSV::maxTags, KeywordCSV::maxTagsCharacters / KeywordCSV::maxTags, false) +
                      "," + std::string(KeywordCSV::maxNotesCharacters, 'n') + "\n")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// Every row with as many tags as it may have, all of them on every keyword imported.
BENCHMARK_CAPTURE(hostileFile, most_tags, "Keyword,Tags\n",
                  "photo #," + tagsCell(KeywordCSV::maxTags, 1, false) + "\n")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// Every row with as many tags of its own as it may have: new tags past the first thousand.
BENCHMARK_CAPTURE(hostileFile, new_tags, "Keyword,Tags\n", "photo #," + tagsCell(KeywordCSV::maxTags, 1, true) + "\n")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// Every row with notes and tags twice as long as they may be, shortened.
BENCHMARK_CAPTURE(hostileFile, past_the_bounds, "Keyword,Tags,Notes\n",
                  "photo #," + tagsCell(2 * KeywordCSV::maxTags, 1, false) + "," +
                      std::string(2 * KeywordCSV::maxNotesCharacters, 'n') + "\n")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// A million keywords written decomposed, which normalising composes: Hangul as jamo, and Latin
// letters with their accents apart.
BENCHMARK_CAPTURE(hostileFile, decomposed_hangul, "", "\u1112\u1161\u11ab\u1100\u1173\u11af #\n")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(hostileFile, decomposed_latin, "", "Cafe\u0301 cre\u0300me bru\u0302le\u0301e #\n")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// A list that is not UTF-8, read as Latin-1.
BENCHMARK_CAPTURE(hostileFile, latin1, "", "caf\xe9 cr\xe8me #\n")->UseManualTime()->Unit(benchmark::kMillisecond);
// One keyword whose notes fill the file.
BENCHMARK_CAPTURE(hostileFile, long_notes, "Keyword,Notes\nphoto,", "n")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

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
