#include "bench/LiveChanges.hpp"

#include <QAction>
#include <QItemSelection>

#include <future>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/keywords/KeywordSort.hpp"
#include "app/keywords/KeywordTableModel.hpp"
#include "app/keywords/KeywordsViewModel.hpp"
#include "app/shell/SampleData.hpp"
#include "bench/AppBenchLibrary.hpp"
#include "models/DayKey.hpp"

namespace kestravo::bench {

namespace {

using namespace std::chrono_literals;

// Follows a shown term in the keyword order, and tells the imported keywords from the library's.
const std::string kImportedSuffix = " imported";

// Work off the GUI thread, as the program's background jobs run it; its failure, if any.
using Work = std::shared_future<std::exception_ptr>;

template <typename Body> Work offGuiThread(Body body) {
    return std::async(std::launch::async,
                      [body = std::move(body)]() -> std::exception_ptr {
                          try {
                              body();
                              return nullptr;
                          } catch (...) {
                              return std::current_exception();
                          }
                      })
        .share();
}

// One term after each of 1,000 shown rows spread evenly over the table: in the keyword order each
// imported row lands on its own between two shown ones.
std::vector<CSVKeyword> keywordsToImport(const KeywordTableModel& rows) {
    std::vector<CSVKeyword> keywords;
    for (int i = 0; i < kLiveChangeRows; ++i) {
        const int row = int(std::int64_t(i) * rows.rowCount() / kLiveChangeRows);
        keywords.push_back({rows.rowAt(row).term + kImportedSuffix, std::nullopt, std::nullopt, {}});
    }
    return keywords;
}

std::vector<std::int64_t> importedIds(const KeywordsViewModel& keywords) {
    std::vector<std::int64_t> ids;
    for (const auto& row : keywords.rows()) {
        if (row.term.ends_with(kImportedSuffix)) ids.push_back(row.keywordId);
    }
    return ids;
}

// What a refresh job stores for a keyword that it reads for the first time: its score and the own
// app's rank, in commits of their own.
void storeFirstReads(const EngineContainer& container, const std::vector<std::int64_t>& ids) {
    const std::string today = DayKey::from(SystemNow().now());
    const std::string version = container.scoring().formulaVersion();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        KeywordScore score = SampleData::score(ids[i], i, today);
        score.formulaVersion = version;
        container.scores().upsert(score);
        container.ranks().upsert({{SampleData::kOwnApp, ids[i], "us", today, std::int64_t(1 + (i * 13) % 180)}});
    }
}

// The step from `start` until the table is painted showing its end, and 200 ms more.
void measure(const std::string& step, const Figures& figures, PaintLog& paints, const std::function<Work()>& start,
             const std::function<bool()>& shown) {
    StallProbe probe;
    QElapsedTimer clock;
    clock.start();
    const Work work = start();
    const auto failed = [&] { return work.wait_for(0s) == std::future_status::ready && work.get(); };
    const bool painted = paints.waitForTablePaintShowing(shown, failed);
    if (failed()) std::rethrow_exception(work.get());
    if (!painted) throw std::runtime_error("the " + step + " was not shown");
    figures.set(step + "Ms", elapsedMs(clock));
    work.wait();
    idle(200ms);
    report(probe, figures, step);
}

}

void runLiveChanges(AppEnvironment& env, QTableView& table, PaintLog& paints, const Figures& figures, int keywords) {
    const auto& rows = static_cast<const KeywordTableModel&>(*table.model());
    const EngineContainer container = env.container();
    measure(
        "import", figures, paints,
        [&] {
            return offGuiThread([container, imported = keywordsToImport(rows)] {
                container.trackingService().importKeywords(imported, SampleData::kOwnApp, "us", std::nullopt, false,
                                                           kLiveChangeRows);
            });
        },
        [&] { return rows.rowCount() == keywords + kLiveChangeRows; });

    // The imported rows, unscored, wait at the bottom of the popularity order.
    table.sortByColumn(int(KeywordColumn::popularity), Qt::DescendingOrder);
    paints.waitForTablePaint();
    idle(200ms);
    const auto ids = importedIds(env.keywords());
    if (ids.size() != std::size_t(kLiveChangeRows)) throw std::runtime_error("the import tracked too few keywords");
    measure(
        "pass", figures, paints, [&] { return offGuiThread([container, ids] { storeFirstReads(container, ids); }); },
        [&] {
            return std::ranges::all_of(ids, [&](std::int64_t id) {
                const TrackedKeywordRow* row = env.keywords().row(id);
                return row && row->popularity;
            });
        });

    QItemSelection imported;
    for (const std::int64_t id : ids) {
        const int row = rows.rowOf(id);
        imported.select(rows.index(row, 0), rows.index(row, rows.columnCount() - 1));
    }
    table.selectionModel()->select(imported, QItemSelectionModel::ClearAndSelect);
    idle(200ms);
    auto* remove = table.findChild<QAction*>(QStringLiteral("deleteKeywords"));
    if (!remove) throw std::runtime_error("the table has no delete action");
    measure(
        "delete", figures, paints,
        [&] {
            remove->trigger();
            return offGuiThread([] {});
        },
        [&] { return rows.rowCount() == keywords; });
}

void removeImportedKeywords(const std::filesystem::path& library) {
    const auto container = EngineContainer::open(library, offlineEndpoints());
    container.database().write([](sql::Connection& connection) {
        connection.execute("DELETE FROM keyword WHERE term LIKE ?", {"%" + kImportedSuffix});
    });
}

}
