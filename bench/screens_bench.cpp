// The screens' hot paths, on the GUI thread, drawn off screen:
// - a keystroke in the optimizer's title field with 2,000 tracked keywords: the draft, its
//   analysis and the redraw of the whole screen;
// - collecting ratings from every storefront over the fake store in virtual time: the time the
//   requests' spacing takes (virtual) against the time the collection costs (real).

#include <benchmark/benchmark.h>

#include <ctime>

#include <QLineEdit>
#include <QTest>

#include "app/optimizer/OptimizerView.hpp"
#include "app/optimizer/OptimizerViewModel.hpp"
#include "app/ratings/RatingsViewModel.hpp"
#include "sources/CurlTransport.hpp"
#include "store/ScoreRepository.hpp"
#include "support/StoreFormats.hpp"
#include "support/StoreHarness.hpp"
#include "support/WaitUntil.hpp"

using namespace kestravo;

namespace {

constexpr std::size_t kKeywords = 2'000;

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// 2,000 two- and three-word keywords of a photo app, scored.
EngineContainer optimizerContainer(StoreApp& app) {
    auto now = std::make_shared<SystemNow>();
    EngineContainer container(std::make_shared<CurlTransport>(), AppDatabase::inMemory(), now,
                              std::make_shared<TaskSleeper>());
    app.id = AppID{1};
    app.name = "Lumo - Photo Editor";
    container.apps().upsert(app, true, now->now());
    const std::vector<std::string> words{"photo",  "editor", "filter",  "collage", "maker",  "camera",
                                         "selfie", "frame",  "picture", "retouch", "beauty", "effects",
                                         "app",    "free",   "best",    "video"};
    std::vector<std::string> terms;
    for (std::size_t i = 0; terms.size() < kKeywords; ++i) {
        std::string term = words[i % words.size()];
        for (std::size_t w = 1; w <= i % 3; ++w) term += " " + words[(i * 7 + w * 3) % words.size()];
        terms.push_back(term + " " + std::to_string(i));
    }
    const auto ids = container.tracking().track(app.id, terms, "us", now->now());
    const ScoreRepository scores(container.database());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        KeywordScore score;
        score.keywordId = ids[i];
        score.country = "us";
        score.day = "2025-03-01";
        score.popularity = std::int64_t(i % 100) + 1;
        score.difficulty = std::int64_t(i * 13 % 100);
        scores.upsert(score);
    }
    return container;
}

// Types into the title: one character, the next time takes it back, so the title keeps its
// length. The events that follow each keystroke run on the GUI thread, drawing what changed.
void typeIntoTheTitle(benchmark::State& state, const QString& title) {
    StoreApp app;
    BackgroundJobs jobs;
    OptimizerViewModel model(optimizerContainer(app), jobs);
    OptimizerView view(model);
    view.resize(1280, 900);
    view.show();
    model.setSelection(app, "us");
    testing::waitUntil([&] { return model.candidates().size() == kKeywords && !model.brand().empty(); });
    model.generate();
    auto* field = view.findChild<QLineEdit*>(QStringLiteral("optimizerTitle"));
    field->clear();
    QTest::keyClicks(field, title);
    QCoreApplication::processEvents();
    bool typed = false;
    double guiSeconds = 0;
    for (auto _ : state) {
        const double before = threadSeconds();
        QTest::keyClick(field, typed ? Qt::Key_Backspace : Qt::Key_S);
        typed = !typed;
        QCoreApplication::processEvents();
        guiSeconds += threadSeconds() - before;
    }
    state.counters["candidates"] = double(model.candidates().size());
    // The GUI thread's own time, apart from other threads and from waiting for a busy machine.
    state.counters["gui_thread_ms"] = benchmark::Counter(guiSeconds * 1e3, benchmark::Counter::kAvgIterations);
}

// A keystroke within the limit: counts, coverage and the marks that change are drawn again.
void BM_OptimizerKeystroke(benchmark::State& state) { typeIntoTheTitle(state, QStringLiteral("Lumo: Camera Photo")); }

// A keystroke across the title's limit: the suggestions card comes and goes, and everything
// below it is laid out and drawn again.
void BM_OptimizerKeystrokeAtTheLimit(benchmark::State& state) {
    typeIntoTheTitle(state, QStringLiteral("Lumo: Camera Photo Editor 1234"));
}

void BM_RatingsCollection(benchmark::State& state) {
    double spacingSeconds = 0;
    std::size_t requests = 0;
    for (auto _ : state) {
        testing::StoreHarness h;
        h.store.respond("/lookup", [](const testing::ReceivedRequest&) {
            return testing::FakeAnswer::ok(testing::formats::itunesAnswer({testing::formats::itunesApp(7, "Seven")}));
        });
        EngineContainer container(AppDatabase::inMemory(), h.limiter, h.client, h.clock, h.endpoints());
        BackgroundJobs jobs;
        RatingsViewModel model(container, jobs, h.clock);
        const Date start = h.clock->now();
        model.sweep(AppID{7});
        testing::waitUntil([&] { return !model.isSweeping(); }, std::chrono::minutes(5));
        spacingSeconds = std::chrono::duration<double>(h.clock->now() - start).count();
        requests = h.store.received().size();
    }
    state.counters["storefronts"] = double(RatingsViewModel::allStorefronts().size());
    state.counters["requests"] = double(requests);
    state.counters["virtual_s"] = spacingSeconds;
    state.counters["spacing_floor_s"] = double(requests - 1) * 3.0;
}

}

BENCHMARK(BM_OptimizerKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OptimizerKeystrokeAtTheLimit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RatingsCollection)->Unit(benchmark::kMillisecond)->Iterations(3);
