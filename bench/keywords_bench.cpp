// The keyword table on the GUI thread: filtering and sorting 10,000 rows, applying one live
// update of 5,000 rows to a shown table while a selection and a scroll position must survive, and
// one commit of a refresh pass (one keyword's new rank) over 10,000 rows, handed over as the whole
// list or as the change alone; and painting a screen of the table's rows, as each keystroke in its
// search field does.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

#include <memory>

#include "app/keywords/KeywordTableDelegate.hpp"
#include "app/keywords/KeywordTableModel.hpp"
#include "app/keywords/KeywordsViewModel.hpp"
#include "sources/CurlTransport.hpp"
#include "support/FakeTime.hpp"

namespace kestravo {
namespace {

QApplication& application() {
    static int argc = 1;
    static char name[] = "keywords_bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

// Rows as the keyword query gives them (by term), with scores, ranks, tags, five apps and a trend.
std::vector<TrackedKeywordRow> makeRows(std::size_t count, int variant) {
    std::vector<TrackedKeywordRow> rows;
    rows.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        TrackedKeywordRow row;
        row.keywordId = static_cast<std::int64_t>(i + 1 + (variant == 1 && i % 500 == 0 ? 1'000'000 : 0));
        row.term = "keyword " + std::to_string(100000 + i);
        if (i % 7 != 0) row.popularity = static_cast<std::int64_t>((i * 37 + variant) % 100 + 1);
        if (i % 5 != 0) row.difficulty = static_cast<std::int64_t>((i * 53) % 100 + 1);
        if (i % 3 != 0) row.position = static_cast<std::int64_t>((i * 11 + variant * 3) % 200 + 1);
        row.change1d = static_cast<std::int64_t>(i % 9) - 4;
        row.appsCount = static_cast<std::int64_t>(i % 300);
        row.opportunity = static_cast<std::int64_t>(i % 101);
        if (i % 4 == 0) row.tags = {"core", "tag " + std::to_string(i % 10)};
        for (int app = 0; app < 5; ++app) {
            Competitor rival;
            rival.id = AppID{static_cast<std::int64_t>(1000 + app)};
            rival.name = "Rival app " + std::to_string(app);
            rival.developerName = "Developer";
            row.topApps.push_back(rival);
        }
        for (int day = 0; day < 30; ++day) {
            row.trend.push_back({"2026-11-" + std::to_string(10 + day % 20), row.position});
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

struct Table {
    std::shared_ptr<testing::FakeClock> clock = std::make_shared<testing::FakeClock>();
    EngineContainer container{std::make_shared<CurlTransport>(), AppDatabase::inMemory(), clock,
                              std::make_shared<testing::FakeSleeper>(clock.get())};
    RefreshScheduler scheduler{container.database(), container.keywordReadService(), clock,
                               std::make_shared<testing::FakeSleeper>(clock.get())};
    BackgroundJobs jobs;
    KeywordsViewModel keywords{container, scheduler, jobs};
    KeywordTableModel table{keywords, clock};
};

void BM_FilterAndSort10000Rows(benchmark::State& state) {
    application();
    Table fixture;
    fixture.keywords.setRows(makeRows(10'000, 0));
    KeywordsViewModel::Filters filters;
    filters.minPopularity = 10;
    filters.hiddenTags = {"tag 3"};
    const bool search = state.range(0) != 0;
    const KeywordSortOrder orders[] = {{{KeywordColumn::position, true}, {KeywordColumn::popularity, false}},
                                       {{KeywordColumn::popularity, false}}};
    // With a search (it matches every term) or without, and the filters on.
    fixture.keywords.setQuery(search ? "keyword 1" : "");
    fixture.keywords.setFilters(filters);
    int turn = 0;
    for (auto _ : state) {
        // Every change of the sort filters and sorts all rows again and reorders the table.
        fixture.table.setSortOrder(orders[turn++ % 2]);
        benchmark::DoNotOptimize(fixture.table.rowCount());
    }
    state.counters["rows shown"] = fixture.table.rowCount();
}
BENCHMARK(BM_FilterAndSort10000Rows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LiveUpdateOf5000Rows(benchmark::State& state) {
    application();
    Table fixture;
    const std::vector<TrackedKeywordRow> lists[] = {makeRows(5'000, 0), makeRows(5'000, 1)};
    fixture.keywords.setRows(lists[0]);
    QTableView view;
    view.setModel(&fixture.table);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.resize(1200, 800);
    view.show();
    QCoreApplication::processEvents();
    const int selectedRow = 1234;
    const std::int64_t selected = fixture.table.rowAt(selectedRow).keywordId;
    view.selectionModel()->select(fixture.table.index(selectedRow, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view.verticalScrollBar()->setValue(2000);
    const int scroll = view.verticalScrollBar()->value();
    int turn = 1;
    for (auto _ : state) {
        state.PauseTiming();
        auto next = lists[turn % 2];
        state.ResumeTiming();
        fixture.keywords.setRows(std::move(next));
        ++turn;
    }
    QCoreApplication::processEvents();
    const auto rows = view.selectionModel()->selectedRows();
    if (rows.size() != 1 || fixture.table.rowAt(rows.front().row()).keywordId != selected) {
        state.SkipWithError("the selection did not survive");
    }
    if (view.verticalScrollBar()->value() != scroll) state.SkipWithError("the scroll position moved");
}
BENCHMARK(BM_LiveUpdateOf5000Rows)->Unit(benchmark::kMillisecond);

void BM_OneKeywordReadAmong10000Rows(benchmark::State& state) {
    application();
    Table fixture;
    const bool asChange = state.range(0) != 0;
    fixture.keywords.setRows(makeRows(10'000, 0));
    QTableView view;
    view.setModel(&fixture.table);
    view.resize(1200, 800);
    view.show();
    QCoreApplication::processEvents();
    std::size_t turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A keyword of the middle takes a new last-update time: it keeps its place in the sort.
        const std::size_t index = 5'000 + turn % 100;
        TrackedKeywordRow read = fixture.keywords.rows()[index];
        read.lastUpdate = Date(std::chrono::seconds(1'800'000'000 + static_cast<std::int64_t>(++turn)));
        auto whole = asChange ? std::vector<TrackedKeywordRow>() : fixture.keywords.rows();
        if (!asChange) whole[index] = read;
        state.ResumeTiming();
        if (asChange) {
            fixture.keywords.applyChange({false, {std::move(read)}, {}});
        } else {
            fixture.keywords.setRows(std::move(whole));
        }
    }
    state.SetLabel(asChange ? "change" : "whole list");
}
BENCHMARK(BM_OneKeywordReadAmong10000Rows)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PaintScreenOfRows(benchmark::State& state) {
    application();
    Table fixture;
    // The day after the rows' trends end, so that the trend column draws every point.
    fixture.clock->set(Date(std::chrono::sys_days(std::chrono::year{2026} / 11 / 30)));
    auto rows = makeRows(1'000, 0);
    // Ranks that move from day to day, as real trends do.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (std::size_t day = 0; day < rows[i].trend.size(); ++day) {
            rows[i].trend[day].day = QDate(2026, 11, int(day) + 1).toString(Qt::ISODate).toStdString();
            if (rows[i].position) rows[i].trend[day].position = 1 + (*rows[i].position + (i + 3) * day * day) % 200;
        }
    }
    fixture.keywords.setRows(std::move(rows));
    QTableView view;
    view.setModel(&fixture.table);
    view.setItemDelegate(new KeywordTableDelegate({[] { return std::optional<AppID>(); }},
                                                  nullptr, &view));
    view.setAlternatingRowColors(true);
    view.horizontalHeader()->resizeSection(int(KeywordColumn::keyword), 240);
    view.horizontalHeader()->resizeSection(int(KeywordColumn::appsInRanking), 160);
    view.resize(1280, 800);
    view.show();
    QCoreApplication::processEvents();
    QImage image(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        view.viewport()->render(&painter);
    }
}
BENCHMARK(BM_PaintScreenOfRows)->Unit(benchmark::kMillisecond);

}
}
