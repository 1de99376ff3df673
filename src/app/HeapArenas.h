#pragma once

namespace tovira {

// Bounds the C library's allocator for a program left open for weeks. glibc
// gives each thread that allocates its own arena (up to eight per core), and
// the network, transfer and render threads of every speed test each take one:
// what a thread freed stays in its arena, mapped, so each test left several
// MiB of resident memory behind. Two arenas are enough for the few threads
// that work at once. The thresholds are fixed, too: left to themselves they
// rise with the largest block ever freed, after which the large buffers of a
// transfer come from the arenas instead of being handed back to the system.
// Call first in main, before any thread exists: an arena once made stays.
void boundHeapArenas();

// Gives the system back the whole pages inside freed heap blocks, once the
// event loop has deleted what was deleted later. A burst of work (a speed
// test, with megabytes of transfer buffers on threads of their own) frees
// most of what it took, but an arena only shrinks from its top, and the blocks
// that stay live above the freed ones keep those pages resident. Call from the
// main thread when such a burst is over; calls within the delay make one
// release, which costs a walk over the arenas.
void releaseFreedHeapSoon();

}  // namespace tovira
