#pragma once

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <cstdint>

#if defined(Q_OS_WIN)
#include <qt_windows.h>
#else
#include <time.h>
#endif

namespace tovira {

// CPU time the globe spends per frame outside the rasteriser. Counted only
// while a benchmark has switched it on: reading a thread clock every frame is
// not free, and nobody reads the figures otherwise.
struct GlobeStats {
    std::atomic<bool> enabled{false};
    std::atomic<int64_t> polishNs{0};       // GUI thread: marker groups and overlay shapes
    std::atomic<int64_t> overlayNs{0};      // part of it: the overlay's shapes
    std::atomic<int64_t> layerSyncNs{0};    // render thread: globe nodes and uniforms
    std::atomic<int64_t> overlaySyncNs{0};  // render thread: overlay geometry upload
    std::atomic<int64_t> frames{0};

    void reset()
    {
        polishNs = 0;
        overlayNs = 0;
        layerSyncNs = 0;
        overlaySyncNs = 0;
        frames = 0;
    }
};

GlobeStats& globeStats();

// This thread's CPU time; wall time where the platform has no thread clock.
inline int64_t threadCpuNs()
{
#if defined(Q_OS_WIN)
    FILETIME created, exited, kernel, user;
    if (GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user)) {
        const auto ticks = [](const FILETIME& t) {
            return (int64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime;
        };
        return (ticks(kernel) + ticks(user)) * 100;  // 100 ns units
    }
#elif defined(CLOCK_THREAD_CPUTIME_ID)
    timespec ts{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) == 0)
        return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
#endif
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Adds the thread time of its scope to one counter, when profiling is on.
class GlobeTimer {
public:
    explicit GlobeTimer(std::atomic<int64_t>& into)
        : m_into(into), m_started(globeStats().enabled ? threadCpuNs() : -1)
    {
    }
    ~GlobeTimer()
    {
        if (m_started >= 0)
            m_into += threadCpuNs() - m_started;
    }
    GlobeTimer(const GlobeTimer&) = delete;
    GlobeTimer& operator=(const GlobeTimer&) = delete;

private:
    std::atomic<int64_t>& m_into;
    int64_t m_started;
};

}  // namespace tovira
