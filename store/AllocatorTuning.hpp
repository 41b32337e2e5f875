#pragma once

// Memory the allocator keeps after it is freed. The process allocates through jemalloc (linked
// with this library): glibc's allocator hands back little of what is freed in a thread's arena
// unless every arena is trimmed under its lock, which holds any thread that frees into the arena
// meanwhile (the GUI thread, freeing what the database's threads made) for hundreds of
// milliseconds. jemalloc returns freed pages on background threads of its own.
namespace kestravo {

// Hands the free pages of every arena back to the system now rather than as they age: after a
// large list went that is not coming back (the keyword table of another app). Takes a few
// milliseconds, for a background thread; threads that allocate meanwhile are not held.
void releaseFreedMemory();

}
