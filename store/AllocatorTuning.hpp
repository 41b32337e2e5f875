#pragma once

// A large read (the keyword table of a few thousand keywords sorts and decodes some 100 MB) frees
// memory that glibc hands back to the system at once, so every such read faults all of it in
// again, which costs more than the read itself where page faults are slow. This keeps freed memory
// for reuse instead, up to a bound. It changes the allocator of the whole process, so the program
// calls it once on start-up, and so do benchmarks that time reads as the program makes them.
namespace kestravo {

void tuneAllocatorForLargeReads();

}
