// The C library's allocator fitted to a limit on the program's address space
// (ulimit -v). Each thread's allocation arena reserves 64 MiB of address
// space, so that with many threads under a limit of a GiB or two the
// reservations alone exhaust it: allocations fail over and over, very slowly,
// although the run needs a few tens of MiB.
#pragma once

namespace ortava {

// Where the address space is limited, allows as many arenas as take at most
// a quarter of it (at least one). Called first thing in main, before any
// thread starts.
void FitAllocatorToAddressLimit();

}  // namespace ortava
