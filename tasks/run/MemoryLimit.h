// The C library's allocator fitted to the batch program's runs.
//
// Each thread that allocates gets an arena of its own, up to eight for each
// core, and each arena keeps what its thread freed: with fifteen workers the
// freed chunk buffers of every task stay in the resident size until the end
// (three tasks at once reached 20 MiB, forty folders 27 MiB). Buffers are
// reused from chunk to chunk, so few arenas cost no time. Blocks from 64 KiB
// on, the chunks' bytes and texts, are mapped apart and given back when freed.
//
// Each arena also reserves 64 MiB of address space: under a limit of the
// address space (ulimit -v) of a GiB or two the reservations alone would
// exhaust it, and allocations would fail over and over, very slowly,
// although the run needs a few tens of MiB.
#pragma once

namespace ortava {

// At most four arenas, fewer where the address space is limited (as many as
// take at most a quarter of it, at least one), and the mapping threshold at
// 64 KiB. Called first thing in main, before any thread starts.
void FitAllocatorToTheRun();

}  // namespace ortava
