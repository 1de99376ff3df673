#include "app/SingleInstance.h"

#include "engine/XrayEngine.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QQmlApplicationEngine>
#include <QThread>
#include <QTimer>
#include <QWindow>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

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
// Launches that may talk to us at once, and wait in the queue beyond them.
constexpr int kOpenRequestLimit = 8;
constexpr int kPendingLimit = 8;
constexpr auto kListenCheck = 2s;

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

#ifndef Q_OS_WIN
bool isPrivateFolder(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & 07777) == S_IRWXU;
}

// The folder beside the files that copies must not share (the core's
// process-id file, its configuration): made when missing.
QString folderInDataFolder()
{
    const QString path = QDir(dataFolderPath()).filePath(QStringLiteral("instance"));
    ::mkdir(QFile::encodeName(path).constData(), S_IRWXU);
    return isPrivateFolder(path) ? path : QString();
}
#endif

}  // namespace

QString singleInstanceFolder()
{
#ifdef Q_OS_WIN
    return QDir::tempPath();  // the user's own temporary folder
#else
    // Every copy of one user must meet in the same place, also one started
    // without the session's variables (after su, from cron): the session's
    // runtime folder when it is named, else the one the login manager makes
    // for the user, else a folder of the user's own that is always there.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivateFolder(runtime))
        return runtime;
    const QString session = QStringLiteral("/run/user/%1").arg(::geteuid());
    if (isPrivateFolder(session))
        return session;
    return folderInDataFolder();
#endif
}

SingleInstance::SingleInstance(QObject* parent) : QObject(parent)
{
    QObject::connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::claim()
{
    const QString folder = singleInstanceFolder();
    if (folder.isEmpty())
        return true;
    QDir().mkpath(folder);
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
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    m_server.setMaxPendingConnections(kPendingLimit);
    listen();
    // The server closes itself for good when it cannot take a connection (no
    // descriptor left): it listens again once it can.
    m_watch.setInterval(kListenCheck);
    QObject::connect(&m_watch, &QTimer::timeout, this, [this] {
        if (!m_server.isListening())
            listen();
    });
    m_watch.start();
    return true;
}

void SingleInstance::listen()
{
    // The socket of a crashed copy, or of our own closed server, is taken
    // over; the lock says no other copy runs.
    QLocalServer::removeServer(serverName());
    m_server.listen(serverName());
}

void SingleInstance::onConnection()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        // A launch sends one short line; a flood of connections is refused
        // beyond a few at a time, so that it cannot take every descriptor.
        if (m_openRequests >= kOpenRequestLimit) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++m_openRequests;
        QObject::connect(socket, &QObject::destroyed, this, [this] { --m_openRequests; });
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
