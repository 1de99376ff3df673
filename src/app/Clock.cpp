/*
 * Supplies time to the program: waits and timers whose lengths pass through one scale factor, a
 * wall clock that can be replaced, and a monotonic counter. The scale touches durations only, not
 * the wall clock or the counter.
 */
#include "app/Clock.h"

#include <QElapsedTimer>

#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <cmath>

namespace tovira {

Clock& Clock::instance()
{
    static Clock clock;
    return clock;
}

std::chrono::milliseconds Clock::scaled(std::chrono::milliseconds duration) const
{
    if (duration.count() <= 0 || m_scale == 1.0)
        return duration;
    const auto ms = std::llround(double(duration.count()) * m_scale);
    // Rounding may turn a short wait into 0, so the result is held at 1 ms: 3 ms at scale 0.1
    // becomes 1.
    return std::chrono::milliseconds(std::max<long long>(1, ms));
}

QCoro::Task<> Clock::sleep(std::chrono::milliseconds duration) const
{
    co_await QCoro::sleepFor(scaled(duration));
}

void Clock::start(QTimer& timer, std::chrono::milliseconds interval) const
{
    timer.start(scaled(interval));
}

void Clock::singleShot(std::chrono::milliseconds delay, const QObject* context,
                       std::function<void()> callback) const
{
    QTimer::singleShot(scaled(delay), context, std::move(callback));
}

QDateTime Clock::now() const
{
    return m_now ? m_now() : QDateTime::currentDateTime();
}

qint64 Clock::unixSeconds() const
{
    return now().toSecsSinceEpoch();
}

// Counts from the first call, so only differences between readings mean anything.
qint64 Clock::monotonicNs()
{
    static QElapsedTimer origin = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return origin.nsecsElapsed();
}

}  // namespace tovira
