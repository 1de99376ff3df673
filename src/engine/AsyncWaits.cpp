#include "engine/AsyncWaits.h"

#include "app/Clock.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpSocket>

namespace tovira {
namespace detail {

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
    // Addressed to the application, which outlives every wait; the guard
    // drops the wake-up when the waiting task has been destroyed meanwhile.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [wake = QPointer<SignalWake>(this)] {
            if (wake)
                wake->wake();
        },
        Qt::QueuedConnection);
}

void SignalWake::wake()
{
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
