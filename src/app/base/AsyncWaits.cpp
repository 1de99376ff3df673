#include "app/base/AsyncWaits.h"

#include "app/base/Clock.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpSocket>
#include <QThread>

namespace tovira {
namespace detail {

// Delivers the wake-ups of ended waits on the event loop's next turn. It
// belongs to the application: when the application ends with wake-ups still
// pending, it delivers them as it goes, so that their tasks return and free
// their frames instead of staying suspended for ever.
class WakeQueue : public QObject {
public:
    static void post(QPointer<SignalWake> wake)
    {
        static QPointer<WakeQueue> queue;
        QCoreApplication* app = QCoreApplication::instance();
        if (!queue && app && QThread::currentThread() == app->thread())
            queue = new WakeQueue(app);
        if (!queue) {
            // No application left to turn the event loop.
            if (wake)
                wake->wake();
            return;
        }
        queue->m_pending.append(std::move(wake));
        if (!std::exchange(queue->m_scheduled, true))
            QMetaObject::invokeMethod(queue.data(), &WakeQueue::deliver, Qt::QueuedConnection);
    }

    ~WakeQueue() override
    {
        // A woken task may wait anew; a few rounds end every chain that is
        // ending, without looping on one that never does.
        for (int round = 0; round < 8 && !m_pending.isEmpty(); ++round) deliver();
    }

private:
    using QObject::QObject;

    void deliver()
    {
        m_scheduled = false;
        const QList<QPointer<SignalWake>> pending = std::exchange(m_pending, {});
        // The guard drops a wake-up whose waiting task has been destroyed meanwhile.
        for (const QPointer<SignalWake>& wake : pending) {
            if (wake)
                wake->wake();
        }
    }

    QList<QPointer<SignalWake>> m_pending;
    bool m_scheduled = false;
};

SignalWake::SignalWake(std::chrono::milliseconds limit)
{
    if (limit.count() < 0)
        return;
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { end(false); });
    m_timer.start(limit);
}

void SignalWake::end(bool signalled)
{
    if (m_ended)
        return;  // a second emission, or the time limit after the signal
    m_ended = true;
    m_signalled = signalled;
    QObject::disconnect(m_signal);
    QObject::disconnect(m_destroyed);
    m_timer.stop();
    WakeQueue::post(this);
}

void SignalWake::wake()
{
    m_woken = true;
    // The task may end and free this object while it runs: nothing after it.
    if (const std::coroutine_handle<> waiting = std::exchange(m_waiting, {}))
        waiting.resume();
}

}  // namespace detail

namespace {

// Awaits state changes of `object` until `settled` holds or the time is up.
template <typename Object, typename Signal, typename Settled>
QCoro::Task<> awaitStateChanges(Object* object, Signal signal, std::chrono::milliseconds timeout,
                                Settled settled)
{
    const qint64 deadline = Clock::monotonicNs() + qint64(timeout.count()) * 1'000'000;
    while (!settled()) {
        const auto left = std::chrono::milliseconds((deadline - Clock::monotonicNs()) / 1'000'000);
        if (left.count() <= 0)
            co_return;
        const bool changed = co_await waitForSignal(object, signal, left);
        if (!changed)
            co_return;
    }
}

}  // namespace

QCoro::Task<> nextTurn()
{
    detail::SignalWake wake(kNoTimeLimit);
    wake.endNow();
    co_await wake.ended();
}

QCoro::Task<bool> waitForFinished(QNetworkReply& reply, std::chrono::milliseconds limit)
{
    if (reply.isFinished())
        co_return true;
    co_return co_await waitForSignal(&reply, &QNetworkReply::finished, limit);
}

QCoro::Task<bool> waitForExit(QProcess& process, std::chrono::milliseconds limit)
{
    if (process.state() == QProcess::NotRunning)
        co_return true;
    const QPointer<QProcess> alive(&process);
    co_await waitForSignal(&process, &QProcess::finished, limit);
    co_return !alive || alive->state() == QProcess::NotRunning;
}

QCoro::Task<bool> waitForProcessStart(QProcess& process, std::chrono::milliseconds timeout)
{
    co_await awaitStateChanges(&process, &QProcess::stateChanged, timeout,
                               [&process] { return process.state() != QProcess::Starting; });
    co_return process.state() == QProcess::Running;
}

QCoro::Task<bool> connectSocket(QTcpSocket& socket, QHostAddress address, quint16 port,
                                std::chrono::milliseconds timeout)
{
    socket.connectToHost(address, port);
    co_await awaitStateChanges(&socket, &QAbstractSocket::stateChanged, timeout, [&socket] {
        return socket.state() == QAbstractSocket::ConnectedState ||
               socket.state() == QAbstractSocket::UnconnectedState;
    });
    co_return socket.state() == QAbstractSocket::ConnectedState;
}

}  // namespace tovira
