/*
 * Fills in-code sample data into engine containers and builds the keyword sheets on top of them
 * for the snapshot registry. keywordSnapshotEngine writes the app, its keywords, their reads,
 * ranks, scores and tags; KeywordWorld wraps that engine in a context and the two view models; the
 * builder functions then put a sheet over those models. Loading goes on behind the widgets, so the
 * builders that use KeywordWorld wait for rows or finds before they return. The returned widget
 * has no parent and carries the models it needs as children.
 */
#include "app/keywords/KeywordSnapshots.hpp"

#include <QVBoxLayout>

#include "app/design/DesignKit.hpp"
#include "app/design/SymbolView.hpp"
#include "app/keywords/AddKeywordsModel.hpp"
#include "app/keywords/AddKeywordsSheet.hpp"
#include "app/keywords/ImportPreviewModel.hpp"
#include "app/keywords/ImportPreviewSheet.hpp"
#include "app/keywords/KeywordFileReadingSheet.hpp"
#include "app/keywords/KeywordScreenModel.hpp"
#include "app/keywords/KeywordSuggestionsSheet.hpp"
#include "app/keywords/KeywordsViewModel.hpp"
#include "app/pickers/SnapshotWorld.hpp"
#include "app/keywords/DiscoveryViewModel.hpp"
#include "app/context/AppContext.hpp"
#include "kit/ui/KitLabel.hpp"
#include "kit/ui/PalvenorSnapshotRegistry.hpp"
#include "models/DayKey.hpp"
#include "store/AppleTopTermRepository.hpp"
#include "store/InsightRepository.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

constexpr AppID kApp = kKeywordSnapshotApp;

// One row of sample data. position is today's rank and yesterday the rank one day before, both
// empty when the app is not ranked. An empty popularity means the keyword gets neither a score nor
// an insight, so difficulty, source, opportunity and classification of such a row go unused.
struct SeedKeyword {
    const char* term;
    std::optional<std::int64_t> position;
    std::optional<std::int64_t> yesterday;
    std::optional<std::int64_t> popularity;
    std::int64_t difficulty;
    PopularitySource source;
    std::int64_t opportunity;
    OpportunityClassification classification;
    std::vector<std::string> tags;
};

}

// Everything is dated from the one clock made here, so the sample days move with that clock. Order
// matters: the app is stored first, then track() hands out the keyword ids that the reads, ranks,
// scores, insights and tags below refer to.
EngineContainer keywordSnapshotEngine() {
    auto now = std::make_shared<SystemNow>();
    EngineContainer container = SnapshotWorld::emptyEngine(now);
    StoreApp app;
    app.id = kApp;
    app.name = "Lumo Photo Editor";
    app.developerName = "Lumo Labs";
    app.platform = StorePlatform::iphone;
    app.primaryGenreId = 6008;
    container.apps().upsert(app, true, now->now());
    // The rows are picked to cover the table's cases: a rise (6 to 4), a fall (11 to 12), no move
    // (2 and 2), an app that is not ranked (background remover) and a keyword without a score
    // (photo grid).
    const std::vector<SeedKeyword> seeds = {
        {"photo editor", 4, 6, 72, 58, PopularitySource::apple, 81, OpportunityClassification::sweetSpot, {"core"}},
        {"collage maker", 12, 11, 55, 44, PopularitySource::estimated, 64, OpportunityClassification::goodTarget, {}},
        {"vintage filter",
         2,
         2,
         31,
         22,
         PopularitySource::estimated,
         58,
         OpportunityClassification::supporting,
         {"style"}},
        {"retouch", 38, 45, 47, 71, PopularitySource::estimated, 33, OpportunityClassification::skip, {}},
        {"lumo", 1, 1, 12, 8, PopularitySource::estimated, 20, OpportunityClassification::brand, {"brand"}},
        {"background remover",
         std::nullopt,
         std::nullopt,
         64,
         83,
         PopularitySource::apple,
         12,
         OpportunityClassification::skip,
         {}},
        {"photo grid", 27, 19, std::nullopt, 0, PopularitySource::estimated, 0, OpportunityClassification::skip, {}},
    };
    std::vector<std::string> terms;
    for (const auto& seed : seeds) terms.push_back(seed.term);
    // The loop below takes ids[i] as the id of seeds[i], so terms must be passed in seed order and
    // without duplicates.
    const auto ids = container.tracking().track(kApp, terms, "us", now->now());
    const InsightRepository insights(container.database());
    std::vector<Competitor> rivals;
    // Rivals 11 to 13 are the other apps in each ranking. Their ids must differ from that of the
    // snapshot app, which is 1.
    for (const auto& [id, name] :
         {std::pair<std::int64_t, const char*>{11, "Snap Collage"}, {12, "Pixel Studio"}, {13, "Frame It"}}) {
        Competitor rival;
        rival.id = AppID{id};
        rival.name = name;
        rival.developerName = "Rival Studio";
        rivals.push_back(rival);
    }
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        const auto& seed = seeds[i];
        // Yesterday is written before today, so the reads and ranks go in by date and the day's
        // change can be told from the two ranks.
        for (const int daysAgo : {1, 0}) {
            const Date at = now->now() - std::chrono::hours(24 * daysAgo);
            const auto place = daysAgo == 1 ? seed.yesterday : seed.position;
            std::vector<AppID> ranked = {AppID{11}, AppID{12}, AppID{13}};
            // Only three rivals are listed, so the insertion index is capped at 3, the end of the
            // list; a larger one would run past it. Place 2 gives index 1, between the first two
            // rivals; place 12 gives index 3, fourth in the list. The true place, 12, is the one
            // stored in ranks.
            if (place) ranked.insert(ranked.begin() + std::min<std::int64_t>(*place - 1, 3), kApp);
            container.reads().upsert(
                RankedSearch(seed.term, "us", at, ranked, rivals, 120 + 40 * i, SearchSource::itunes), ids[i]);
            // An empty place is stored too, which records that the day was read and the app was
            // not found.
            container.ranks().upsert({{kApp, ids[i], "us", DayKey::from(at), place}});
        }
        // Without a popularity there is nothing to score: the row keeps its reads and ranks, and
        // its score cells show the pending state.
        if (seed.popularity) {
            KeywordScore score;
            score.keywordId = ids[i];
            score.country = "us";
            score.day = DayKey::from(now->now());
            score.popularity = seed.popularity;
            score.popSource = seed.source;
            score.difficulty = seed.difficulty;
            container.scores().upsert(score);
            // An insight needs a number for the position, so a keyword where the app is not ranked
            // gets 201, one past the top 200 the summary speaks of.
            insights.upsert({kApp, ids[i], "us", DayKey::from(now->now()), seed.position.value_or(201),
                             RankSource::observed, 0, 0, seed.opportunity, seed.classification});
        }
        for (const auto& tag : seed.tags) container.tags().add(tag, {ids[i]}, kApp, "us", now->now());
    }
    // The top terms are listed by falling popularity, since the rank is simply counted up from 1
    // in list order. They are dated a week back.
    std::vector<AppleTopTerm> topTerms;
    const std::pair<const char*, std::int64_t> apple[] = {{"photo editor", 72}, {"photo collage", 66}, {"camera", 61},
                                                          {"selfie", 48},       {"video editor", 44},  {"filters", 37},
                                                          {"retro camera", 21}, {"meme maker", 14}};
    const Date week = now->now() - std::chrono::hours(24 * 7);
    std::int64_t rank = 0;
    for (const auto& [term, popularity] : apple) {
        topTerms.push_back({"us", week, AppleAdsGenre::photoVideo, term, ++rank, popularity, popularity, 3});
    }
    AppleTopTermRepository(container.database()).replaceWeek("us", week, topTerms, now->now());
    return container;
}

