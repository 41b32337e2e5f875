#include "bench/LiveChanges.hpp"

#include <QAbstractButton>
#include <QAction>
#include <QItemSelection>
#include <QMenu>
#include <QTemporaryDir>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/keywords/KeywordSort.hpp"
#include "app/keywords/KeywordTableModel.hpp"
#include "app/keywords/KeywordTableView.hpp"
#include "app/keywords/KeywordsView.hpp"
#include "app/keywords/KeywordsViewModel.hpp"
#include "app/shell/HostedSheetsView.hpp"
#include "app/views/ChildByName.hpp"
#include "bench/AppBenchLibrary.hpp"

namespace kestravo::bench {

namespace {

using namespace std::chrono_literals;

// Follows a shown term in the keyword order, and tells the imported keywords from the library's.
const std::string kImportedSuffix = " imported";

// A keyword file of one term after each of 1,000 shown rows spread evenly over the table: in the
// keyword order each imported row lands on its own between two shown ones.
std::filesystem::path writeImportFile(const QTemporaryDir& folder, const KeywordTableModel& rows) {
    const std::filesystem::path file = folder.filePath(QStringLiteral("keywords.csv")).toStdString();
    std::ofstream out(file);
    out << "Keyword\n";
    for (int i = 0; i < kLiveChangeRows; ++i) {
        out << rows.rowAt(int(std::int64_t(i) * rows.rowCount() / kLiveChangeRows)).term << kImportedSuffix << '\n';
    }
    return file;
}

// Chooses Import Keywords… in the keyword screen's More menu, with the file panel answering
// `file`, and waits for the preview sheet.
QWidget& openImportPreview(KeywordsView& view, const std::filesystem::path& file) {
    HostedSheets::prompts().chooseImportFile = [file](QWidget*) { return file; };
    QMenu* more = view.moreMenu();
    Q_EMIT more->aboutToShow();
    for (QAction* action : more->actions()) {
        if (action->text() == QStringLiteral(u"Import Keywords\u2026")) action->trigger();
    }
    if (!testing::waitUntil([&] { return testing::showing(view, QStringLiteral("importPreviewSheet")); }, 1min))
        throw std::runtime_error("the import preview did not open");
    return *testing::child<QWidget>(view, QStringLiteral("importPreviewSheet"));
}

std::vector<std::int64_t> importedIds(const KeywordsViewModel& keywords) {
    std::vector<std::int64_t> ids;
    for (const auto& row : keywords.rows()) {
        if (row.term.ends_with(kImportedSuffix)) ids.push_back(row.keywordId);
    }
    return ids;
}

// The step from `start` until the table is painted showing its end, and 200 ms more.
void measure(const std::string& step, const Figures& figures, PaintLog& paints, const std::function<void()>& start,
             const std::function<bool()>& shown) {
    StallProbe probe;
    QElapsedTimer clock;
    clock.start();
    start();
    if (!paints.waitForTablePaintShowing(shown)) throw std::runtime_error("the " + step + " was not shown");
    figures.set(step + "Ms", elapsedMs(clock));
    idle(200ms);
    report(probe, figures, step);
}

}

void runLiveChanges(AppEnvironment& env, QWidget& window, PaintLog& paints, const Figures& figures, int keywords,
                    LoopbackStore& store) {
    auto& view = *window.findChild<KeywordsView*>();
    KeywordTableView& table = *view.table();
    const auto& rows = static_cast<const KeywordTableModel&>(*table.model());
    const QTemporaryDir folder;
    QWidget& preview = openImportPreview(view, writeImportFile(folder, rows));
    // The pass the import asks for waits for the server until the table is sorted for it.
    store.hold();
    const std::size_t searchesBefore = store.searches();
    measure(
        "import", figures, paints,
        [&] { testing::child<QAbstractButton>(preview, QStringLiteral("importPreviewImport"))->click(); },
        [&] { return rows.rowCount() == keywords + kLiveChangeRows; });
    testing::child<QAbstractButton>(preview, QStringLiteral("importPreviewCancel"))->click();

    // The imported rows, unread, wait at the bottom of the popularity order.
    table.sortByColumn(int(KeywordColumn::popularity), Qt::DescendingOrder);
    paints.waitForTablePaint();
    idle(200ms);
    const auto ids = importedIds(env.keywords());
    if (ids.size() != std::size_t(kLiveChangeRows)) throw std::runtime_error("the import tracked too few keywords");
    measure("pass", figures, paints, [&] { store.answer(); },
            [&] {
                return std::ranges::all_of(ids, [&](std::int64_t id) {
                    const TrackedKeywordRow* row = env.keywords().row(id);
                    return row && row->popularity;
                });
            });
    if (store.searches() - searchesBefore < ids.size()) throw std::runtime_error("the pass did not read every keyword");

    QItemSelection imported;
    for (const std::int64_t id : ids) {
        const int row = rows.rowOf(id);
        imported.select(rows.index(row, 0), rows.index(row, rows.columnCount() - 1));
    }
    table.selectionModel()->select(imported, QItemSelectionModel::ClearAndSelect);
    idle(200ms);
    auto* remove = table.findChild<QAction*>(QStringLiteral("deleteKeywords"));
    if (!remove) throw std::runtime_error("the table has no delete action");
    measure("delete", figures, paints, [&] { remove->trigger(); }, [&] { return rows.rowCount() == keywords; });
}

void removeImportedKeywords(const std::filesystem::path& library) {
    const auto container = EngineContainer::open(library, offlineEndpoints());
    container.database().write([](sql::Connection& connection) {
        connection.execute("DELETE FROM keyword WHERE term LIKE ?", {"%" + kImportedSuffix});
    });
}

}
