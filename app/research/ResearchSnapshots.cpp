/*
 * Builds two widgets for the snapshot registry, each over its own freshly seeded engine container.
 * seededContainer() writes one app's keyword, its rank and score history, an insight, a search
 * result and popularity history; seedCorpus() adds terms, tracked keywords and scores for the
 * explorer. Each widget owns its container, jobs, models and view, starts the load itself and
 * waits in SnapshotWorld::settle() for the results. What the waits look for depends on what was
 * seeded, so the two must be changed together.
 */
#include "app/research/ResearchSnapshots.hpp"

#include <QVBoxLayout>

#include <cmath>
#include <memory>

#include "app/bridge/BackgroundJobs.hpp"
#include "app/context/MinuteTick.hpp"
#include "app/research/ApplePopularityHistoryModel.hpp"
#include "app/research/ExplorerView.hpp"
#include "app/research/ExplorerViewModel.hpp"
#include "app/research/KeywordInspectorView.hpp"
#include "app/research/KeywordInspectorViewModel.hpp"
#include "app/pickers/SnapshotWorld.hpp"
#include "kit/ui/PalvenorSnapshotRegistry.hpp"
#include "models/DayKey.hpp"
#include "store/CorpusRepository.hpp"
#include "store/InsightRepository.hpp"

