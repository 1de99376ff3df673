#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QQmlApplicationEngine>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QWindow>

using namespace std::chrono_literals;

namespace tovira {
namespace {

// A later launch gives up on a copy that does not take its request in this
// time (one still starting, or one that hangs); it ends quietly either way.
constexpr qint64 kReachLimitMs = 3000;
constexpr unsigned long kReachRetryPauseMs = 100;
constexpr int kSocketWaitMs = 1000;
// A launch that connects and then says nothing is let go after this.
constexpr auto kRequestWait = 2s;
const QByteArray kShowRequest = QByteArrayLiteral("show\n");
constexpr qint64 kRequestLimit = 64;

QString lockPath()
{
    return QDir(singleInstanceFolder()).filePath(QStringLiteral("Tovira.lock"));
}

QString serverName()
{
#ifdef Q_OS_WIN
    // Pipe names are machine-wide: the per-user folder makes this user's own.
    const QByteArray folder = singleInstanceFolder().toUtf8();
    return QStringLiteral("Tovira-") +
           QString::fromLatin1(
               QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(16));
#else
    return QDir(singleInstanceFolder()).filePath(QStringLiteral("Tovira.socket"));
#endif
}

// Hands the show request to the running copy; false when it cannot be reached.
bool askRunningCopyToShow()
{
    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (!socket.waitForConnected(kSocketWaitMs))
        return false;
    socket.write(kShowRequest);
    const bool written = socket.waitForBytesWritten(kSocketWaitMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kSocketWaitMs);
    return written;
}

}  // namespace

QString singleInstanceFolder()
{
#ifdef Q_OS_WIN
    return QDir::tempPath();  // the user's own temporary folder
#else
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
#endif
}

SingleInstance::SingleInstance(QObject* parent) : QObject(parent)
{
    QObject::connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::claim()
{
    QDir().mkpath(singleInstanceFolder());
    m_lock = std::make_unique<QLockFile>(lockPath());
    // A running copy's lock never ages into a stale one; a crashed copy's lock
    // is stale because its process is gone.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        if (m_lock->error() != QLockFile::LockFailedError)
            return true;
        // The running copy listens right after taking the lock; give it a
        // moment when it has only just started.
        QElapsedTimer waited;
        waited.start();
        while (!askRunningCopyToShow() && waited.elapsed() < kReachLimitMs)
            QThread::msleep(kReachRetryPauseMs);
        return false;
    }
    // The socket of a crashed copy is taken over; the lock says none runs.
    QLocalServer::removeServer(serverName());
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    m_server.listen(serverName());
    return true;
}

void SingleInstance::onConnection()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(kRequestWait, socket, [socket] { socket->abort(); });
        QObject::connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            const QByteArray request = socket->read(kRequestLimit);
            if (request.startsWith(kShowRequest.trimmed()))
                emit showRequested();
            socket->disconnectFromServer();
        });
    }
}

void bringToFront(QQmlApplicationEngine& engine)
{
    for (QObject* root : engine.rootObjects()) {
        auto* window = qobject_cast<QWindow*>(root);
        if (!window)
            continue;
        if (window->windowStates() & Qt::WindowMinimized)
            window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
        window->show();
        window->raise();
        window->requestActivate();
    }
}

}  // namespace tovira
