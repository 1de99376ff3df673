#include "app/base/Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <coroutine>
#include <utility>

namespace tovira {
namespace {

// Suspends a task until a timer fires. The timer belongs to the application,
// so a sleep still pending when the application ends is woken (with false)
// as its timer is destroyed: the task returns and its frame is freed instead
// of waiting for ever.
class Sleep {
public:
    explicit Sleep(std::chrono::milliseconds duration) : m_duration(duration) {}
    Sleep(const Sleep&) = delete;
    Sleep& operator=(const Sleep&) = delete;
    ~Sleep()
    {
        // Only when the waiting task is destroyed while it sleeps.
        if (m_timer && !std::exchange(m_woken, true)) {
            QObject::disconnect(m_timer, nullptr, nullptr, nullptr);
            delete m_timer.data();
        }
    }

    void start(std::coroutine_handle<> waiting)
    {
        QCoreApplication* app = QCoreApplication::instance();
        // Without a running application (or off its thread) nothing could
        // end the sleep but its timer.
        QObject* owner = app && QThread::currentThread() == app->thread() ? app : nullptr;
        auto* timer = new QTimer(owner);
        m_timer = timer;
        timer->setSingleShot(true);
        // The timer's own signal is on the stack when the task resumes: it is
        // deleted on the next turn, never inside its signal.
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer, waiting] {
            m_woken = true;
            m_elapsed = true;
            QObject::disconnect(timer, &QObject::destroyed, nullptr, nullptr);
            timer->deleteLater();
            waiting.resume();  // may free this sleep: nothing after it
        });
        QObject::connect(timer, &QObject::destroyed, [this, waiting] {
            if (std::exchange(m_woken, true))
                return;
            waiting.resume();
        });
        timer->start(m_duration);
    }

    bool elapsed() const noexcept { return m_elapsed; }

    // Awaited by reference: the sleep stays where the sleeping task keeps it.
    struct Awaiter {
        Sleep* sleep;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiting) { sleep->start(waiting); }
        bool await_resume() const noexcept { return sleep->elapsed(); }
    };
    Awaiter passed() { return Awaiter{this}; }

private:
    std::chrono::milliseconds m_duration;
    QPointer<QTimer> m_timer;
    bool m_woken = false;
    bool m_elapsed = false;
};

}  // namespace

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
    return std::chrono::milliseconds(std::max<long long>(1, ms));
}

QCoro::Task<bool> Clock::sleep(std::chrono::milliseconds duration) const
{
    Sleep sleeping(scaled(duration));
    co_return co_await sleeping.passed();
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