namespace {

// The keyword screen's models over the seeded engine, with the app selected; the refresh loop
// never starts.
class KeywordWorld : public QObject {
public:
    // The order of the members matters here: the scheduler is built from the context, and the
    // keyword model keeps to both. The app must be in the library before it is selected, and
    // observe() comes last, once the context knows the app.
    explicit KeywordWorld(QObject* parent)
        : QObject(parent),
          context_(*SnapshotWorld::context(keywordSnapshotEngine(), this)),
          scheduler_(context_.container().database(), context_.container().keywordReadService(), context_.nowProvider(),
                     std::make_shared<TaskSleeper>()),
          keywords_(context_.container(), scheduler_, context_.jobs()),
          discovery_(context_.container()) {
        // The seeded library holds the own app alone.
        context_.setLibrary(context_.container().apps().allApps(), {});
        context_.setSelectedAppID(kApp);
        keywords_.observe(kApp, "us");
    }
    // The context's jobs may still be at work on the models below, which go before the context.
    ~KeywordWorld() override { context_.jobs().shutdown(); }

    AppContext& context() { return context_; }
    KeywordsViewModel& keywords() { return keywords_; }
    DiscoveryViewModel& discovery() { return discovery_; }

private:
    // Created with this object as parent, so it is held by reference and not deleted here. The
    // members below it are destroyed first, in reverse order of declaration.
    AppContext& context_;
    RefreshScheduler scheduler_;
    KeywordsViewModel keywords_;
    DiscoveryViewModel discovery_;
};

// Untracked terms whose latest read lists the app, scored: what discovery has found.
void seedSuggestions(const EngineContainer& container, Date at) {
    Competitor app;
    app.id = kApp;
    app.name = "Lumo Photo Editor";
    // Term, the app's position, popularity and difficulty.
    const std::tuple<const char*, std::int64_t, std::int64_t, std::int64_t> found[] = {{"photo collage", 8, 66, 61},
                                                                                       {"photo frames", 14, 48, 39},
                                                                                       {"selfie editor", 22, 35, 52},
                                                                                       {"retro camera", 3, 21, 18},
                                                                                       {"meme maker", 40, 4, 12}};
    for (const auto& [term, position, popularity, difficulty] : found) {
        std::vector<AppID> ranked;
        // Made-up apps fill the places ahead of the app, so that its index gives the position
        // wanted. For position 3 the list is 101, 102 and then the app. The ids start above 100 to
        // stay clear of the rivals and the app itself.
        for (std::int64_t place = 1; place < position; ++place) ranked.push_back(AppID{100 + place});
        ranked.push_back(kApp);
        // The keyword is created but not tracked, which is what keeps it a suggestion and out of
        // the table.
        const auto id = container.keywords().findOrCreate(term, at);
        container.reads().upsert(RankedSearch(term, "us", at, ranked, {app}, 900, SearchSource::itunes), id);
        KeywordScore score;
        score.keywordId = id;
        score.country = "us";
        score.day = DayKey::from(at);
        score.popularity = popularity;
        score.popSource = PopularitySource::estimated;
        score.difficulty = difficulty;
        container.scores().upsert(score);
    }
}

// The sheet over stored finds; it scans nothing, so no request leaves the machine.
QWidget* keywordSuggestions() {
    auto* host = new QWidget();
    auto* world = new KeywordWorld(host);
    // The finds must be stored before load(), which reads them from the same engine.
    seedSuggestions(world->context().container(), world->context().now());
    DiscoveryViewModel& discovery = world->discovery();
    discovery.load(kApp, "us");
    // The finds arrive after load() has returned; a sheet taken earlier would be empty.
    SnapshotWorld::settle([&] { return !discovery.found().empty(); });
    discovery.picker().setStatus(KeywordScreenModel::kSuggestionsStatus);
    auto* screen = new KeywordScreenModel(world->context(), world->keywords(), discovery, host);
    auto* sheet = makeKeywordSuggestionsSheet(*screen, host);
    // A dialog stays a window of its own even when it has a parent. Plain widget flags make it a
    // child that the host's layout can hold; the other builders clear the flags in the same way.
    sheet->setWindowFlags(Qt::Widget);
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(sheet);
    return host;
}

// Five keywords over three stores, with the preview opened for the US one. The rows vary in what
// they fill in: two tags with a note, one tag, a note alone, or neither.
constexpr const char* kFile =
    "Keyword,Store,Tags,Notes\n"
    "photo editor,us,Core; Brand,Our main term\n"
    "collage maker,us,Core,\n"
    "photo grid,gb,,Rising in the UK\n"
    "picture frames,us,,\n"
    "layout app,de,Ideas,\n";

// The sheet imports into a world of its own, with no keyword table to hand the tags to.
QWidget* importPreview() {
    const EngineContainer engine = SnapshotWorld::engine();
    // The runner gives the model its scheduler and jobs. It starts without a parent because the
    // sheet that will own it is built from the model, which needs the runner first.
    auto* runner = new SnapshotWorld::Runner(engine, nullptr);
    auto* model = new ImportPreviewModel({engine, &runner->scheduler(), &runner->jobs(), runner, {}}, "keywords.csv",
                                         std::make_shared<const KeywordCSV::Parsed>(KeywordCSV::parse(kFile)),
                                         AppID{SnapshotWorld::kOwnApp}, "us", StorePlatform::iphone);
    auto* sheet = new ImportPreviewSheet(*model);
    // The sheet owns both from here, so deleting it frees them. The model is added before the
    // runner, and Qt deletes children in list order, so the model goes before the scheduler and
    // jobs it points to.
    model->setParent(sheet);
    runner->setParent(sheet);
    sheet->setWindowFlags(Qt::Widget);
    return sheet;
}

}

