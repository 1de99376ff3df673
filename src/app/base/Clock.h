#pragma once

#include <QDateTime>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>

namespace tovira {

// The one seam through which every delay, interval and time-out of the program
// passes. Tests shrink the time scale to run the program's long waits fast and
// may fix the wall clock; the program itself always runs at scale 1.
class Clock {
public:
    static Clock& instance();

    // A program duration as it should elapse (never shorter than 1 ms when positive).
    std::chrono::milliseconds scaled(std::chrono::milliseconds duration) const;
    int scaledMs(std::chrono::milliseconds duration) const { return int(scaled(duration).count()); }

    // Waits for a program duration: true once it has passed, false when the
    // application ends first (the caller then returns at once).
    QCoro::Task<bool> sleep(std::chrono::milliseconds duration) const;

    // Starts a timer with a program interval.
    void start(QTimer& timer, std::chrono::milliseconds interval) const;

    // Runs a callback once after a program duration; the context bounds its life.
    void singleShot(std::chrono::milliseconds delay, const QObject* context,
                    std::function<void()> callback) const;

    // Wall-clock time (local) and the Unix time in whole seconds.
    QDateTime now() const;
    qint64 unixSeconds() const;

    // Monotonic time for measuring latencies; never scaled.
    static qint64 monotonicNs();

    double timeScale() const { return m_scale; }
    void setTimeScale(double scale) { m_scale = scale; }
    void setNow(std::function<QDateTime()> now) { m_now = std::move(now); }

private:
    double m_scale = 1.0;
    std::function<QDateTime()> m_now;
};

}  // namespace tovira
