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
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <variant>
#include <vector>

#include "app/bridge/WorkAhead.hpp"
#include "app/keywords/KeywordSort.hpp"
#include "app/keywords/KeywordTableModel.hpp"
#include "app/keywords/KeywordsViewModel.hpp"
#include "app/shell/AppEnvironment.hpp"
#include "app/shell/KestravoApplication.hpp"
#include "app/shell/MainWindow.hpp"
#include "app/shell/SampleData.hpp"
#include "bench/AppBenchLibrary.hpp"
#include "bench/BenchSupport.hpp"
#include "bench/LiveChanges.hpp"
#include "bench/WindowPinger.hpp"
#include "bench/WindowSteps.hpp"
#include "support/InMemorySecretStore.hpp"
#include "support/WaitUntil.hpp"

extern char** environ;

namespace kestravo::bench {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::waitUntil;

constexpr std::string_view kFlag = "--window-run";
// The line that names the main window's X window, for the parent's outside probe.
const std::string kWindowLine = "xWindow";
// The word typed into the search, then erased: its first key keeps a third of the rows, the second
// a sixth.
constexpr std::string_view kTypedWord = "photo";

AppEnvironmentSetup windowSetup(const QTemporaryDir& settings, const LoopbackStore& store) {
    AppEnvironmentSetup setup;
    setup.defaults = UserDefaults(settings.filePath(QStringLiteral("Kestravo.conf")));
    setup.defaults.writeAtStartUp({{AppEnvironment::kSelectedAppKey, QString::number(SampleData::kOwnApp.rawValue)}});
    setup.secrets = std::make_shared<testing::InMemorySecretStore>();
    setup.endpoints = store.endpoints();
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

// A key pressed in the search, as a quick typist presses it: its work and its paint, then the next
// key; "<step>CpuMs" besides the stall figures, and the stall.
double press(const Figures& figures, QLineEdit& search, std::variant<char, Qt::Key> key, const std::string& step) {
    search.setFocus();
    StallProbe probe;
    const double cpu = threadCpuMs();
    std::visit([&](auto pressed) { QTest::keyClick(&search, pressed); }, key);
    idle(200ms);
    figures.set(step + "CpuMs", threadCpuMs() - cpu);
    return report(probe, figures, step);
}

// Whether the search would work the terms' search forms out on the GUI thread, as "<step>FormsPending".
void noteSearchForms(const Figures& figures, const KeywordsViewModel& keywords, const std::string& step) {
    figures.set(step + "FormsPending", keywords.isPreparingSearch() ? 1 : 0);
}

// The longest stall of the keys that type the word, one by one, then of those that erase it.
double typeAndErase(const Figures& figures, QLineEdit& search) {
    double longest = 0;
    for (std::size_t i = 0; i < kTypedWord.size(); ++i)
        longest = std::max(longest, press(figures, search, kTypedWord[i], "type" + std::to_string(i + 1)));
    for (std::size_t i = 0; i < kTypedWord.size(); ++i)
        longest = std::max(longest, press(figures, search, Qt::Key_Backspace, "erase" + std::to_string(i + 1)));
    return longest;
}

// Switches to the small app and back; the milliseconds until the own app's rows were painted again.
double switchAwayAndBack(AppEnvironment& env, PaintLog& paints, int keywords) {
    QElapsedTimer away;
    away.start();
    paints.forgetTableRows();
    env.setSelectedAppID(kSmallApp);
    paints.waitForTableRows(kSmallAppKeywords);
    paints.forgetTableRows();
    env.setSelectedAppID(SampleData::kOwnApp);
    if (!paints.waitForTableRows(keywords)) throw std::runtime_error("the rows did not come back");
    return elapsedMs(away);
}

int runWindow(const fs::path& file, int keywords, const Figures& figures, char* program) {
    // The window process's own start; the program's is msToMain.
    figures.mark("windowMsToMain");
    // As the program starts, over the library and the loopback store: the database opens while the
    // application object is made.
    LoopbackStore store;
    WorkAhead<EngineContainer> opening([&store, &file] { return store.open(file); });
    int argc = 1;
    char* argv[] = {program, nullptr};
    QApplication application(argc, argv);
    nameApplication();
    figures.mark("msToApplication");
    QTemporaryDir settings;
    PaintLog paints;
    KestravoRun run(OpenedEngine{opening.take(), std::nullopt}, windowSetup(settings, store));
    AppEnvironment& env = run.environment();
    MainWindow& window = run.window();
    figures.mark("msToWindowShown");
    if (QApplication::platformName() == QLatin1String("xcb")) figures.set(kWindowLine, double(window.winId()));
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
    figures.set("switchMs", switchAwayAndBack(env, paints, keywords));
    idle(200ms);
    report(switching, figures, "switch");

    auto* table = window.findChild<QTableView*>(QStringLiteral("keywordTable"));
    auto* search = window.findChild<QLineEdit*>(QStringLiteral("keywordSearch"));
    StallProbe sorting;
    // Not the order the table opens in (popularity, highest first), which would sort nothing.
    table->sortByColumn(int(KeywordColumn::keyword), Qt::AscendingOrder);
    paints.waitForTablePaint();
    idle(200ms);
    report(sorting, figures, "sort");

    selectKeptRow(*table);
    readOut(*table);
    idle(200ms);
    noteSearchForms(figures, env.keywords(), "type1");
    figures.set("typingStallMs", typeAndErase(figures, *search));
    idle(10s);
    figures.set("residentAfterSwitchMB", residentMegabytes());

    // The first key a user can type: as soon as the rows are back on screen.
    switchAwayAndBack(env, paints, keywords);
    noteSearchForms(figures, env.keywords(), "earlyKey");
    press(figures, *search, kTypedWord[0], "earlyKey");
    press(figures, *search, Qt::Key_Backspace, "earlyErase");
    idle(200ms);

    runLiveChanges(env, window, paints, figures, keywords, store);
    idle(10s);
    figures.set("residentAfterLiveChangesMB", residentMegabytes());
    env.stopBackgroundWork();
    return 0;
}

// A step the process named, in milliseconds from its start.
struct StepSpan {
    std::string step;
    double fromMs = 0;
    double toMs = 0;
};

StepSpan readSpan(const std::string& text) {
    StepSpan span;
    std::istringstream(text) >> span.step >> span.fromMs >> span.toMs;
    return span;
}

// The longest waits of the outside probe in the steps the process named, as "<step>OutsideStallMs".
void addOutsideStalls(WindowFigures& figures, const WindowPinger& pinger, WindowClock::time_point start,
                      const std::vector<StepSpan>& spans) {
    auto at = [start](double ms) {
        return start + std::chrono::duration_cast<WindowClock::duration>(std::chrono::duration<double, std::milli>(ms));
    };
    for (const StepSpan& span : spans)
        figures.counters[span.step + "OutsideStallMs"] = pinger.longestWaitMs(at(span.fromMs), at(span.toMs));
}

// Starts the program with its standard output on a pipe, and reads the figures it writes there
// until it ends; throws when it does not end well. When it names its window on an X display, the
// window is pinged from here while it runs, and the steps it names get the outside probe's figures.
WindowFigures readFigures(const char* path, char* const argv[], char* const envp[],
                          WindowClock::time_point start = WindowClock::now()) {
    int output[2];
    if (pipe(output) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    posix_spawn_file_actions_addclose(&actions, output[1]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path, &actions, nullptr, argv, envp);
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    if (spawned != 0) {
        close(output[0]);
        throw std::runtime_error(std::string(path) + " could not start");
    }
    WindowFigures figures;
    std::optional<WindowPinger> pinger;
    std::vector<StepSpan> spans;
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
        } else if (name == kWindowLine) {
            pinger.emplace(std::uint32_t(std::stod(value)));
        } else if (name == "span") {
            spans.push_back(readSpan(value));
        } else {
            figures.counters[name] = std::stod(value);
        }
    }
    std::fclose(lines);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(std::string(path) + " failed");
    if (pinger) addOutsideStalls(figures, *pinger, start, spans);
    return figures;
}

std::string timeText(WindowClock::time_point time) { return std::to_string(time.time_since_epoch().count()); }

std::string startNow() { return timeText(WindowClock::now()); }

// The program's own time from its start to its `main`, the median of three starts, with the probe
// standing in for its `main`.
double programMsToMain() {
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable) {
        if (!std::string_view(*variable).starts_with("LD_PRELOAD=")) variables.emplace_back(*variable);
    }
    variables.emplace_back("LD_PRELOAD=" KESTRAVO_MAIN_PROBE);
    std::string program = KESTRAVO_PROGRAM;
    char* argv[] = {program.data(), nullptr};
    return medianOfThree([&] {
        std::string start = "KESTRAVO_BENCH_START=" + startNow();
        std::vector<char*> envp;
        for (auto& variable : variables) envp.push_back(variable.data());
        envp.push_back(start.data());
        envp.push_back(nullptr);
        return readFigures(program.c_str(), argv, envp.data()).counters.at("msToMain");
    });
}

