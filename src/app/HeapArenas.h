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

}  // namespace tovira
