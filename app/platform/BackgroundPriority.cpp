#include "app/platform/BackgroundPriority.hpp"

#include <sys/resource.h>
#include <unistd.h>

namespace kestravo {

void lowerThisThreadsPriority() {
    // On Linux a thread's niceness is its own: this leaves the other threads as they are.
    constexpr int kLowest = 19;
    (void)setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kLowest);
}

}
