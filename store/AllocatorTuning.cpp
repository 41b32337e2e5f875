#include "store/AllocatorTuning.hpp"

// Says which C library this is: without a header of its own first, the call below would be left
// out without a word.
#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#elif defined(__linux__)
#error "Freed memory is handed back through the GNU C library, which this build does not see"
#endif

namespace kestravo {

void releaseFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}
