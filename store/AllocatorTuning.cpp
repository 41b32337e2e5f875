#include "store/AllocatorTuning.hpp"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace kestravo {

void tuneAllocatorForLargeReads() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
#endif
}

}
