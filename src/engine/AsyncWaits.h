#pragma once

#include <QHostAddress>

#include <qcoro/qcorotask.h>

#include <chrono>

class QProcess;
class QTcpSocket;

namespace tovira {

// Waits until a process that is being started runs (true) or failed to start
// (false). Unlike waiting for `started` alone, a failure ends the wait at once.
QCoro::Task<bool> waitForProcessStart(QProcess& process, std::chrono::milliseconds timeout);

// Connects a socket; true once connected, false as soon as the connection is
// refused or when the time-out has passed.
QCoro::Task<bool> connectSocket(QTcpSocket& socket, QHostAddress address, quint16 port,
                                std::chrono::milliseconds timeout);

}  // namespace tovira
