#pragma once

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <coroutine>
#include <memory>

class QNetworkReply;
class QProcess;
class QTcpSocket;

namespace tovira {

// The time limit of a wait that waits for ever.
inline constexpr std::chrono::milliseconds kNoTimeLimit{-1};

// Deletes an object on the event loop's next turn: for objects whose signal
// may still be on the stack (a reply, its client, a process).
struct DeleteLater {
    void operator()(QObject* object) const
    {
        if (object)
            object->deleteLater();
    }
};
template <typename T>
using LaterPtr = std::unique_ptr<T, DeleteLater>;

// Tells those who wait that something has ended; `ended` stays set, so a
// waiter that comes late need not wait.
class Completion : public QObject {
    Q_OBJECT
public:
    bool ended() const { return m_ended; }
    void end()
    {
        m_ended = true;
        emit done();
    }

signals:
    void done();

private:
    bool m_ended = false;
};

namespace detail {

// Wakes one waiting task once: for the first of the sender's signal, the
// sender's destruction and the time limit. The task is woken from a call of
// its own on the event loop, never inside the sender's signal, so it may
// destroy the sender; a wake-up still queued when the wait has ended is
// dropped, because it finds the wait gone.
class SignalWake : public QObject {
public:
    explicit SignalWake(std::chrono::milliseconds limit);

    template <typename Sender, typename Signal>
    void watch(const Sender* sender, Signal signal)
    {
        m_signal = QObject::connect(
            sender, signal, this, [this] { end(true); }, Qt::DirectConnection);
        m_destroyed = QObject::connect(
            sender, &QObject::destroyed, this, [this] { end(false); }, Qt::DirectConnection);
    }

    // Ends the wait now; the task still wakes on a later turn of the event loop.
    void endNow() { end(true); }

    // Awaited by reference: the wake stays where the waiting task keeps it.
    struct Awaiter {
        SignalWake* wake;
        bool await_ready() const noexcept { return wake->m_woken; }
        void await_suspend(std::coroutine_handle<> waiting) noexcept { wake->m_waiting = waiting; }
        bool await_resume() const noexcept { return wake->m_signalled; }
    };
    Awaiter ended() { return Awaiter{this}; }

private:
    friend class WakeQueue;
    void end(bool signalled);
    void wake();

    QTimer m_timer;
    QMetaObject::Connection m_signal;
    QMetaObject::Connection m_destroyed;
    std::coroutine_handle<> m_waiting;
    bool m_ended = false;
    bool m_signalled = false;
    // Woken before the task waited (no event loop left to wait for).
    bool m_woken = false;
};

}  // namespace detail

// The program's one wait for a signal: true when `sender` emitted `signal`,
// false when the time limit (kNoTimeLimit: none) passed first or the sender was
// destroyed. The caller checks beforehand that what it waits for has not
// already happened.
template <typename Sender, typename Signal>
QCoro::Task<bool> waitForSignal(const Sender* sender, Signal signal,
                                std::chrono::milliseconds limit = kNoTimeLimit)
{
    if (!sender)
        co_return false;
    detail::SignalWake wake(limit);
    wake.watch(sender, signal);
    co_return co_await wake.ended();
}

// Resumes the waiting task on a later turn of the event loop, so that a loop
// whose steps may all end at once still lets input, timers and signals through.
QCoro::Task<> nextTurn();

// Waits until a reply has finished (true) or the time limit has passed.
QCoro::Task<bool> waitForFinished(QNetworkReply& reply,
                                  std::chrono::milliseconds limit = kNoTimeLimit);

// Waits until a process has ended (true, also when it was not running) or the
// time limit has passed.
QCoro::Task<bool> waitForExit(QProcess& process, std::chrono::milliseconds limit);

// Waits until a process that is being started runs (true) or failed to start
// (false). Unlike waiting for `started` alone, a failure ends the wait at once.
QCoro::Task<bool> waitForProcessStart(QProcess& process, std::chrono::milliseconds timeout);

// Connects a socket; true once connected, false as soon as the connection is
// refused or when the time-out has passed.
QCoro::Task<bool> connectSocket(QTcpSocket& socket, QHostAddress address, quint16 port,
                                std::chrono::milliseconds timeout);

}  // namespace tovira
