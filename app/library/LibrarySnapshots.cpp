#include "app/library/LibrarySnapshots.hpp"

#include <map>

#include "app/library/AppSearchPanel.hpp"
#include "app/library/AppSearchViewModel.hpp"
#include "app/library/CompetitorView.hpp"
#include "app/library/CompetitorViewModel.hpp"
#include "app/library/CopyKeywordsModel.hpp"
#include "app/library/CopyKeywordsSheet.hpp"
#include "app/pickers/SnapshotWorld.hpp"
#include "kit/ui/PalvenorSnapshotRegistry.hpp"

namespace kestravo {

namespace {

using SnapshotWorld::kCompetitor;
using SnapshotWorld::kOwnApp;
using SnapshotWorld::kTemporaryApp;

std::vector<StoreApp> libraryApps(const EngineContainer& engine) {
    std::vector<StoreApp> apps;
    for (const auto id : {kOwnApp, kCompetitor, kTemporaryApp}) {
        if (auto app = engine.apps().app(AppID{id})) apps.push_back(std::move(*app));
    }
    return apps;
}

std::map<std::string, std::vector<std::int64_t>> keywordsOf(const EngineContainer& engine, AppID app) {
    std::map<std::string, std::vector<std::int64_t>> keywords;
    for (const auto& [market, count] : engine.tracking().keywordCounts(app)) {
        for (const auto& keyword : engine.tracking().trackedKeywords(app, market)) {
            keywords[market].push_back(keyword.keywordId);
        }
    }
    return keywords;
}

// The sheet never runs here, so it needs no scheduler or background jobs.
QWidget* copySheet(CopyKeywordsModel::Mode mode) {
    const EngineContainer engine = SnapshotWorld::engine();
    const AppID source{mode == CopyKeywordsModel::Mode::copy ? kOwnApp : kTemporaryApp};
    auto* model = new CopyKeywordsModel({engine, std::make_shared<SystemNow>(), nullptr, nullptr, nullptr},
                                        {libraryApps(engine), {}, {}}, *engine.apps().app(source),
                                        keywordsOf(engine, source), mode, "us");
    if (mode == CopyKeywordsModel::Mode::copy) {
        model->setTargetCountry("gb");
    } else {
        model->setTargetAppId(AppID{kOwnApp});
        model->setDeleteSource(true);
    }
    auto* sheet = new CopyKeywordsSheet(*model);
    model->setParent(sheet);
    sheet->setWindowFlags(Qt::Widget);
    return sheet;
}

QWidget* appSearch() {
    const EngineContainer engine = SnapshotWorld::engine();
    auto* model = new AppSearchViewModel(engine);
    auto* panel = new AppSearchPanel(*model, engine, {}, nullptr);
    model->setParent(panel);
    panel->open({"us", StorePlatform::iphone, {AppID{kOwnApp}}});
    model->setQuery("photo grid");
    model->search();
    SnapshotWorld::settle([model] { return !model->isSearching(); });
    panel->setWindowFlags(Qt::Widget);
    return panel;
}

// The screen's model with the background jobs it runs on; it goes with the screen.
struct CompetitorState : QObject {
    explicit CompetitorState(const EngineContainer& engine) : model(engine, jobs) {}
    BackgroundJobs jobs;
    CompetitorViewModel model;
};

QWidget* competitors() {
    const EngineContainer engine = SnapshotWorld::engine();
    auto* state = new CompetitorState(engine);
    auto* screen = new CompetitorView(state->model);
    state->setParent(screen);
    CompetitorViewModel* model = &state->model;
    screen->setCompetitors({*engine.apps().app(AppID{kCompetitor})});
    screen->setSelection(AppID{kOwnApp}, "us");
    model->analyze(AppID{kCompetitor}, AppID{kOwnApp}, "us");
    SnapshotWorld::settle([model] { return !model->isAnalyzing(); });
    return screen;
}

}

void registerLibrarySnapshots(palvenor::PalvenorSnapshotRegistry& registry) {
    registry.add({QStringLiteral("CopyKeywords"), [] { return copySheet(CopyKeywordsModel::Mode::copy); }, 480, 360});
    registry.add(
        {QStringLiteral("MigrateKeywords"), [] { return copySheet(CopyKeywordsModel::Mode::migrate); }, 480, 340});
    registry.add({QStringLiteral("AppSearch"), appSearch, 820, 620});
    registry.add({QStringLiteral("Competitors"), competitors, 1000, 640});
}

}
