#pragma once

// What the benchmarks share: fresh database files, the process's memory and a limiter that never
// spaces.

#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "sources/HostRateLimiter.hpp"
#include "support/FakeTime.hpp"

namespace kestravo::bench {

// A path for a new database file of the benchmark, with no file or journal left there.
inline std::filesystem::path freshFile(const std::string& benchmark, const std::string& name) {
    namespace fs = std::filesystem;
    const auto folder = fs::temp_directory_path() / ("kestravo-" + benchmark + "-bench-" + std::to_string(getuid()));
    fs::create_directories(folder);
    const auto file = folder / name;
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix);
    return file;
}

// The median of three runs of a timing.
template <typename Timing> double medianOfThree(Timing time) {
    std::array<double, 3> times{time(), time(), time()};
    std::sort(times.begin(), times.end());
    return times[1];
}

// The kilobytes of one field of the process's status ("VmRSS:"); 0 when it is missing.
inline long statusKilobytes(const std::string& name) {
    std::ifstream status("/proc/self/status");
    std::string word;
    long kilobytes = 0;
    while (status >> word) {
        if (word == name && status >> kilobytes) break;
    }
    return kilobytes;
}

// The memory the process holds in RAM now.
inline double residentMegabytes() { return static_cast<double>(statusKilobytes("VmRSS:")) / 1024.0; }

// The most memory the process holds in RAM while one measured step runs, above what it held when
// the step began. Linux keeps the high-water mark; writing 5 to clear_refs lowers it to now.
class PeakResident {
public:
    PeakResident() {
        std::ofstream("/proc/self/clear_refs") << "5";
        start_ = statusKilobytes("VmRSS:");
    }
    double megabytes() const { return static_cast<double>(statusKilobytes("VmHWM:") - start_) / 1024.0; }

private:
    long start_;
};

inline std::shared_ptr<HostRateLimiter> noSpacing(const std::shared_ptr<testing::FakeClock>& clock,
                                                  const std::shared_ptr<testing::FakeSleeper>& sleeper) {
    return std::make_shared<HostRateLimiter>(clock, sleeper, HostRateLimiter::Intervals{}, 0.0, 0.25, [] { return 0; });
}

}
