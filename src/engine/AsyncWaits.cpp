#include "engine/AsyncWaits.h"

#include "app/Clock.h"

#include <QProcess>
#include <QTcpSocket>

#include <qcoro/qcorosignal.h>

namespace tovira {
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
        const auto changed = co_await qCoro(object, signal, left);
        if (!changed)
            co_return;
    }
}

}  // namespace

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
