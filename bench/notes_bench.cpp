// A long note of joined emoji on the GUI thread: a keyword file whose one row has a note of 5,000
// family emoji (35,000 code points) shown in the import preview, and the first selection of a
// keyword with that note in the main window, with the GUI thread's longest stall and the most CPU
// time it spent in one. Each is measured beside its floor in the same run: the same with a note of
// 5,000 plain letters.
//
//   cmake --build build -j4 --target notes_bench && build/bench/notes_bench

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include <fstream>
#include <string>

#include "app/AppEnvironmentHarness.hpp"
#include "app/keywords/ImportPreviewModel.hpp"
#include "app/keywords/ImportPreviewSheet.hpp"
#include "app/keywords/KeywordFileReader.hpp"
#include "app/keywords/KeywordTableView.hpp"
#include "app/research/NotesField.hpp"
#include "app/shell/MainWindow.hpp"
#include "bench/BenchSupport.hpp"
#include "bench/StallProbe.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

constexpr AppID kApp{1};

// 5,000 user-perceived characters: a family of four joined by three zero-width joiners each, or a letter.
std::string longNote(bool emoji) {
    const std::string piece = emoji ? "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466" : "n";
    std::string note;
    for (int i = 0; i < 5000; ++i) note += piece;
    return note;
}

// The event loop has drawn what was pending and turned for a few of the stall probe's ticks.
void settle() {
    QElapsedTimer turning;
    turning.start();
    testing::waitUntil([&] { return turning.elapsed() >= 4 * bench::StallProbe::kTickMs; });
}

struct Figures {
    double guiMs = 0;
    double longestStallMs = 0;
    // The most CPU time between two of the probe's ticks: the stall less waiting for a core.
    double longestBusyMs = 0;
};

// The sheet made, shown and drawn for a file of one keyword with the note: the GUI thread's part,
// after the file was read (which the program does in the background).
Figures preview(const std::string& note) {
    const auto file = bench::freshFile("notes", "note.csv");
    std::ofstream(file, std::ios::binary) << "Keyword,Notes\nphoto editor,\"" << note << "\"\n";
    testing::AppEnvironmentHarness harness;
    KeywordFile read = KeywordFileReader::read(file);
    const double start = bench::threadCpuMs();
    bench::StallProbe probe;
    {
        ImportPreviewModel model({harness.container(), nullptr, nullptr, nullptr, {}}, read.fileName,
                                 std::move(read.keywords), kApp, "us", StorePlatform::iphone);
        ImportPreviewSheet sheet(model);
        sheet.show();
        benchmark::DoNotOptimize(sheet.grab());
        settle();
    }
    probe.stop();
    return {bench::threadCpuMs() - start, probe.longestStallMs(), probe.longestBusyMs()};
}

// The main window over 30 tracked keywords, the first with the note; the keyword is selected in the
// table as a click would, until the inspector shows its notes.
Figures firstSelection(const std::string& note) {
    testing::AppEnvironmentHarness harness;
    StoreApp app;
    app.id = kApp;
    app.name = "Lumo";
    const auto container = harness.container();
    container.apps().upsert(app, true, harness.net.clock->now());
    std::vector<std::string> terms{"photo editor"};
    for (int i = 1; i < 30; ++i) terms.push_back("photo filter " + std::to_string(i));
    const auto ids = container.tracking().track(kApp, terms, "us", harness.net.clock->now());
    container.tracking().setNotes(kApp, ids.front(), "us", note);
    const auto env = harness.make();
    env->setSelectedAppID(kApp);
    MainWindow window(*env, [] {});
    window.resize(MainWindow::kFirstSize);
    window.show();
    auto* table = window.findChild<KeywordTableView*>(QStringLiteral("keywordTable"));
    testing::waitUntil([&] { return table && table->model()->rowCount() == 30; });
    settle();

    int row = 0;
    while (table->model()->index(row, 0).data().toString() != QStringLiteral("photo editor")) ++row;
    const double start = bench::threadCpuMs();
    bench::StallProbe probe;
    table->selectRow(row);
    testing::waitUntil([&] {
        const auto* notes = window.findChild<NotesField*>(QStringLiteral("inspectorNotes"));
        return notes && notes->isVisible() && !notes->toPlainText().isEmpty();
    });
    settle();
    probe.stop();
    return {bench::threadCpuMs() - start, probe.longestStallMs(), probe.longestBusyMs()};
}

void measure(benchmark::State& state, Figures (*step)(const std::string&)) {
    const std::string plain = longNote(false), emoji = longNote(true);
    Figures floor, figures;
    for (auto _ : state) {
        floor = step(plain);
        figures = step(emoji);
        state.SetIterationTime(figures.guiMs / 1e3);
    }
    state.counters["gui_ms"] = figures.guiMs;
    state.counters["longest_stall_ms"] = figures.longestStallMs;
    state.counters["floor_gui_ms"] = floor.guiMs;
    state.counters["longest_busy_ms"] = figures.longestBusyMs;
    state.counters["floor_stall_ms"] = floor.longestStallMs;
    state.counters["floor_busy_ms"] = floor.longestBusyMs;
    state.counters["ratio"] = figures.guiMs / floor.guiMs;
}

void BM_ImportPreviewOfAnEmojiNote(benchmark::State& state) { measure(state, preview); }
BENCHMARK(BM_ImportPreviewOfAnEmojiNote)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_FirstSelectionOfAnEmojiNote(benchmark::State& state) { measure(state, firstSelection); }
BENCHMARK(BM_FirstSelectionOfAnEmojiNote)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}
}