// The first paint of an empty window in a process of its own, started as the window run is, the
// median of three.
double emptyWindowMs() {
    std::string program = KESTRAVO_EMPTY_WINDOW;
    return medianOfThree([&] {
        std::string start = startNow();
        char* argv[] = {program.data(), start.data(), nullptr};
        return readFigures(program.c_str(), argv, environ).counters.at("msToFirstPaint");
    });
}

}

WindowFigures runWindowProcess(const fs::path& library, int keywords) {
    removeImportedKeywords(library);
    const double msToMain = programMsToMain();
    const double emptyMs = emptyWindowMs();
    std::string flag(kFlag), file = library.string(), size = std::to_string(keywords);
    // The process measures its times from here.
    const WindowClock::time_point started = WindowClock::now();
    std::string start = timeText(started);
    char* argv[] = {flag.data(), flag.data(), file.data(), size.data(), start.data(), nullptr};
    auto figures = readFigures("/proc/self/exe", argv, environ, started);
    figures.counters["msToMain"] = msToMain;
    figures.counters["emptyWindowMs"] = emptyMs;
    return figures;
}

std::optional<int> windowProcessMain(int argc, char** argv) {
    if (argc != 5 || argv[1] != kFlag) return std::nullopt;
    const Figures figures(WindowClock::time_point(WindowClock::duration(std::stoll(argv[4]))));
    try {
        return runWindow(argv[2], std::stoi(argv[3]), figures, argv[0]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "window run: %s\n", error.what());
        return 1;
    }
}

}
