#pragma once

// What the steps of a window run share: the figures they write, the GUI thread's stalls in a step
// with the machine's load beside them, and the paints of the keyword table that tell when a step's
// rows are on screen.

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTableView>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "bench/StallProbe.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo::bench {

using WindowClock = std::chrono::steady_clock;

inline double elapsedMs(const QElapsedTimer& clock) { return double(clock.nsecsElapsed()) / 1e6; }

// The event loop runs for this long.
inline void idle(std::chrono::milliseconds time) {
    testing::waitUntil([] { return false; }, time);
}

// The figures of the run, written to standard output as "<name> <value>" lines as they are found.
class Figures {
public:
    explicit Figures(WindowClock::time_point start) : start_(start) {}

    void set(const std::string& name, double value) const {
        std::printf("%s %.3f\n", name.c_str(), value);
        std::fflush(stdout);
    }
    // The milliseconds from the process's start until now.
    void mark(const std::string& name) const {
        set(name, sinceStart(WindowClock::now()));
    }
    // The time from `from` until now, as "span <step> <from> <to>" in milliseconds from the
    // process's start, for the parent's outside measures of the step.
    void span(const std::string& step, WindowClock::time_point from) const {
        std::printf("span %s %.3f %.3f\n", step.c_str(), sinceStart(from), sinceStart(WindowClock::now()));
        std::fflush(stdout);
    }
    void label(const std::string& text) const {
        std::printf("label %s\n", text.c_str());
        std::fflush(stdout);
    }

private:
    double sinceStart(WindowClock::time_point time) const {
        return std::chrono::duration<double, std::milli>(time - start_).count();
    }

    WindowClock::time_point start_;
};

// The machine's load average over the last minute, as uptime shows it.
inline double loadAverage() {
    double load = 0;
    std::ifstream("/proc/loadavg") >> load;
    return load;
}

// "<step>StallMs", "<step>StallCpuMs" and "<step>BusyMs" of the probe, stopped, and the load at the
// step's end as "<step>Load"; the stall.
inline double report(StallProbe& probe, const Figures& figures, const std::string& step) {
    probe.stop();
    figures.span(step, probe.started());
    figures.set(step + "StallMs", probe.longestStallMs());
    figures.set(step + "StallCpuMs", probe.stallCpuMs());
    figures.set(step + "BusyMs", probe.longestBusyMs());
    figures.set(step + "Load", loadAverage());
    return probe.longestStallMs();
}

// The paint events of the whole application: whether anything has been painted, and the keyword
// table's paints with the number of rows its model held at the last one.
class PaintLog : public QObject {
    using Check = std::function<bool()>;

public:
    PaintLog() { qApp->installEventFilter(this); }
    ~PaintLog() override { qApp->removeEventFilter(this); }

    bool anyPainted() const { return anyPainted_; }
    void forgetTableRows() { tableRowsPainted_ = -1; }
    // Runs the event loop until the table has been painted with `rows` rows since forgetTableRows.
    bool waitForTableRows(int rows) {
        return testing::waitUntil([&] { return tableRowsPainted_ == rows; }, std::chrono::minutes(5));
    }
    // Runs the event loop until the table has been painted once more.
    void waitForTablePaint() {
        const int before = tablePaints_;
        testing::waitUntil([&] { return tablePaints_ > before; }, std::chrono::seconds(5));
    }
    // Runs the event loop until the table is painted while `shown` holds; false when five minutes
    // pass first.
    bool waitForTablePaintShowing(Check shown) {
        bool painted = false;
        onTablePaint_ = [&] { painted = painted || shown(); };
        testing::waitUntil([&] { return painted; }, std::chrono::minutes(5));
        onTablePaint_ = {};
        return painted;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        anyPainted_ = true;
        const auto* table = qobject_cast<const QTableView*>(watched->parent());
        if (table && table->viewport() == watched && table->objectName() == QLatin1String("keywordTable")) {
            ++tablePaints_;
            tableRowsPainted_ = table->model()->rowCount();
            if (onTablePaint_) onTablePaint_();
        }
        return false;
    }

private:
    bool anyPainted_ = false;
    int tablePaints_ = 0;
    int tableRowsPainted_ = -1;
    std::function<void()> onTablePaint_;
};

}
