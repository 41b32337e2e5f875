// Preloaded into the program's own binary, so that the window benchmark can time the program's
// start up to its `main` (the loader mapping and relocating its libraries, their constructors)
// rather than its own, which links more. It stands in for the program's `main`: it prints
// "msToMain <ms>", counted from the steady-clock time in KESTRAVO_BENCH_START, and ends the process
// before the program does anything.

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

using Main = int (*)(int, char**, char**);
using StartMain = int (*)(Main, int, char**, void (*)(), void (*)(), void (*)(), void*);

int reportAndEnd(int, char**, char**) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const char* start = std::getenv("KESTRAVO_BENCH_START");
    const long long nanoseconds =
        (long long)now.tv_sec * 1'000'000'000LL + now.tv_nsec - (start ? std::strtoll(start, nullptr, 10) : 0);
    std::printf("msToMain %.3f\n", double(nanoseconds) / 1e6);
    std::fflush(stdout);
    _exit(0);
}

}

// The C library calls the program's `main` through this function.
extern "C" int __libc_start_main(Main, int argc, char** argv, void (*init)(), void (*fini)(), void (*rtldFini)(),
                                 void* stackEnd) {
    const auto next = reinterpret_cast<StartMain>(dlsym(RTLD_NEXT, "__libc_start_main"));
    return next(reportAndEnd, argc, argv, init, fini, rtldFini, stackEnd);
}
