#include "store/AllocatorTuning.hpp"

#include <jemalloc/jemalloc.h>

#include <string>

// Read by jemalloc as it starts. Freed pages age and go back on the allocator's own background
// threads; without them the thread that happens to allocate when pages come of age (the GUI
// thread as often as any) returns them.
const char* malloc_conf = "background_thread:true";

namespace kestravo {

void releaseFreedMemory() {
    // Threads that allocate or free meanwhile only try each arena's decay lock, and go on.
    static const std::string purgeAll = "arena." + std::to_string(MALLCTL_ARENAS_ALL) + ".purge";
    mallctl(purgeAll.c_str(), nullptr, nullptr, nullptr, 0);
}

}