namespace kestravo {

namespace {

// The one app id used by the seeds, the search results and both selections; they must agree for
// the views to find the app's data.
constexpr std::int64_t kApp = 1;

// An own app that tracks "photo editor" in the US with four months of history; nothing is sent.
EngineContainer seededContainer() {
    auto now = std::make_shared<SystemNow>();
    EngineContainer container = SnapshotWorld::emptyEngine(now);
    // Read once, so that the day keys and times below all count back from the same moment.
    const Date today = now->now();
    StoreApp app;
    app.id = AppID{kApp};
    app.name = "Snapshot Photo";
    container.apps().upsert(app, true, today);
    const std::int64_t keyword = container.tracking().track(app.id, {"photo editor"}, "us", today).front();
    container.tracking().setNotes(app.id, keyword, "us", "Push in the spring campaign");

    std::vector<RankPoint> points;
    // Covers 120 days, oldest first: day counts backwards and 0 is today.
    for (int day = 119; day >= 0; --day) {
        const std::string key = DayKey::from(today - std::chrono::days(day));
        // The position drifts towards 40 as the days approach today, with a wave on top that is
        // cut to a whole number. For day 119 that is 40 - 29 - 5 = 6, for day 0 it is 40 - 0 + 0 =
        // 40.
        std::optional<std::int64_t> position = 40 - day / 4 + std::int64_t(6 * std::sin(day / 5.0));
        // Days 5, 22, 39 and so on up to 107 have no position, which puts seven unranked days
        // among the ranked ones.
        if (day % 17 == 5) position.reset();
        points.push_back({app.id, keyword, "us", key, position});
        KeywordScore score;
        score.keywordId = keyword;
        score.country = "us";
        score.day = key;
        // Stays within 41 to 55: the wave is cut toward zero, so its peaks add or take 7, not 8.
        score.popularity = 48 + std::int64_t(8 * std::sin(day / 9.0));
        score.popSource = PopularitySource::estimatedCapped;
        score.popInternal = *score.popularity + 6;
        score.popCap = 60;
        score.difficulty = 52;
        score.difficultySubScores = {{"ratingVolume", 71.2}, {"dominantPlayers", 58}, {"reviewVelocity", 34.6},
                                     {"ratingQuality", 62},  {"marketAge", 45},       {"publisherDiversity", 28},
                                     {"titleRelevance", 80}};
        score.flags = {"weakLeader"};
        score.formulaVersion = "snapshot";
        container.scores().upsert(score);
    }
    container.ranks().upsert(points);

    AppKeywordInsight insight;
    insight.appId = app.id;
    insight.keywordId = keyword;
    insight.country = "us";
    insight.day = DayKey::from(today);
    insight.expectedRank = 9;
    insight.rankSource = RankSource::observed;
    insight.downloadsLow = 14.2;
    insight.downloadsHigh = 38.9;
    insight.opportunity = 68;
    insight.classification = OpportunityClassification::sweetSpot;
    InsightRepository(container.database()).upsert(insight);

    const std::pair<const char*, const char*> names[] = {
        {"Photo Editor Pro", "Brightline Labs"}, {"Lumen: Photo & Video", "Lumen Apps"},
        {"Snapshot Photo", "Snapshot Co."},      {"Retouch Studio", "Pixel Forge"},
        {"Collage Maker", "Happy Frames"},       {"Filters & Effects Editor", "Chroma"},
    };
    std::vector<AppID> ids;
    std::vector<Competitor> competitors;
    for (std::size_t index = 0; index < std::size(names); ++index) {
        Competitor competitor;
        // The third entry is the app itself, so the result has it in third place. The ids run 100,
        // 101, 1, 103, 104, 105.
        competitor.id = AppID{index == 2 ? kApp : std::int64_t(100 + index)};
        competitor.name = names[index].first;
        competitor.developerName = names[index].second;
        // Whole-number division: 182000, 91000, 60666 and on down to 30333 for the sixth.
        competitor.ratingCount = std::int64_t(182'000 / (index + 1));
        competitor.averageRating = 4.8 - 0.1 * double(index);
        // ids gives the order of the result and competitors the details; they are filled in step
        // so that both name the same apps.
        ids.push_back(competitor.id);
        competitors.push_back(competitor);
    }
    // Stored under the id of the tracked keyword, as a search made five hours ago.
    container.reads().upsert(
        RankedSearch("photo editor", "us", today - std::chrono::hours(5), ids, competitors, 180, SearchSource::itunes),
        keyword);
    // Four weekly values for the tracked term; InspectorSnapshot waits until its history model
    // holds more than one point.
    CorpusRepository(container.database())
        .saveHistory({{"photo editor", "2025-10-05", 41},
                      {"photo editor", "2025-10-12", 44},
                      {"photo editor", "2025-10-19", 39},
                      {"photo editor", "2025-10-26", 47}},
                     "us");
    return container;
}

// The inspector over its own models, loaded before it is drawn.
class InspectorSnapshot : public QWidget {
public:
    InspectorSnapshot()
        : container_(seededContainer()),
          inspector_(container_, jobs_),
          apple_(SnapshotWorld::corpus(container_), jobs_),
          view_(new KeywordInspectorView(inspector_, apple_, nullptr, clock_, this)) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view_);
        // The country stays at its default "us", the market that everything was seeded for.
        ResearchSelection selection;
        selection.appId = AppID{kApp};
        selection.keywordId = container_.keywords().id("photo editor");
        view_->setSelection(selection);
        view_->setSelectedRow(container_.tracking().trackedRows(AppID{kApp}, "us").front());
        inspector_.load(selection.appId, selection.keywordId, selection.marketKey());
        // Loading may still be under way when load() returns, so the constructor waits here until
        // the inspector is done and the popularity history has at least two points.
        SnapshotWorld::settle([this] { return !inspector_.isLoading() && apple_.points().size() > 1; });
    }
    // The view was handed the models and the clock. Those members are destroyed before QWidget
    // deletes its children, so the view has to go first; deleting it also takes it off the
    // parent's list of children.
    ~InspectorSnapshot() override { delete view_; }

private:
    // Members are built in this order and destroyed in reverse: the models need container_ and
    // jobs_, and the view needs the models and clock_.
    EngineContainer container_;
    BackgroundJobs jobs_;
    KeywordInspectorViewModel inspector_;
    ApplePopularityHistoryModel apple_;
    MinuteTick clock_;
    KeywordInspectorView* view_;
};

// A corpus of photo terms in the US, a few of them scored, two tracked by the app.
void seedCorpus(const EngineContainer& container) {
    const Date today = SystemNow().now();
    const std::string day = DayKey::from(today);
    // Terms with the source apple carry a popularity and a genre; the autocomplete terms have
    // neither.
    const std::tuple<const char*, CorpusTerm::Source, std::optional<std::int64_t>, const char*> terms[] = {
        {"photo editor", CorpusTerm::Source::apple, 74, "PHOTO_VIDEO"},
        {"photo collage", CorpusTerm::Source::apple, 58, "PHOTO_VIDEO"},
        {"photo booth", CorpusTerm::Source::autocomplete, std::nullopt, nullptr},
        {"photo scanner", CorpusTerm::Source::apple, 46, "PRODUCTIVITY_UTILITIES"},
        {"photo vault", CorpusTerm::Source::autocomplete, std::nullopt, nullptr},
        {"photo widget", CorpusTerm::Source::autocomplete, std::nullopt, nullptr},
        {"photo frame", CorpusTerm::Source::apple, 31, "LIFESTYLE"},
        {"photo album", CorpusTerm::Source::autocomplete, std::nullopt, nullptr},
        {"photo to pdf", CorpusTerm::Source::autocomplete, std::nullopt, nullptr},
        {"photo enhancer", CorpusTerm::Source::apple, 63, "PHOTO_VIDEO"},
        {"photo cleaner", CorpusTerm::Source::apple, 52, "PRODUCTIVITY_UTILITIES"},
        {"photo animator", CorpusTerm::Source::autocomplete, std::nullopt, nullptr},
        {"\u0444\u043E\u0442\u043E \u0440\u0435\u0434\u0430\u043A\u0442\u043E\u0440", CorpusTerm::Source::autocomplete,
         std::nullopt, nullptr},
    };
    std::vector<CorpusTerm> rows;
    for (const auto& [term, source, popularity, genre] : terms) {
        // A std::string must not be built from a null pointer, so a missing genre becomes an empty
        // optional.
        rows.push_back({"us", term, source, popularity, genre ? std::optional<std::string>(genre) : std::nullopt, day});
    }
    CorpusRepository(container.database()).upsert(rows, day);
    const AppID app{kApp};
    // With "photo editor" from seededContainer() this makes three tracked terms, the number
    // ExplorerSnapshot waits for.
    container.tracking().track(app, {"photo collage", "photo frame"}, "us", today);
    // Three scored terms, which with "photo editor" make the four evaluations ExplorerSnapshot
    // waits for. The app ranks second for "photo booth", third for "photo collage" and is absent
    // for "photo vault".
    const std::tuple<const char*, std::int64_t, std::int64_t, std::vector<std::int64_t>> scored[] = {
        {"photo booth", 38, 27, {200, kApp, 201}},
        {"photo vault", 44, 61, {202, 203, 204}},
        {"photo collage", 58, 49, {205, 206, kApp}},
    };
    for (const auto& [term, popularity, difficulty, ids] : scored) {
        // "photo collage" is already tracked and the other two are not, so the id is looked up or
        // made here.
        const std::int64_t keyword = container.keywords().findOrCreate(term, today);
        std::vector<AppID> ranked;
        std::vector<Competitor> competitors;
        for (const auto id : ids) {
            ranked.push_back(AppID{id});
            Competitor competitor;
            competitor.id = AppID{id};
            competitor.name = "App " + std::to_string(id);
            competitors.push_back(competitor);
        }
        container.reads().upsert(RankedSearch(term, "us", today, ranked, competitors, 120, SearchSource::itunes),
                                 keyword);
        KeywordScore score;
        score.keywordId = keyword;
        score.country = "us";
        score.day = day;
        score.popularity = popularity;
        score.difficulty = difficulty;
        score.formulaVersion = "snapshot";
        container.scores().upsert(score);
    }
}

// The explorer over its own model, searched before it is drawn.
class ExplorerSnapshot : public QWidget {
public:
    ExplorerSnapshot()
        : container_(seededContainer()),
          explorer_(container_, SnapshotWorld::corpus(container_), jobs_),
          view_(new ExplorerView(explorer_, this)) {
        // Must come before search(), which is meant to find these terms. explorer_ is already
        // built but has not been asked to search yet.
        seedCorpus(container_);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view_);
        ResearchSelection selection;
        selection.appId = AppID{kApp};
        view_->setSelection(selection);
        explorer_.search(selection.countryCode(), selection.marketKey(), selection.appId);
        // These are exact counts, not minimums: four scored and three tracked terms. A change to
        // the seeds that alters either number has to be followed here, or the condition never
        // holds.
        SnapshotWorld::settle([this] {
            return !explorer_.isSearching() && explorer_.evaluations().size() == 4 &&
                   explorer_.trackedTerms().size() == 3;
        });
    }
    // As in InspectorSnapshot, the view goes before the model it was given.
    ~ExplorerSnapshot() override { delete view_; }

private:
    EngineContainer container_;
    BackgroundJobs jobs_;
    ExplorerViewModel explorer_;
    ExplorerView* view_;
};

}

// Seeding and loading take place inside the factories, so each widget made has its own data. The
// caller gets a widget without a parent.
void registerResearchSnapshots(palvenor::PalvenorSnapshotRegistry& registry) {
    // At the inspector column's ideal width.
    registry.add({QStringLiteral("KeywordInspector"), [] { return new InspectorSnapshot(); }, 400, 1500});
    registry.add({QStringLiteral("KeywordExplorer"), [] { return new ExplorerSnapshot(); }, 1100, 640});
}

}
