// Benchmarks of the keyword research screens, drawn off screen: the inspector from the start of a
// load until its first paint with every part loaded (three years of daily points, a read of 200
// apps), the explorer from a search over 500,000 terms of one storefront until its table is
// drawn, and one frame of scrolling through a table of 500,000 rows.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QGraphicsView>
#include <QHeaderView>
#include <QScrollBar>
#include <QTimer>
#include <QTableView>

#include <functional>
#include <memory>

#include "app/bridge/BackgroundJobs.hpp"
#include "app/context/MinuteTick.hpp"
#include "app/research/ApplePopularityHistoryModel.hpp"
#include "app/research/ExplorerDelegate.hpp"
#include "app/research/ExplorerTableModel.hpp"
#include "app/research/ExplorerView.hpp"
#include "app/research/ExplorerViewModel.hpp"
#include "app/research/KeywordInspectorView.hpp"
#include "app/research/KeywordInspectorViewModel.hpp"
#include "bench/BenchCorpus.hpp"
#include "bench/BenchSupport.hpp"
#include "models/DayKey.hpp"
#include "sources/CurlTransport.hpp"
#include "store/InsightRepository.hpp"

namespace kestravo {
namespace {

constexpr std::int64_t kApp = 1;
constexpr int kDays = 3 * 365;

// Runs the event loop until the condition holds (work posts its results to this thread).
void spinUntil(const std::function<bool()>& done) {
    const QDeadlineTimer deadline(30'000);
    // Wakes the loop now and then; otherwise it sleeps until work posts its results.
    QTimer wake;
    wake.start(1);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

CorpusService corpusOver(const AppDatabase& database) {
    return CorpusService(database, nullptr, {}, std::nullopt, std::make_shared<SystemNow>());
}

// A keyword with three years of daily ranks and scores, a read of 200 apps and an insight.
std::int64_t seedKeyword(const EngineContainer& container, const std::string& term, Date today) {
    const std::int64_t keyword = container.tracking().track(AppID{kApp}, {term}, "us", today).front();
    std::vector<RankPoint> points;
    for (int day = kDays - 1; day >= 0; --day) {
        const std::string key = DayKey::from(today - std::chrono::days(day));
        std::optional<std::int64_t> position = 1 + (day * 7) % 180;
        if (day % 11 == 0) position.reset();
        points.push_back({AppID{kApp}, keyword, "us", key, position});
        KeywordScore score;
        score.keywordId = keyword;
        score.country = "us";
        score.day = key;
        score.popularity = 20 + day % 60;
        score.popInternal = score.popularity;
        score.difficulty = 30 + day % 50;
        score.difficultySubScores = {{"ratingVolume", 55}, {"dominantPlayers", 40}, {"marketAge", 70}};
        score.formulaVersion = "bench";
        container.scores().upsert(score);
    }
    container.ranks().upsert(points);
    std::vector<AppID> ids;
    std::vector<Competitor> competitors;
    for (std::int64_t app = 0; app < 200; ++app) {
        ids.push_back(AppID{app == 4 ? kApp : 1000 + app});
        Competitor competitor;
        competitor.id = ids.back();
        competitor.name = "Competitor " + std::to_string(app);
        competitor.developerName = "Developer " + std::to_string(app);
        competitor.ratingCount = 1000 * (app + 1);
        competitor.averageRating = 4.5;
        competitors.push_back(competitor);
    }
    container.reads().upsert(RankedSearch(term, "us", today, ids, competitors, 200, SearchSource::itunes), keyword);
    AppKeywordInsight insight;
    insight.appId = AppID{kApp};
    insight.keywordId = keyword;
    insight.country = "us";
    insight.day = DayKey::from(today);
    insight.expectedRank = 5;
    insight.downloadsLow = 10;
    insight.downloadsHigh = 30;
    insight.opportunity = 61;
    InsightRepository(container.database()).upsert(insight);
    return keyword;
}

struct InspectorWorld {
    InspectorWorld()
        : container(std::make_shared<CurlTransport>(),
                    AppDatabase::onDisk(bench::freshFile("research", "inspector.sqlite")),
                    std::make_shared<SystemNow>(), std::make_shared<TaskSleeper>()) {
        const Date today = SystemNow().now();
        StoreApp app;
        app.id = AppID{kApp};
        app.name = "Bench App";
        container.apps().upsert(app, true, today);
        keywords = {seedKeyword(container, "alpha keyword", today), seedKeyword(container, "beta keyword", today)};
    }

    EngineContainer container;
    std::vector<std::int64_t> keywords;
    BackgroundJobs jobs;
};

// Notes each paint of a widget's area after it is armed.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* widget) { widget->installEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted = true;
        return QObject::eventFilter(watched, event);
    }
};

// From the change of selection until the inspector is painted with every part loaded, charts
// included, as the event loop paints it.
void BM_InspectorLoadToFirstPaint(benchmark::State& state) {
    static InspectorWorld world;
    KeywordInspectorViewModel model(world.container, world.jobs);
    ApplePopularityHistoryModel apple(corpusOver(world.container.database()), world.jobs);
    const MinuteTick clock;
    KeywordInspectorView view(model, apple, nullptr, clock);
    model.setRangeDays(state.range(0));
    // The inspector column of a window on a laptop screen.
    view.resize(380, 900);
    view.show();
    std::size_t turn = 0;
    for (auto _ : state) {
        ResearchSelection selection;
        selection.appId = AppID{kApp};
        selection.keywordId = world.keywords[turn++ % world.keywords.size()];
        view.setSelection(selection);
        spinUntil([&] { return !model.isLoading(); });
        // The first paint after the load, with the rank chart in it (made with the first keyword).
        auto* chart = view.findChild<QWidget*>(QStringLiteral("positionChart"));
        PaintWatch watch(chart->findChild<QGraphicsView*>()->viewport());
        spinUntil([&] { return watch.painted; });
    }
    state.counters["points"] = double(model.visibleHistory().size());
}
BENCHMARK(BM_InspectorLoadToFirstPaint)->Arg(30)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// From a search until the table is drawn with its rows, over 500,000 terms of one storefront.
void BM_ExplorerSearchShown(benchmark::State& state) {
    static const char* texts[] = {"", "p", "ph", "pho", "photo ed", "quix", "jj"};
    const auto& corpus = bench::corpus(500'000);
    static EngineContainer container(std::make_shared<CurlTransport>(), corpus.db, std::make_shared<SystemNow>(),
                                     std::make_shared<TaskSleeper>());
    static BackgroundJobs jobs;
    ExplorerViewModel model(container, corpusOver(container.database()), jobs);
    ExplorerView view(model);
    view.resize(1100, 640);
    bool counted = false;
    QObject::connect(&model, &ExplorerViewModel::countsChanged, [&] { counted = true; });
    view.show();
    spinUntil([&] { return !model.isSearching() && counted; });
    const std::string text = texts[state.range(0)];
    auto* table = view.findChild<QTableView*>(QStringLiteral("explorerTable"));
    for (auto _ : state) {
        model.setContains(text);
        model.search("us", "us", AppID{kApp});
        spinUntil([&] { return !model.isSearching(); });
        benchmark::DoNotOptimize(table->viewport()->grab());
        // The counts that follow the rows land before the next keystroke, as they do while typing.
        state.PauseTiming();
        counted = false;
        spinUntil([&] { return counted; });
        state.ResumeTiming();
    }
    state.SetLabel(text.empty() ? "no text" : "'" + text + "'");
    state.counters["rows"] = double(model.results().size());
}
BENCHMARK(BM_ExplorerSearchShown)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->UseRealTime();

// One frame of scrolling a page down a table of 500,000 rows, which it takes in pages.
void BM_ExplorerTableScrollFrame(benchmark::State& state) {
    ExplorerTableModel rows;
    std::vector<ExplorerRow> many;
    for (const auto& term : bench::corpusTerms("us", 500'000, 3)) many.push_back({term, std::nullopt, false});
    rows.setRows(std::move(many));
    QTableView table;
    table.setModel(&rows);
    table.setItemDelegate(new ExplorerDelegate(rows, &table));
    table.verticalHeader()->setDefaultSectionSize(28);
    table.resize(1100, 560);
    table.show();
    QCoreApplication::processEvents();
    QScrollBar* bar = table.verticalScrollBar();
    for (auto _ : state) {
        bar->setValue(bar->value() + 20);
        // The view lays out the rows of a new page in a posted event, as it does between frames.
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(table.viewport()->grab());
    }
    state.counters["fetched"] = double(rows.rowCount());
}
BENCHMARK(BM_ExplorerTableScrollFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2000);

}
}
