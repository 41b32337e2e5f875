#pragma once

// Memory the allocator keeps after it is freed. glibc gives each thread that allocates much an arena
// of its own and hands back little of what is freed there: a large list decoded on one thread and
// freed after the next was decoded on another stays in the process for the rest of the run.
namespace kestravo {

// Hands the free memory of every arena back to the system: after a large list went that is not
// coming back (the keyword table of another app). Takes a few milliseconds and each arena's lock
// in turn: for a background thread.
void releaseFreedMemory();

}
