/*
 * Registers named pictures of the library's widgets and builds the data they show. The sidebar and
 * the add-app sheet sit in a LibrarySnapshotHost, which owns a seeded context and library; the
 * other widgets come from functions that set up a model over SnapshotWorld::engine(). Loads,
 * searches and analyses run asynchronously, so the code settles them before it hands the widget
 * over. Helper objects become children of the returned widget, so deleting that widget frees them
 * too.
 */
#include "app/library/LibrarySnapshots.hpp"

#include <QVBoxLayout>

#include <functional>
#include <map>

#include "app/library/AddAppSheet.hpp"
#include "app/library/AppSearchPanel.hpp"
#include "app/library/AppSearchViewModel.hpp"
#include "app/library/CompetitorView.hpp"
#include "app/library/CompetitorViewModel.hpp"
#include "app/library/CopyKeywordsModel.hpp"
#include "app/library/CopyKeywordsSheet.hpp"
#include "app/library/SidebarView.hpp"
#include "app/library/SidebarViewModel.hpp"
#include "app/context/AppContext.hpp"
#include "app/design/SnapshotRendering.hpp"
#include "app/pickers/SnapshotWorld.hpp"
#include "kit/ui/PalvenorSnapshotRegistry.hpp"

namespace kestravo {

namespace {

// A few own apps, competitors, a temporary app and two folders; nothing is ever sent.
EngineContainer seededContainer() {
    // One clock serves both the container and the timestamps of the rows written below.
    auto now = std::make_shared<SystemNow>();
    EngineContainer container = SnapshotWorld::emptyEngine(now);
    struct Seed {
        std::int64_t id;
        const char* name;
        const char* developer;
        StorePlatform platform;
        bool isOwn;
    };
    // Some ids are used again by number: 1001 is the app the host selects and 2003 is the one
    // filed in a folder, so a change here has to be made there too.
    const Seed seeds[] = {
        {1001, "Lumo Photo Editor", "Lumo Labs", StorePlatform::iphone, true},
        {1002, "Lumo Notes", "Lumo Labs", StorePlatform::ipad, true},
        {2001, "Snap Collage", "Snapworks Inc.", StorePlatform::iphone, false},
        {2002, "PixelPro", "Pixel Studio", StorePlatform::mac, false},
        {2003, "Frame Magic", "Magic Apps", StorePlatform::iphone, false},
    };
    for (const auto& seed : seeds) {
        StoreApp app;
        app.id = AppID{seed.id};
        app.name = seed.name;
        app.developerName = seed.developer;
        app.platform = seed.platform;
        container.apps().upsert(app, seed.isOwn, now->now());
    }
    container.apps().createTemporaryApp(StorePlatform::ipad, "us", now->now());
    FolderRepository folders(container.database());
    // Only this folder's id is kept, for the app filed in it below. "Ideas" stays empty, which
    // makes the sidebar show its placeholder row.
    const AppFolder watchlist = folders.create("Watchlist", now->now());
    folders.create("Ideas", now->now());
    container.apps().setFolder(watchlist.id, AppID{2003});
    return container;
}

// Hosts a view over a context and a library of its own; the view goes before them.
class LibrarySnapshotHost : public QWidget {
public:
    explicit LibrarySnapshotHost(const std::function<QWidget*(AppContext&, SidebarViewModel&, QWidget*)>& makeView)
        : context_(SnapshotWorld::context(seededContainer(), nullptr)),
          library_(std::make_unique<SidebarViewModel>(context_->container(), context_->jobs(), context_->nowProvider())) {
        // The library is loaded and an app selected before makeView runs, so the view is built
        // over data that is already there.
        loadLibrary();
        context_->setSelectedAppID(AppID{1001});
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        view_ = makeView(*context_, *library_, this);
        layout->addWidget(view_);
    }
    // The context's jobs may still be at work on the view and the library, which go before it.
    ~LibrarySnapshotHost() override {
        // Stopping the jobs comes first, so that none is still running when the view is deleted.
        context_->jobs().shutdown();
        // Deleted by hand because a child widget would otherwise go in the QWidget base
        // destructor, which runs after library_ and context_ have been destroyed.
        delete view_;
    }

private:
    // The rows are there before the first frame is drawn.
    void loadLibrary() {
        bool loaded = false;
        // The load reports through a callback, so settle gets the flag to wait on; the context is
        // given the app lists only after that.
        library_->load([&loaded] { loaded = true; });
        SnapshotWorld::settle([&loaded] { return loaded; });
        context_->setLibrary(library_->ownApps(), library_->competitorApps());
    }