// The registry keeps the builders and not widgets, so nothing is seeded or loaded until a snapshot
// is asked for. Each call of a builder makes a widget with models and data of its own.
void registerKeywordSnapshots(PalvenorSnapshotRegistry& registry) {
    registry.add({QStringLiteral("AddKeywords"),
                  [] {
                      auto* host = new QWidget();
                      auto* world = new KeywordWorld(host);
                      auto* model = new AddKeywordsModel(world->keywords(), kApp, "us", host);
                      auto* sheet = new AddKeywordsSheet(*model, host);
                      model->setInput("fitness, workout");
                      // The table's rows are awaited first, so that load() runs with the tracked
                      // keywords in place. The second wait lets the load finish, or the picture
                      // would show it in progress.
                      SnapshotWorld::settle([world] { return !world->keywords().rows().empty(); });
                      model->load();
                      SnapshotWorld::settle([model] { return !model->isLoading(); });
                      sheet->setWindowFlags(Qt::Widget);
                      auto* column = new QVBoxLayout(host);
                      column->setContentsMargins(0, 0, 0, 0);
                      column->addWidget(sheet);
                      return host;
                  },
                  620, 560});
    registry.add({QStringLiteral("ImportPreview"), importPreview, 640, 560});
    registry.add({QStringLiteral("ReadingKeywordFile"),
                  [] {
                      auto* sheet = new KeywordFileReadingSheet(QStringLiteral("keywords.csv"));
                      sheet->setWindowFlags(Qt::Widget);
                      return sheet;
                  },
                  380, 120});
    registry.add({QStringLiteral("KeywordSuggestions"), keywordSuggestions, 860, 560});
}

}
