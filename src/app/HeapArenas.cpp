#include "app/HeapArenas.h"

#include <QTimer>

#include <chrono>
#include <cstdlib>  // defines __GLIBC__ where it applies

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tovira {

void boundHeapArenas()
{
#if defined(__GLIBC__)
    // Blocks from 256 KiB up get their own mapping and go back on free; the
    // top of an arena is given back once 1 MiB of it is free.
    constexpr int kArenas = 2;
    constexpr int kOwnMappingFrom = 256 * 1024;
    constexpr int kGiveBackFrom = 1024 * 1024;
    mallopt(M_ARENA_MAX, kArenas);
    mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom);
    mallopt(M_TRIM_THRESHOLD, kGiveBackFrom);
#endif
}

void releaseFreedHeapSoon()
{
#if defined(__GLIBC__)
    static bool pending = false;
    if (pending)
        return;
    pending = true;
    constexpr auto kAfterDeferredDeletes = std::chrono::milliseconds(500);
    QTimer::singleShot(kAfterDeferredDeletes, [] {
        pending = false;
        malloc_trim(0);
    });
#endif
}

}  // namespace tovira