    // Declared before library_, which is built from it. Members are destroyed in reverse order, so
    // the library also goes before the context whose container and jobs it was given.
    std::unique_ptr<AppContext> context_;
    std::unique_ptr<SidebarViewModel> library_;
    QWidget* view_ = nullptr;
};

using SnapshotWorld::kCompetitor;
using SnapshotWorld::kOwnApp;
using SnapshotWorld::kTemporaryApp;

// Apps come in the order own, competitor, temporary; an id the engine does not know is left out.
std::vector<StoreApp> libraryApps(const EngineContainer& engine) {
    std::vector<StoreApp> apps;
    for (const auto id : {kOwnApp, kCompetitor, kTemporaryApp}) {
        if (auto app = engine.apps().app(AppID{id})) apps.push_back(std::move(*app));
    }
    return apps;
}

// A market gets its entry with its first keyword, so one without tracked keywords is absent from
// the map instead of holding an empty list.
std::map<std::string, std::vector<std::int64_t>> keywordsOf(const EngineContainer& engine, AppID app) {
    std::map<std::string, std::vector<std::int64_t>> keywords;
    for (const auto& [market, count] : engine.tracking().keywordCounts(app)) {
        for (const auto& keyword : engine.tracking().trackedKeywords(app, market)) {
            keywords[market].push_back(keyword.keywordId);
        }
    }
    return keywords;
}

// The sheet runs over a world of its own: a migration deletes the temporary app there, and nothing
// in it has a window whose selection would follow.
QWidget* copySheet(CopyKeywordsModel::Mode mode) {
    const EngineContainer engine = SnapshotWorld::engine();
    auto* runner = new SnapshotWorld::Runner(engine, nullptr);
    CopyKeywordsModel::Library library{
        libraryApps(engine),
        [runner, engine](const StoreApp& app, std::function<void()> done) {
            // The job takes copies of the engine and the id because app is only a reference and
            // the work runs later. Both outcomes call done, so the model hears back even when the
            // removal fails.
            runner->jobs().run(runner, [engine, id = app.id] { engine.apps().removeApp(id); }, done,
                               [done](const std::exception_ptr&) { done(); });
        },
        [](AppID) {}};
    // A copy starts from the own app, a migration from the temporary one. The lookup below is
    // dereferenced, so the snapshot world has to hold both.
    const AppID source{mode == CopyKeywordsModel::Mode::copy ? kOwnApp : kTemporaryApp};
    auto* model = new CopyKeywordsModel(
        {engine, std::make_shared<SystemNow>(), &runner->scheduler(), &runner->jobs(), runner}, std::move(library),
        *engine.apps().app(source), keywordsOf(engine, source), mode, "us");
    // These values are set before the sheet is built; the refresh that ends its constructor brings
    // them into the controls.
    if (mode == CopyKeywordsModel::Mode::copy) {
        model->setTargetCountry("gb");
    } else {
        model->setTargetAppId(AppID{kOwnApp});
        model->setDeleteSource(true);
    }
    auto* sheet = new CopyKeywordsSheet(*model);
    // The sheet keeps a reference to the model, and the model works with the runner's jobs, so
    // both are tied to the sheet's lifetime.
    model->setParent(sheet);
    runner->setParent(sheet);
    // A dialog is a window of its own by default; as Qt::Widget it can be embedded and drawn like
    // an ordinary widget.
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
    // Waits for the search to end, so the picture shows its outcome and not a search under way.
    SnapshotWorld::settle([model] { return !model->isSearching(); });
    panel->setWindowFlags(Qt::Widget);
    return panel;
}

// The screen's model with the background jobs it runs on; it goes with the screen.
struct CompetitorState : QObject {
    explicit CompetitorState(const EngineContainer& engine) : model(engine, jobs) {}
    // Must stay declared before model: members are built in declaration order, and the model's
    // constructor takes these jobs. On destruction the model goes first.
    BackgroundJobs jobs;
    CompetitorViewModel model;
};

QWidget* competitors() {
    const EngineContainer engine = SnapshotWorld::engine();
    auto* state = new CompetitorState(engine);
    auto* screen = new CompetitorView(state->model);
    // As a child, the state is deleted by the base class destructor, after CompetitorView's own
    // destructor has run, so the model is still there while the view winds down.
    state->setParent(screen);
    CompetitorViewModel* model = &state->model;
    screen->setCompetitors({*engine.apps().app(AppID{kCompetitor})});
    // The selection and the analysis below name the same own app and market, so the two have to be
    // changed together.
    screen->setSelection(AppID{kOwnApp}, "us");
    model->analyze(AppID{kCompetitor}, AppID{kOwnApp}, "us");
    SnapshotWorld::settle([model] { return !model->isAnalyzing(); });
    return screen;
}

}

// An entry carries a factory, not a widget, so a widget and its models are built anew whenever the
// factory is called.
void registerLibrarySnapshots(palvenor::PalvenorSnapshotRegistry& registry) {
    registry.add({QStringLiteral("Sidebar"),
                  [] {
                      return new LibrarySnapshotHost(
                          [](AppContext& context, SidebarViewModel& library, QWidget* parent) {
                              return new SidebarView(context, library, nullptr, parent);
                          });
                  },
                  260, 560});
    registry.add({QStringLiteral("AddApp"),
                  [] {
                      return new LibrarySnapshotHost(
                          [](AppContext& context, SidebarViewModel& library, QWidget* parent) {
                              auto* sheet = new AddAppSheet(context, library, parent);
                              // With this flag the sheet takes its place in the host's layout
                              // instead of being a window of its own.
                              sheet->setWindowFlags(Qt::Widget);
                              return sheet;
                          });
                  },
                  480, 400});
    registry.add(
        {QStringLiteral("CopyKeywords"), [] { return copySheet(CopyKeywordsModel::Mode::copy); }, 480, 360});
    registry.add(
        {QStringLiteral("MigrateKeywords"), [] { return copySheet(CopyKeywordsModel::Mode::migrate); }, 480, 340});
    registry.add({QStringLiteral("AppSearch"), appSearch, 820, 620});
    registry.add({QStringLiteral("Competitors"), competitors, 1000, 640});
}

}
