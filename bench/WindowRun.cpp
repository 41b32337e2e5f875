#include "bench/WindowRun.hpp"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string_view>

#include "app/keywords/KeywordSort.hpp"
#include "app/keywords/KeywordTableModel.hpp"
#include "app/shell/AppEnvironment.hpp"
#include "app/shell/KestravoApplication.hpp"
#include "app/shell/MainWindow.hpp"
#include "app/shell/SampleData.hpp"
#include "bench/AppBenchLibrary.hpp"
#include "bench/BenchSupport.hpp"
#include "bench/StallProbe.hpp"
#include "kit/ui/PalvenorThemeStore.hpp"
#include "support/InMemorySecretStore.hpp"
#include "support/WaitUntil.hpp"

extern char** environ;

namespace kestravo::bench {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::waitUntil;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kFlag = "--window-run";
// The word typed into the search, then erased: its first key keeps a third of the rows, the second
// a sixth.
constexpr std::string_view kTypedWord = "photo";

double elapsedMs(const QElapsedTimer& clock) { return double(clock.nsecsElapsed()) / 1e6; }

// The event loop runs for this long.
void idle(std::chrono::milliseconds time) { waitUntil([] { return false; }, time); }

// The figures of the run, written to standard output as "<name> <value>" lines as they are found.
class Figures {
public:
    explicit Figures(Clock::time_point start) : start_(start) {}

    void set(const std::string& name, double value) const {
        std::printf("%s %.3f\n", name.c_str(), value);
        std::fflush(stdout);
    }
    // The milliseconds from the process's start until now.
    void mark(const std::string& name) const {
        set(name, std::chrono::duration<double, std::milli>(Clock::now() - start_).count());
    }
    void label(const std::string& text) const {
        std::printf("label %s\n", text.c_str());
        std::fflush(stdout);
    }

private:
    Clock::time_point start_;
};

// "<step>StallMs" and "<step>BusyMs" of the probe, stopped; the stall.
double report(StallProbe& probe, const Figures& figures, const std::string& step) {
    probe.stop();
    figures.set(step + "StallMs", probe.longestStallMs());
    figures.set(step + "BusyMs", probe.longestBusyMs());
    return probe.longestStallMs();
}

// The paint events of the whole application: whether anything has been painted, and the keyword
// table's paints with the number of rows its model held at the last one.
class PaintLog : public QObject {
public:
    PaintLog() { qApp->installEventFilter(this); }
    ~PaintLog() override { qApp->removeEventFilter(this); }

    bool anyPainted() const { return anyPainted_; }
    void forgetTableRows() { tableRowsPainted_ = -1; }
    // Runs the event loop until the table has been painted with `rows` rows since forgetTableRows.
    bool waitForTableRows(int rows) {
        return waitUntil([&] { return tableRowsPainted_ == rows; }, 5min);
    }
    // Runs the event loop until the table has been painted once more.
    void waitForTablePaint() {
        const int before = tablePaints_;
        waitUntil([&] { return tablePaints_ > before; }, 5s);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        anyPainted_ = true;
        const auto* table = qobject_cast<const QTableView*>(watched->parent());
        if (table && table->viewport() == watched && table->objectName() == QLatin1String("keywordTable")) {
            ++tablePaints_;
            tableRowsPainted_ = table->model()->rowCount();
        }
        return false;
    }

private:
    bool anyPainted_ = false;
    int tablePaints_ = 0;
    int tableRowsPainted_ = -1;
};

AppEnvironmentSetup windowSetup(const QTemporaryDir& settings) {
    AppEnvironmentSetup setup;
    setup.defaults = UserDefaults(settings.filePath(QStringLiteral("Kestravo.conf")));
    setup.defaults.set(AppEnvironment::kSelectedAppKey, QString::number(SampleData::kOwnApp.rawValue));
    setup.secrets = std::make_shared<testing::InMemorySecretStore>();
    setup.endpoints = offlineEndpoints();
    setup.iconCache = libraryIcons();
    return setup;
}

// Reads the table's column titles and the cells on screen through the accessibility interfaces,
// as a screen reader does when the table takes focus, so that they are held as a reader holds them.
void readOut(QTableView& table) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&table);
    QAccessibleTableInterface* cells = accessible ? accessible->tableInterface() : nullptr;
    if (!cells) return;
    for (int column = 0; column < cells->columnCount(); ++column) (void)cells->columnDescription(column);
    const int first = std::max(table.rowAt(0), 0);
    int last = table.rowAt(table.viewport()->height() - 1);
    if (last < 0) last = cells->rowCount() - 1;
    for (int row = first; row <= last; ++row) {
        for (int column = 0; column < cells->columnCount(); ++column) {
            if (QAccessibleInterface* cell = cells->cellAt(row, column)) (void)cell->text(QAccessible::Name);
        }
    }
}

// Selects the first row of a keyword that the typed word keeps, in the middle of the view.
void selectKeptRow(QTableView& table) {
    const auto& rows = static_cast<const KeywordTableModel&>(*table.model());
    for (int row = 0; row < rows.rowCount(); ++row) {
        if (rows.rowAt(row).term.rfind(kTypedWord, 0) != 0) continue;
        table.selectRow(row);
        table.scrollTo(rows.index(row, 0), QAbstractItemView::PositionAtCenter);
        return;
    }
}

