#include "store/AllocatorTuning.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace kestravo {
namespace {

// Calls of glibc's malloc_trim in this process (defined below, in its place).
std::atomic<int> trims = 0;

// Resident memory of the process, in megabytes.
double residentMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

// As a list of keyword rows is made: many small blocks, on a thread of their own, then freed on
// another thread, which leaves them in the first thread's arena.
TEST(AllocatorTuningTest, MemoryFreedInAnotherThreadsArenaGoesBackToTheSystem) {
    std::vector<std::unique_ptr<std::string>> blocks;
    std::thread([&] {
        for (int i = 0; i < 200'000; ++i) blocks.push_back(std::make_unique<std::string>(500, 'x'));
    }).join();
    const double held = residentMegabytes();
    blocks.clear();
    blocks.shrink_to_fit();
    releaseFreedMemory();
    EXPECT_LT(residentMegabytes(), held - 50);
}

// glibc's trim walks every arena under its lock: a thread that frees into the arena being trimmed
// (the GUI thread, freeing what another thread made) waits for the whole walk.
TEST(AllocatorTuningTest, ReleasingHoldsNoArenaOfOtherThreads) {
    releaseFreedMemory();
    EXPECT_EQ(trims, 0);
}

}
}

extern "C" int malloc_trim(std::size_t) {
    ++kestravo::trims;
    return 0;
}
