#pragma once

// One run of the program's window over a library, in a process of its own started for it, so that
// the process's start (linking, the application object, the fonts) counts as it does for the
// program and no memory an earlier run freed counts for this one.
//
// The parent starts the process and reads its figures; the process starts the program's own run
// (KestravoRun) over the library with every outside service on a loopback App Store, then meets the
// window as a user does: the rows shown, memory 10 s later, a switch to a small app and back, a
// sort by a column, a row selected and read out by a screen reader when one is on the accessibility
// bus, a word typed into the table's search and erased key by key, memory 10 s later, a key typed
// as soon as the rows are back from another switch, the live changes of bench/LiveChanges.hpp and
// memory 10 s later, with the GUI thread's longest stall in each step. The parent also starts the
// program's own binary up to its `main`, and an empty window up to its first paint, for the time
// each takes.

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace kestravo::bench {

// The figures of one run, by name, and a label saying how the window was drawn; runs the process
// and waits for it. Throws std::runtime_error when the process fails.
struct WindowFigures {
    std::map<std::string, double> counters;
    std::string label;
};
WindowFigures runWindowProcess(const std::filesystem::path& library, int keywords);

// The process's main, when the arguments ask for a window run; none otherwise.
std::optional<int> windowProcessMain(int argc, char** argv);

}