// The longest stall of the keys that type the word, one by one, then of those that erase it.
double typeAndErase(const Figures& figures, QLineEdit& search) {
    search.setFocus();
    double longest = 0;
    const auto press = [&](auto key, const std::string& step) {
        StallProbe probe;
        const double cpu = threadCpuMs();
        QTest::keyClick(&search, key);
        // As a quick typist: the key's work and its paint, then the next key.
        idle(200ms);
        figures.set(step + "CpuMs", threadCpuMs() - cpu);
        longest = std::max(longest, report(probe, figures, step));
    };
    for (std::size_t i = 0; i < kTypedWord.size(); ++i) press(kTypedWord[i], "type" + std::to_string(i + 1));
    for (std::size_t i = 0; i < kTypedWord.size(); ++i) press(Qt::Key_Backspace, "erase" + std::to_string(i + 1));
    return longest;
}

int runWindow(const fs::path& file, int keywords, const Figures& figures, char* program) {
    figures.mark("msToMain");
    // As the program starts.
    int argc = 1;
    char* argv[] = {program, nullptr};
    QApplication application(argc, argv);
    nameApplication();
    figures.mark("msToApplication");
    QTemporaryDir settings;
    PaintLog paints;
    AppEnvironment env(EngineContainer::open(file, offlineEndpoints()), windowSetup(settings));
    figures.mark("msToEnvironment");
    // The program then tells the family kit who it is, which starts the updater: left out here.
    palvenor::PalvenorThemeStore::shared().apply();
    MainWindow window(env, [] {});
    figures.mark("msToWindowBuilt");
    showMainWindow(window, env);
    figures.mark("msToWindowShown");
    waitUntil([&] { return paints.anyPainted(); });
    figures.mark("msToFirstPaint");

    StallProbe startup;
    if (!paints.waitForTableRows(keywords)) throw std::runtime_error("the rows were not shown");
    figures.mark("msToRows");
    // The accessibility bridge is on once it has heard from the bus.
    figures.label(QApplication::platformName().toStdString() + (QAccessible::isActive() ? ", accessible" : ""));
    idle(4s);
    report(startup, figures, "startup");
    idle(6s);
    figures.set("residentMB", residentMegabytes());

    StallProbe switching;
    QElapsedTimer away;
    away.start();
    paints.forgetTableRows();
    env.setSelectedAppID(kSmallApp);
    paints.waitForTableRows(kSmallAppKeywords);
    paints.forgetTableRows();
    env.setSelectedAppID(SampleData::kOwnApp);
    if (!paints.waitForTableRows(keywords)) throw std::runtime_error("the rows did not come back");
    figures.set("switchMs", elapsedMs(away));
    idle(200ms);
    report(switching, figures, "switch");

    auto* table = window.findChild<QTableView*>(QStringLiteral("keywordTable"));
    StallProbe sorting;
    // Not the order the table opens in (popularity, highest first), which would sort nothing.
    table->sortByColumn(int(KeywordColumn::keyword), Qt::AscendingOrder);
    paints.waitForTablePaint();
    idle(200ms);
    report(sorting, figures, "sort");

    selectKeptRow(*table);
    readOut(*table);
    idle(200ms);
    figures.set("typingStallMs", typeAndErase(figures, *window.findChild<QLineEdit*>(QStringLiteral("keywordSearch"))));
    idle(10s);
    figures.set("residentAfterSwitchMB", residentMegabytes());
    env.stopBackgroundWork();
    return 0;
}

}

WindowFigures runWindowProcess(const fs::path& library, int keywords) {
    int output[2];
    if (pipe(output) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    posix_spawn_file_actions_addclose(&actions, output[1]);
    std::string flag(kFlag), file = library.string(), size = std::to_string(keywords);
    // The process measures its times from here.
    std::string start = std::to_string(Clock::now().time_since_epoch().count());
    char* argv[] = {flag.data(), flag.data(), file.data(), size.data(), start.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    if (spawned != 0) {
        close(output[0]);
        throw std::runtime_error("the window process could not start");
    }
    WindowFigures figures;
    std::FILE* lines = fdopen(output[0], "r");
    char line[512];
    while (std::fgets(line, sizeof line, lines)) {
        std::string_view text(line);
        if (text.ends_with('\n')) text.remove_suffix(1);
        const auto space = text.find(' ');
        if (space == std::string_view::npos) continue;
        const std::string name(text.substr(0, space));
        const std::string value(text.substr(space + 1));
        if (name == "label") {
            figures.label = value;
        } else {
            figures.counters[name] = std::stod(value);
        }
    }
    std::fclose(lines);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("the window run failed");
    return figures;
}

std::optional<int> windowProcessMain(int argc, char** argv) {
    if (argc != 5 || argv[1] != kFlag) return std::nullopt;
    const Figures figures(Clock::time_point(Clock::duration(std::stoll(argv[4]))));
    try {
        return runWindow(argv[2], std::stoi(argv[3]), figures, argv[0]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "window run: %s\n", error.what());
        return 1;
    }
}

}
