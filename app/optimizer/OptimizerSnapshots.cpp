/*
 * Registers a snapshot of the optimizer screen over data made in memory. The factory seeds a
 * container with one app and twelve scored keywords, builds the model and the view under one host
 * widget, selects the app and waits for its candidates before it generates a draft. The host is
 * returned as the finished scene and, as their parent, keeps the model and view alive.
 */
#include "app/optimizer/OptimizerSnapshots.hpp"

#include "app/design/SnapshotRendering.hpp"
#include "app/optimizer/OptimizerView.hpp"
#include "app/optimizer/OptimizerViewModel.hpp"
#include "kit/ui/PalvenorSnapshotRegistry.hpp"
#include "models/DayKey.hpp"
#include "store/ScoreRepository.hpp"

namespace kestravo {

namespace {

constexpr const char* kMarket = "us";

// An app that tracks scored keywords in the United States; nothing is ever sent.
EngineContainer seededContainer(StoreApp& app) {
    auto now = std::make_shared<SystemNow>();
    EngineContainer container = EngineContainer::inMemory(now);
    app.id = AppID{1};
    app.name = "Lumo - Photo Editor";
    app.platform = StorePlatform::iphone;
    app.subtitle = "Filters and collage maker";
    container.apps().upsert(app, true, now->now());
    container.apps().saveMetaSnap(app, kMarket, DayKey::from(now->now()));
    // Each entry holds the term, its popularity and its difficulty, in the order the loop unpacks
    // them.
    const std::tuple<const char*, int, int> keywords[] = {
        {"photo editor", 78, 82},   {"collage maker", 61, 55},   {"photo filters", 57, 48}, {"selfie camera", 66, 71},
        {"picture frames", 44, 36}, {"retouch", 39, 41},         {"beauty camera", 52, 63}, {"photo effects", 48, 45},
        {"vintage filter", 31, 22}, {"blur background", 42, 38}, {"photo grid", 35, 30},    {"film look", 24, 18}};
    const ScoreRepository scores(container.database());
    for (const auto& [term, popularity, difficulty] : keywords) {
        // One term is tracked per call, so the first id returned is the one this score belongs to.
        const auto ids = container.tracking().track(app.id, {term}, kMarket, now->now());
        KeywordScore score;
        score.keywordId = ids.front();
        score.country = kMarket;
        score.day = DayKey::from(now->now());
        score.popularity = popularity;
        score.difficulty = difficulty;
        scores.upsert(score);
    }
    return container;
}

}

void registerOptimizerSnapshots(palvenor::PalvenorSnapshotRegistry& registry) {
    registry.add({QStringLiteral("Optimizer"),
                  [] {
                      StoreApp app;
                      auto* host = snapshotHost();
                      auto* model = new OptimizerViewModel(seededContainer(app), snapshotJobs(host),
                                                           std::make_shared<SystemNow>(), host);
                      host->layout()->addWidget(new OptimizerView(*model, host));
                      model->setSelection(app, kMarket);
                      // Leaving a keyword out and generating both work on the loaded candidates,
                      // so they wait until more than one candidate and a brand are there.
                      settleUntil([model] { return model->candidates().size() > 1 && !model->brand().empty(); });
                      model->setIncluded("film look", false);
                      model->generate();
                      return host;
                  },
                  1100, 760});
}

}
