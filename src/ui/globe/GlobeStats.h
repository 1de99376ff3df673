#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>

namespace tovira {

// CPU time the globe spends per frame outside the rasteriser, for the benchmark.
struct GlobeStats {
    std::atomic<int64_t> polishNs{0};       // GUI thread: marker groups and overlay shapes
    std::atomic<int64_t> overlayNs{0};      // part of it: the overlay's shapes
    std::atomic<int64_t> layerSyncNs{0};    // render thread: globe nodes and uniforms
    std::atomic<int64_t> overlaySyncNs{0};  // render thread: overlay geometry upload
    std::atomic<int64_t> frames{0};
};

GlobeStats& globeStats();

// This thread's CPU time.
inline int64_t threadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

}  // namespace tovira
