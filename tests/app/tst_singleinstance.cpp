// One copy per user: where the copies meet, and a first copy that stays
// reachable whatever later launches do to its socket.
#include "app/SingleInstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

using tovira::SingleInstance;
using tovira::singleInstanceFolder;

namespace {

constexpr char kClaimArgument[] = "--claim";
constexpr uid_t kAnotherUser = 65534;  // nobody

// Mode and owner as the folder itself has them, never those of a link's target.
bool isPrivateFolder(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & 07777) == S_IRWXU;
}

QString socketPath()
{
    return QDir(singleInstanceFolder()).filePath(QStringLiteral("Tovira.socket"));
}

// A connection to the socket that never says anything; -1 once no descriptor
// is left (or the queue is full).
int silentConnection(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot).size());
}

bool askToShow()
{
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(1000))
        return false;
    socket.write("show\n");
    return socket.waitForBytesWritten(1000);
}

}  // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;

    // A later launch of the program, as far as its claim: true when it met
    // the first copy and ended.
    bool laterLaunchMeetsTheFirst() const
    {
        QProcess later;
        later.setProcessChannelMode(QProcess::ForwardedChannels);
        later.start(QCoreApplication::applicationFilePath(), {QLatin1String(kClaimArgument)});
        return later.waitForFinished(30000) && later.exitStatus() == QProcess::NormalExit &&
               later.exitCode() == 0;
    }

private slots:
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        qputenv("XDG_DATA_HOME", m_home->filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_RUNTIME_DIR", m_home->path().toUtf8());
    }
    // The next test's folder goes to the machine's temporary folder, not into
    // this one's, which goes now.
    void cleanup()
    {
        qunsetenv("TMPDIR");
        m_home.reset();
    }

    // Started without the session's runtime folder (after su, from cron), or
    // with one that is not the user's own, every copy still meets the first
    // in a folder only the user can enter, never in a shared one.
    void copiesMeetInAPrivateFolder_data()
    {
        QTest::addColumn<QString>("runtime");  // "unset", "another user's"
        QTest::addColumn<bool>("trappedTemporaryFolder");
        QTest::newRow("no runtime folder") << "unset" << false;
        QTest::newRow("no runtime folder, the temporary one's fallback taken") << "unset" << true;
        QTest::newRow("another user's runtime folder") << "another user's" << false;
    }
    void copiesMeetInAPrivateFolder()
    {
        QFETCH(QString, runtime);
        QFETCH(bool, trappedTemporaryFolder);
        const bool needsAnotherUser = trappedTemporaryFolder || runtime != QLatin1String("unset");
        if (needsAnotherUser && ::geteuid() != 0)
            QSKIP("only root can make a folder of another user");
        // A temporary folder that every user shares, as /tmp is.
        const QString shared = m_home->filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(shared));
        QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
        qputenv("TMPDIR", shared.toUtf8());
        if (trappedTemporaryFolder) {
            const QString taken =
                shared + QStringLiteral("/runtime-") + qEnvironmentVariable("USER", "root");
            QVERIFY(QDir().mkpath(taken));
            QCOMPARE(::chown(QFile::encodeName(taken).constData(), kAnotherUser, kAnotherUser), 0);
        }
        if (runtime == QLatin1String("unset")) {
            qunsetenv("XDG_RUNTIME_DIR");
        } else {
            const QString theirs = m_home->filePath(QStringLiteral("theirs"));
            QVERIFY(QDir().mkpath(theirs));
            QCOMPARE(::chmod(QFile::encodeName(theirs).constData(), 0700), 0);
            QCOMPARE(::chown(QFile::encodeName(theirs).constData(), kAnotherUser, kAnotherUser), 0);
            qputenv("XDG_RUNTIME_DIR", theirs.toUtf8());
        }

        SingleInstance first;
        QSignalSpy shown(&first, &SingleInstance::showRequested);
        QVERIFY(first.claim());
        QVERIFY2(isPrivateFolder(singleInstanceFolder()), qPrintable(singleInstanceFolder()));
        QVERIFY(laterLaunchMeetsTheFirst());
        QVERIFY(!shown.isEmpty() || shown.wait(10000));
    }

    // Connections that take every descriptor the process may open close the
    // toolkit's server; it listens again once descriptors are free, and the
    // next launch still finds the window.
    void theServerOutlivesRunningOutOfDescriptors()
    {
        SingleInstance first;
        QSignalSpy shown(&first, &SingleInstance::showRequested);
        QVERIFY(first.claim());
        const QString path = socketPath();
        QVERIFY(QFile::exists(path));

        rlimit limit{};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &limit), 0);
        const rlimit lowered{rlim_t(openDescriptors() + 24), limit.rlim_max};
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
        std::vector<int> flood;
        for (int fd = silentConnection(path); fd >= 0; fd = silentConnection(path))
            flood.push_back(fd);
        const int lastError = errno;
        QVERIFY(!flood.empty());
        // The toolkit drops its socket file when it gives up on accepting.
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(path), 20000);
        for (const int fd : flood) ::close(fd);
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &limit), 0);
        QVERIFY2(lastError == EMFILE, std::strerror(lastError));

        QTRY_VERIFY_WITH_TIMEOUT(askToShow(), 20000);
        QVERIFY(!shown.isEmpty() || shown.wait(10000));
    }
};

int main(int argc, char** argv)
{
    // A later launch of the program, up to its claim: 0 when it met a running
    // copy and would end.
    if (argc > 1 && qstrcmp(argv[1], kClaimArgument) == 0) {
        QCoreApplication app(argc, argv);
        SingleInstance later;
        return later.claim() ? 1 : 0;
    }
    QCoreApplication app(argc, argv);
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"
