#include "FakeCommands.h"
#include "LocalHttpServer.h"
#include "app/base/Clock.h"
#include "app/base/Localisation.h"
#include "engine/GnomeSystemProxy.h"
#include "engine/ProcessIds.h"
#include "engine/ProxyHttpOverrides.h"
#include "engine/SystemProxy.h"
#include "engine/WindowsSystemProxy.h"
#include "engine/XrayEngine.h"
#include "support/TestSupport.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <csignal>

using namespace tovira;
using tovira::test::await;
using Status = QHttpServerResponder::StatusCode;

namespace {

const QString kLink = QStringLiteral("socks://127.0.0.1:1080#node");
// Schema, space, key: the form in which FakeCommands stores a setting. Values keep their gsettings
// quoting, so a mode compares as 'manual' with the single quotes included.
const QString kMode = QStringLiteral("org.gnome.system.proxy mode");
// Given to the Clock in initTestCase(). A bound on a duration of the engine's has to be multiplied
// by it: 3000 ms becomes 600 ms.
constexpr double kTimeScale = 0.2;

// TOVIRA_FAKES_DIR has to be set by whoever runs the test; the folder under it must hold the fake
// executable named xray.
QString fakeCoreDir()
{
    return qEnvironmentVariable("TOVIRA_FAKES_DIR") + QStringLiteral("/xray-core");
}

// The state of each recorded statusChanged signal, in order of emission. Repeats are kept: a
// connected engine signals again as its elapsed time or rates change, so a test that stays
// connected compares only the head of the list.
QStringList states(const QSignalSpy& spy)
{
    QStringList result;
    for (const QList<QVariant>& arguments : spy)
        result.append(arguments.first().value<ConnectionStatus>().state());
    return result;
}

// A file that is missing or cannot be opened reads as an empty string, so a test that must tell
// the two apart asks QFile::exists() instead.
QString readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The file is closed, and so flushed, when the function returns, which lets another process read
// it straight away. A failing QVERIFY here leaves only this helper: the test is marked as failed
// but runs on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A GET that the test waits for; the body, or none on failure.
std::optional<QByteArray> get(QNetworkAccessManager& client, const QString& address)
{
    // Owning the reply here means that giving up after the timeout also drops the request.
    std::unique_ptr<QNetworkReply> reply(client.get(QNetworkRequest(QUrl(address))));
    // A reply that has already finished would not signal again, so isFinished() is asked before
    // waiting for the signal.
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    if (!reply->isFinished() && !finished.wait(10000))
        return std::nullopt;
    // An HTTP error status such as 404 or 503 counts as an error here too, not just a broken
    // connection.
    if (reply->error() != QNetworkReply::NoError)
        return std::nullopt;
    return reply->readAll();
}

// The core's metrics address, served by the test: good samples first, then a
// failure of the kind the test picks. The core's HTTP inbound carries the
// requests to it, as it carries all of the program's traffic while connected.
class MetricsStandIn : public QObject {
public:
    enum class Failure { none, unavailable, reset, silent };

    // 17893 is the port on which the engine looks for metrics. The fake core must have been told
    // not to open it (TOVIRA_FAKE_CORE_NO_METRICS), otherwise listening fails and this returns
    // false.
    bool listen()
    {
        // A server otherwise follows the application-wide proxy, and this one has to bind the
        // loopback port itself.
        m_server.setProxy(QNetworkProxy::NoProxy);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) serve(socket);
        });
        return m_server.listen(QHostAddress::LocalHost, 17893);
    }
    // The setting is read when a request is complete, so it also governs a connection that is
    // already open but has not sent its whole request.
    void failFromNowOn(Failure failure) { m_failure = failure; }
    int failedRequests() const { return m_failed; }

private:
    void serve(QTcpSocket* socket)
    {
        socket->setParent(this);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            // A request may arrive in pieces. Peeking leaves the bytes in the buffer, so the next
            // readyRead sees the request from its start until the blank line that ends the headers
            // is there.
            if (!socket->peek(64 * 1024).contains("\r\n\r\n"))
                return;
            // Counted before the answer is chosen, so that a request which gets no answer at all
            // still shows up in the count the tests wait for.
            if (m_failure != Failure::none)
                ++m_failed;
            switch (m_failure) {
                case Failure::none: {
                    socket->readAll();
                    // The totals grow by a fixed step per good sample: the first reports 40,000
                    // down and 10,000 up, the second 80,000 and 20,000. Successive samples
                    // therefore always differ, which gives rates above zero in both directions.
                    m_total += 40'000;
                    const QByteArray body =
                        QStringLiteral(
                            R"({"stats":{"outbound":{"proxy":{"uplink":%1,"downlink":%2}}}})")
                            .arg(m_total / 4)
                            .arg(m_total)
                            .toUtf8();
                    socket->write(
                        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                        "Content-Length: " +
                        QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    // Closes after the pending bytes have been written, so the answer is not cut
                    // short. The next sample needs a new connection.
                    socket->disconnectFromHost();
                    break;
                }
                case Failure::unavailable:
                    socket->readAll();
                    socket->write("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n");
                    socket->disconnectFromHost();
                    break;
                case Failure::reset:
                    socket->abort();  // unread bytes: the kernel resets the connection
                    break;
                // The connection stays open, so the asking side has to end the wait by itself.
                case Failure::silent:
                    socket->readAll();  // and never a word back
                    break;
            }
        });
    }

    QTcpServer m_server;
    Failure m_failure = Failure::none;
    qint64 m_total = 0;
    int m_failed = 0;
};

}  // namespace

// A macro rather than a function, because QVERIFY2 returns from the function it stands in and a
// failed connect must end the test itself. connect() answers nothing on success and the message
// for the user on failure; that message becomes the failure text.
#define VERIFY_CONNECTS(engine)                                      \
    do {                                                             \
        const auto answer_ = await((engine).connect(kLink));         \
        QVERIFY2(!answer_, qPrintable(answer_.value_or(QString()))); \
    } while (false)

// QtTest calls init() and cleanup() around each row of a data table too, so rows share no home
// folder, command state or engine. They do share the process: environment, language and command
// search path survive a test, and a test that changes one of them restores it unless init() sets
// it again.
class TestXrayEngine : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;
    // Has to be there until the engine has disconnected, since the engine clears the system proxy
    // through these commands.
    std::unique_ptr<FakeCommands> m_commands;
    std::unique_ptr<XrayEngine> m_engine;

    QString coreLogPath() const { return m_home->filePath(QStringLiteral("core.log")); }
    // Read from disk at each call, so a QTRY macro around it sees lines that the core process has
    // added in the meantime.
    QStringList coreLog() const
    {
        return readFile(coreLogPath()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The process ids of the cores that logged a start, in log order, whether they still run or
    // not. A line beginning "start pid=4711" yields 4711. Cores started by startForeignCore()
    // inherit the same log setting and are listed as well.
    QList<qint64> startedCores() const
    {
        QList<qint64> pids;
        static const QRegularExpression start(QStringLiteral("^start pid=(\\d+)"));
        for (const QString& line : coreLog()) {
            if (const auto match = start.match(line); match.hasMatch())
                pids.append(match.captured(1).toLongLong());
        }
        return pids;
    }
    // The executable's path goes along with the id, so that the question is about a core and not
    // about whatever process holds that number.
    static bool coreRuns(qint64 pid) { return processRunsExecutable(pid, xrayExePath()); }

    // Holds the next connect midway until the commands are released: in the
    // system proxy's first write (the core is up by then), or else while it
    // waits for a core that is slow to open its port.
    static QStringList firstProxySet()
    {
        // One list entry per argument, the quotes being part of the value. The list is compared
        // with the recorded calls, and joined with spaces it names the command to hold.
        return {"gsettings", "set", "org.gnome.system.proxy.http", "host", "'127.0.0.1'"};
    }
    // To be called before connect(): the core process takes the delay from the environment it is
    // started with.
    void holdTheConnectMidway(bool duringProxySet)
    {
        if (duringProxySet)
            m_commands->holdOn(firstProxySet().join(QLatin1Char(' ')));
        else
            qputenv("TOVIRA_FAKE_CORE_START_DELAY_MS", "2000");
    }
    // The QTRY macros run the event loop, which the pending connect needs to get anywhere. In the
    // slow-port case the core's start line is the sign to go on, as it is logged before the port
    // opens.
    void waitMidway(bool duringProxySet)
    {
        if (duringProxySet)
            QTRY_VERIFY(m_commands->calls().contains(firstProxySet()));
        else
            QTRY_COMPARE(startedCores().size(), 1);
    }

    // A core left running: by a crash of the program, on the program's own
    // configuration file, or the user's own on a file of theirs.
    std::unique_ptr<QProcess> startForeignCore(const QString& config = coreConfigPath())
    {
        // The file names the HTTP and metrics ports that the engine's own core needs, so a core
        // left running on it stands in the way of the next connect.
        writeFile(config,
                  R"({"inbounds":[{"protocol":"http","listen":"127.0.0.1","port":17891}],)"
                  R"("outbounds":[{"tag":"proxy"}],"metrics":{"listen":"127.0.0.1:17893"}})");
        auto process = std::make_unique<QProcess>();
        process->start(xrayExePath(), {QStringLiteral("run"), QStringLiteral("-c"), config});
        // Only says that the process exists. Callers wait for its line in the core log before they
        // rely on it.
        process->waitForStarted();
        // The caller owns the process, and a QProcess that is destroyed kills a child that is
        // still running.
        return process;
    }

private slots:
    // Both settings hold for the whole process, so they are made once, before the first engine
    // exists.
    void initTestCase()
    {
        ProxyHttpOverrides::install();
        Clock::instance().setTimeScale(kTimeScale);
    }

    // The order matters: the paths below lie in the new home folder, and the fake commands are in
    // place before an engine could call them.
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        // The data folder follows the per-user data location.
        qputenv("XDG_DATA_HOME", m_home->filePath(QStringLiteral("data")).toUtf8());
        qputenv("TOVIRA_XRAY_DIR", fakeCoreDir().toUtf8());
        qputenv("TOVIRA_FAKE_CORE_LOG", coreLogPath().toUtf8());
        // The environment outlives a test. Clearing the fake core's switches here means that a
        // test may set one and end anywhere without changing the behaviour of the next test's
        // core.
        for (const char* name : {"TOVIRA_FAKE_CORE_START_DELAY_MS", "TOVIRA_FAKE_CORE_NO_HTTP",
                                 "TOVIRA_FAKE_CORE_FAIL_LINES", "TOVIRA_FAKE_CORE_IGNORE_TERM",
                                 "TOVIRA_FAKE_CORE_EXIT_AFTER_MS", "TOVIRA_FAKE_CORE_METRICS_FILE",
                                 "TOVIRA_FAKE_CORE_NO_METRICS"})
            qunsetenv(name);
        m_commands = std::make_unique<FakeCommands>();
        m_engine = std::make_unique<XrayEngine>(platformSystemProxy());
    }

    // The findings are gathered first and verified last, because a failing QVERIFY returns at once
    // and would skip the disconnect and the teardown. The log has to be read while the home folder
    // still exists.
    void cleanup()
    {
        // Whatever went wrong, no system proxy is left pointing at a core that is not up.
        const bool up = m_engine->coreProcessId() != 0 && coreRuns(m_engine->coreProcessId());
        const bool proxyLeftOn = !up && (systemProxyActive() || await(isOwnSystemProxy()));
        await(m_engine->disconnect());
        m_engine.reset();
        bool coreLeft = false;
        for (const qint64 pid : startedCores()) coreLeft = coreLeft || coreRuns(pid);
        m_commands.reset();
        QVERIFY2(!proxyLeftOn, "the system proxy was left on without a core");
        QVERIFY2(!coreLeft, "a core was left running");
        // Holds for a test that ended connected too: the disconnect above must have switched the
        // proxy off.
        QVERIFY(!systemProxyActive());
    }

    // One pass through a whole connection: connect, status, files, each way into the core, latency
    // probe, disconnect. The steps build on each other, as the last check lists the requests the
    // target received over the whole test.
    void connectRoutesTheProgramThroughTheCoreUntilDisconnect()
    {
        LocalHttpServer target;
        QVERIFY(target.listen());
        target.answer(Status::Ok, QByteArray(300'000, 'x'));
        // Made before the connect and used again after the disconnect, so the route has to be
        // chosen per request and not when the client is created.
        const std::unique_ptr<QNetworkAccessManager> client(createAppHttpClient());  // made before
        QSignalSpy spy(m_engine.get(), &ConnectionEngine::statusChanged);

        VERIFY_CONNECTS(*m_engine);
        QVERIFY(systemProxyActive());
        QCOMPARE(m_commands->gsettings(kMode), QStringLiteral("'manual'"));
        QTRY_COMPARE(m_engine->status().state(), QStringLiteral("CONNECTED"));
        // Later ticks add more CONNECTED entries, hence only the first two.
        QCOMPARE(states(spy).mid(0, 2), (QStringList{"CONNECTING", "CONNECTED"}));
        // The first connected status has no earlier sample to compare with, so its rates must be
        // present and exactly zero. The elapsed time may have reached one second on a slow
        // machine.
        const auto first = spy.at(1).first().value<ConnectionStatus>();
        QCOMPARE(first.upRate(), 0);
        QCOMPARE(first.downRate(), 0);
        QVERIFY(first.elapsed() == "00:00:00" || first.elapsed() == "00:00:01");

        // The core got its files and its asset folder; the configuration is the user's alone.
        QCOMPARE(readFile(corePidPath()), QString::number(m_engine->coreProcessId()));
        // In QFileDevice's flags 0x0070 is the group's and 0x0007 is everyone else's read, write
        // and execute bits, so the masked result must be empty.
        QCOMPARE(QFile::permissions(coreConfigPath()) & 0x0077, QFileDevice::Permissions());
        QCOMPARE(startedCores().size(), 1);
        QVERIFY(coreLog().first().endsWith(
            QStringLiteral("config=%1 asset=%2").arg(coreConfigPath(), fakeCoreDir())));

        // The program's own requests, loopback ones included, go through the core.
        QCOMPARE(get(*client, target.address() + QStringLiteral("/big"))->size(), 300'000);
        QVERIFY(coreLog().contains(QStringLiteral("http GET %1/big").arg(target.address())));
        // The download shows as a high rate in some ticks only, so the recorded signals are
        // searched rather than the current status. The limit is 100,000 * 0.2 = 20,000; a status
        // without a rate counts as 0.
        QTRY_VERIFY([&] {
            for (const QList<QVariant>& arguments : spy) {
                if (arguments.first().value<ConnectionStatus>().downRate().value_or(0) >
                    100'000 * kTimeScale)
                    return true;
            }
            return false;
        }());

        // The core's other doors: a tunnel through the HTTP inbound, and the socks inbound.
        for (const QNetworkProxy& door :
             {QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", 17891),
              QNetworkProxy(QNetworkProxy::Socks5Proxy, "127.0.0.1", 17890)}) {
            QTcpSocket socket;
            socket.setProxy(door);
            QByteArray answer;
            QObject::connect(&socket, &QTcpSocket::readyRead, &socket,
                             [&] { answer += socket.readAll(); });
            // With a proxy, connected comes only after the tunnel stands, so the request cannot
            // get mixed up with the proxy handshake.
            QObject::connect(&socket, &QTcpSocket::connected, &socket,
                             [&] { socket.write("GET /raw HTTP/1.0\r\n\r\n"); });
            socket.connectToHost(QHostAddress::LocalHost, target.port());
            // Comparing the end of the raw stream shows that the whole body came through the
            // tunnel, whatever headers precede it.
            QTRY_VERIFY(answer.endsWith(QByteArray(300'000, 'x')));
            QVERIFY(answer.startsWith("HTTP/1."));
        }
        QVERIFY(coreLog().contains(QStringLiteral("connect 127.0.0.1:%1").arg(target.port())));
        QVERIFY(coreLog().contains(QStringLiteral("socks 127.0.0.1:%1").arg(target.port())));

        // The health check's probe runs through the tunnel too.
        LocalHttpServer speedTest;
        QVERIFY(speedTest.listen());
        qputenv("TOVIRA_TEST_SPEEDTEST_BASE", speedTest.address().toUtf8());
        QVERIFY(await(m_engine->measureLinkLatency(kLink)) >= 1);
        // This variable is not in the list that init() clears, so the test removes it itself.
        qunsetenv("TOVIRA_TEST_SPEEDTEST_BASE");
        QVERIFY(coreLog().contains(
            QStringLiteral("http GET %1/__down?bytes=0&r=3").arg(speedTest.address())));

        // Kept from before the disconnect, since the engine no longer reports the id of a core
        // that is gone.
        const qint64 core = m_engine->coreProcessId();
        await(m_engine->disconnect());
        QCOMPARE(m_engine->status(), ConnectionStatus::disconnected());
        QVERIFY(!systemProxyActive());
        QCOMPARE(m_commands->gsettings(kMode), QStringLiteral("'none'"));
        QVERIFY(!QFile::exists(corePidPath()));
        QVERIFY(!coreRuns(core));

        // If the log does not grow, the next request did not pass through a core; the target's
        // list shows that it arrived all the same.
        const auto logged = coreLog().size();
        QCOMPARE(get(*client, target.address() + QStringLiteral("/after"))->size(), 300'000);
        QCOMPARE(coreLog().size(), logged);
        // /raw appears twice, once for the HTTP tunnel and once for the socks inbound.
        QCOMPARE(target.takeRequests(), (QStringList{"/big", "/raw", "/raw", "/after"}));
    }

    // The port stays closed for the first 400 ms, so an engine that tried it once and gave up
    // would fail here.
    void aSlowCoreIsWaitedFor()
    {
        qputenv("TOVIRA_FAKE_CORE_START_DELAY_MS", "400");
        VERIFY_CONNECTS(*m_engine);
        QTRY_COMPARE(m_engine->status().state(), QStringLiteral("CONNECTED"));
    }

    // Two start lines and one surviving process show that the second connect replaced the core
    // instead of reusing it or running another beside it.
    void connectingAgainStopsTheRunningCore()
    {
        VERIFY_CONNECTS(*m_engine);
        const qint64 first = m_engine->coreProcessId();
        VERIFY_CONNECTS(*m_engine);
        QVERIFY(!coreRuns(first));
        QCOMPARE(startedCores().size(), 2);
        QVERIFY(coreRuns(m_engine->coreProcessId()));
    }

    // The link answers share a fixed opening followed by the specific reason: an address that
    // cannot be parsed, port 0, or a transport that is not supported.
    void refusalsBeforeTheStartTouchNothing_data()
    {
        QTest::addColumn<QString>("coreDir");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("answer");
        QTest::newRow("missing core") << QDir::tempPath() + "/tovira-no-core" << kLink
                                      << QStringLiteral("缺少内核文件，请重新安装Tovira");
        QTest::newRow("unreadable link") << fakeCoreDir() << "vless:/nothing"
                                         << QStringLiteral("节点配置无法识别：url is invalid");
        QTest::newRow("link that cannot work") << fakeCoreDir() << "trojan://pw@127.0.0.1:0#n"
                                               << QStringLiteral("节点配置无法识别：端口无效");
        QTest::newRow("link that no core runs")
            << fakeCoreDir()
            << "vless://b831381d-6324-4d53-ad4f-8cda48b30811@127.0.0.1:443?type=h3#n"
            << QStringLiteral("节点配置无法识别：不支持的传输方式：h3");
    }
    void refusalsBeforeTheStartTouchNothing()
    {
        QFETCH(QString, coreDir);
        QFETCH(QString, link);
        QFETCH(QString, answer);
        qputenv("TOVIRA_XRAY_DIR", coreDir.toUtf8());
        QSignalSpy spy(m_engine.get(), &ConnectionEngine::statusChanged);
        QCOMPARE(await(m_engine->connect(link)), answer);
        // No signal at all, unlike the failures further down, which go through CONNECTING and back
        // to DISCONNECTED. The refusal comes before the engine changes its state.
        QCOMPARE(spy.size(), 0);
        QVERIFY(!QFile::exists(coreConfigPath()));
        QVERIFY(m_commands->takeCalls().isEmpty());
    }

    // A variable that is set but empty has to count as not set. PATH points at a folder that does
    // not exist, because a core installed on the machine would otherwise be found there; what
    // remains is the folder beside the program, even without a core in it.
    void anEmptyCoreFolderSettingFallsBack()
    {
        qputenv("TOVIRA_XRAY_DIR", "");
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", m_home->filePath(QStringLiteral("nothing")).toUtf8());
        QCOMPARE(xrayDirPath(), QCoreApplication::applicationDirPath() + QStringLiteral("/xray"));
        qputenv("PATH", path);
    }

    // Where the core and its geo files come from on Linux: the setting, the
    // folder beside the program, the core on PATH; the user's own asset
    // folder wins, and a core of the system takes the system's share folder.
    void theCoreIsFoundWhereItIsInstalled_data()
    {
        QTest::addColumn<QString>("setting");    // TOVIRA_XRAY_DIR: "fake", "" (unset)
        QTest::addColumn<bool>("beside");        // a core in xray/ beside the program
        QTest::addColumn<QString>("asset");      // XRAY_LOCATION_ASSET
        QTest::addColumn<QString>("coreFrom");   // "fake", "beside", "path"
        QTest::addColumn<QString>("assetFrom");  // "core", "asset", "share"
        // A core lies on PATH in every row and in this one beside the program as well, so the rows
        // show the order of preference: setting, beside the program, PATH.
        QTest::newRow("the setting") << "fake" << true << ""
                                     << "fake"
                                     << "core";
        QTest::newRow("beside the program") << "" << true << ""
                                            << "beside"
                                            << "core";
        QTest::newRow("on PATH") << "" << false << ""
                                 << "path"
                                 << "share";
        QTest::newRow("on PATH, the user's asset folder") << "" << false << "assets"
                                                          << "path"
                                                          << "asset";
        QTest::newRow("the setting, the user's asset folder") << "fake" << false << "assets"
                                                              << "fake"
                                                              << "asset";
    }
    void theCoreIsFoundWhereItIsInstalled()
    {
        QFETCH(QString, setting);
        QFETCH(bool, beside);
        QFETCH(QString, asset);
        QFETCH(QString, coreFrom);
        QFETCH(QString, assetFrom);
        const QString besideDir = QCoreApplication::applicationDirPath() + QStringLiteral("/xray");
        const QString pathDir = m_home->filePath(QStringLiteral("bin"));
        QDir().mkpath(pathDir);
        QVERIFY(QFile::copy(fakeCoreDir() + QStringLiteral("/xray"), pathDir + "/xray"));
        if (beside) {
            // The folder is deleted with all its contents further down, so it must not be one that
            // was there before the test.
            QVERIFY(!QFileInfo::exists(besideDir));
            QDir().mkpath(besideDir);
            QVERIFY(QFile::copy(fakeCoreDir() + QStringLiteral("/xray"), besideDir + "/xray"));
        }
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", pathDir.toUtf8() + ":/usr/bin:/bin");
        // Empty stands for not set, as the test above requires.
        qputenv("TOVIRA_XRAY_DIR", setting == "fake" ? fakeCoreDir().toUtf8() : QByteArray());
        // The folder is not created: the user's setting is expected to be taken as it is, without
        // a look at the disk.
        const QString assetDir = m_home->filePath(asset);
        if (!asset.isEmpty())
            qputenv("XRAY_LOCATION_ASSET", assetDir.toUtf8());
        // Both answers are taken first, then PATH, the asset variable and the folder are put back
        // before anything is compared, as a failing comparison would leave the function early.
        const QString coreDir = xrayDirPath();
        const QString assetPath = xrayAssetPath();
        qputenv("PATH", path);
        qunsetenv("XRAY_LOCATION_ASSET");
        if (beside)
            QDir(besideDir).removeRecursively();

        const QHash<QString, QString> cores{
            {"fake", fakeCoreDir()}, {"beside", besideDir}, {"path", pathDir}};
        QCOMPARE(coreDir, cores.value(coreFrom));
        if (assetFrom == "core") {
            QCOMPARE(assetPath, coreDir);
        } else if (assetFrom == "asset") {
            QCOMPARE(assetPath, assetDir);
        } else {
            // The first of the share folders that this machine has, else the core's own.
            QString share = coreDir;
            for (const char* folder : {"/usr/local/share/xray", "/usr/share/xray"}) {
                if (QFileInfo(QLatin1String(folder)).isDir()) {
                    share = QLatin1String(folder);
                    break;
                }
            }
            QCOMPARE(assetPath, share);
        }
    }

    void aCoreThatFailsAtOnceIsWordedByItsErrorLines_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QString>("answer");
        // The version line is no error and is skipped. The next two lines count and are joined
        // with a space; the fourth would count too but exceeds the limit of two.
        QTest::newRow("first two error lines")
            << QByteArray("Xray 1.8\nload failed: a\nan Error: b\nthird failed: c")
            << QStringLiteral("连接失败，请换个节点再试：load failed: a an Error: b");
        // With no line that counts, the answer is the general message alone, without the colon and
        // text that would follow.
        QTest::newRow("capitals alone do not count")
            << QByteArray("ERROR\nstarting") << QStringLiteral("连接失败，请换个节点再试");
    }
    void aCoreThatFailsAtOnceIsWordedByItsErrorLines()
    {
        QFETCH(QByteArray, lines);
        QFETCH(QString, answer);
        qputenv("TOVIRA_FAKE_CORE_FAIL_LINES", lines);
        QSignalSpy spy(m_engine.get(), &ConnectionEngine::statusChanged);
        QCOMPARE(await(m_engine->connect(kLink)), answer);
        QCOMPARE(states(spy), (QStringList{"CONNECTING", "DISCONNECTED"}));
        // Looks for this one call instead of an empty list, so other commands may have run; the
        // proxy just must not have been switched on.
        QVERIFY(!m_commands->takeCalls().contains(
            QStringList{"gsettings", "set", "org.gnome.system.proxy", "mode", "'manual'"}));
    }

    // The core runs on but its HTTP port stays closed. Once the engine stops waiting it has to end
    // that core and remove its process-id file; as the core reported no error, the answer carries
    // no details.
    void aPortThatNeverOpensEndsTheConnect()
    {
        qputenv("TOVIRA_FAKE_CORE_NO_HTTP", "1");
        QCOMPARE(await(m_engine->connect(kLink)), QStringLiteral("连接失败，请换个节点再试"));
        QCOMPARE(m_engine->status(), ConnectionStatus::disconnected());
        QCOMPARE(startedCores().size(), 1);
        QVERIFY(!coreRuns(startedCores().first()));
        QVERIFY(!QFile::exists(corePidPath()));
    }

    // The file is neither executable nor a program, so the start itself fails. The reason after
    // the advice comes from the system and may vary, hence the check that something follows it and
    // not what.
    void aCoreThatCannotStartEndsTheConnect()
    {
        QTemporaryDir folder;
        writeFile(folder.filePath(QStringLiteral("xray")), "not a program");
        qputenv("TOVIRA_XRAY_DIR", folder.path().toUtf8());
        QSignalSpy spy(m_engine.get(), &ConnectionEngine::statusChanged);
        const auto answer = await(m_engine->connect(kLink));
        const QString advice = QStringLiteral("内核无法启动，请重新安装Tovira：");
        QVERIFY2(answer && answer->startsWith(advice) && answer->size() > advice.size(),
                 qPrintable(answer.value_or("none")));
        // The states show that this failure, unlike a missing core, is met only after the connect
        // has begun.
        QCOMPARE(states(spy), (QStringList{"CONNECTING", "DISCONNECTED"}));
    }

    // The user is told, in the user's language, what to mend: the folder.
    void anUnwritableDataFolderEndsTheConnect_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("advice");
        QTest::newRow("hans") << int(AppLang::hans)
                              << "无法写入程序的数据文件夹，请检查磁盘空间和文件夹权限后重试：";
        QTest::newRow("hant") << int(AppLang::hant)
                              << "無法寫入程式的資料夾，請檢查磁碟空間和資料夾權限後重試：";
        QTest::newRow("en") << int(AppLang::en)
                            << "Cannot write to the program's data folder. Check the free disk "
                               "space and the folder's permissions, then try again: ";
    }
    void anUnwritableDataFolderEndsTheConnect()
    {
        QFETCH(int, language);
        QFETCH(QString, advice);
        setAppLanguage(AppLang(language));
        // A plain file in place of the parent folder makes creating the subfolder fail for any
        // user, even root, which permission bits would not do.
        writeFile(m_home->filePath(QStringLiteral("data")), "a file where the folder should be");
        QSignalSpy spy(m_engine.get(), &ConnectionEngine::statusChanged);
        const auto answer = await(m_engine->connect(kLink));
        // The language is process-wide, so it goes back before the comparisons, any of which may
        // end the test.
        setAppLanguage(AppLang::hans);
        QCOMPARE(answer, advice + m_home->filePath(QStringLiteral("data/Tovira")));
        QCOMPARE(states(spy), (QStringList{"CONNECTING", "DISCONNECTED"}));
        QVERIFY(startedCores().isEmpty());
    }

    // A port of the core's that another program holds: the connect ends at
    // once, names the port, starts no core and sets no proxy.
    void aTakenPortEndsTheConnectAtOnce_data()
    {
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("anyAddress");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("answer");
        const QString hans = QStringLiteral("端口 %1 已被其他程序占用，请关闭该程序后再连接");
        QTest::newRow("socks") << 17890 << false << int(AppLang::hans) << hans.arg(17890);
        QTest::newRow("http") << 17891 << false << int(AppLang::hans) << hans.arg(17891);
        QTest::newRow("metrics") << 17893 << false << int(AppLang::hans) << hans.arg(17893);
        // A listener on every address also blocks the loopback address, so the check for a free
        // port must notice it.
        QTest::newRow("http, every address")
            << 17891 << true << int(AppLang::hans) << hans.arg(17891);
        QTest::newRow("hant") << 17891 << false << int(AppLang::hant)
                              << "連接埠 17891 已被其他程式佔用，請關閉該程式後再連線";
        QTest::newRow("en") << 17891 << false << int(AppLang::en)
                            << "Port 17891 is in use by another program. Close that program, "
                               "then connect again.";
    }
    void aTakenPortEndsTheConnectAtOnce()
    {
        QFETCH(int, port);
        QFETCH(bool, anyAddress);
        QFETCH(int, language);
        QFETCH(QString, answer);
        QTcpServer other;
        other.setProxy(QNetworkProxy::NoProxy);
        QVERIFY(
            other.listen(anyAddress ? QHostAddress::Any : QHostAddress::LocalHost, quint16(port)));
        setAppLanguage(AppLang(language));
        QSignalSpy spy(m_engine.get(), &ConnectionEngine::statusChanged);
        const auto connectAnswer = await(m_engine->connect(kLink));
        setAppLanguage(AppLang::hans);
        QCOMPARE(connectAnswer, answer);
        QCOMPARE(states(spy), (QStringList{"CONNECTING", "DISCONNECTED"}));
        QVERIFY(startedCores().isEmpty());
        // The ports are checked before the configuration is written, so no trace of the attempt is
        // left on disk.
        QVERIFY(!QFile::exists(coreConfigPath()));
        QVERIFY(m_commands->takeCalls().isEmpty());
        QVERIFY(!systemProxyActive());
    }

    void aFailingSystemProxyStopsTheCore_data()
    {
        QTest::addColumn<bool>("windows");
        QTest::addColumn<QString>("answer");
        // The user reads what to do; the tool's own words stay out.
        QTest::newRow("registry refuses")
            << true << "设置系统代理失败：系统没有接受新的设置，请注销并重新登录后再连接";
        QTest::newRow("desktop without gsettings")
            << false << "设置系统代理失败：找不到系统命令 gsettings，请安装后再连接";
    }
    void aFailingSystemProxyStopsTheCore()
    {
        QFETCH(bool, windows);
        QFETCH(QString, answer);
        // Declared before the engine and so destroyed after it, as the engine works on a reference
        // to one of them.
        WindowsSystemProxy registry;
        GnomeSystemProxy gnome;
        // The cast gives both branches the common type SystemProxy&; the two classes would not fit
        // into one conditional expression otherwise.
        XrayEngine engine(windows ? static_cast<SystemProxy&>(registry) : gnome);
        // Each platform fails in its own way: the registry write of ProxyServer is refused, while
        // gsettings is not found at all because the search path leads to a folder that does not
        // exist.
        if (windows)
            m_commands->failOn(QStringLiteral("ProxyServer"));
        else
            ProcessRunner::setSearchPath({m_home->filePath(QStringLiteral("no-commands"))});
        QCOMPARE(await(engine.connect(kLink)), answer);
        QCOMPARE(engine.status(), ConnectionStatus::disconnected());
        QVERIFY(!systemProxyActive());
        // A core had been started by then: the system proxy is set only once the core is up, so
        // this failure has a running core to stop.
        QVERIFY(!coreRuns(startedCores().first()));
        // The half-written proxy is taken back to what was there: nothing.
        if (windows)
            QCOMPARE(m_commands->state(), QJsonObject());
        // The search path is process-wide, and cleanup() needs the fake commands again.
        ProcessRunner::setSearchPath({FakeCommands::folder()});
    }

    void aStopWhileConnectingLeavesNoProxyBehind_data()
    {
        QTest::addColumn<bool>("duringProxySet");
        QTest::newRow("while waiting for the port") << false;
        QTest::newRow("while setting the system proxy") << true;
    }
    void aStopWhileConnectingLeavesNoProxyBehind()
    {
        QFETCH(bool, duringProxySet);
        holdTheConnectMidway(duringProxySet);
        auto connecting = m_engine->connect(kLink);
        waitMidway(duringProxySet);
        // The stop is requested before the commands are released, so it reaches the engine while
        // the connect is still held.
        auto stopping = m_engine->disconnect();
        m_commands->release();
        await(std::move(stopping));
        // A connect that was stopped must end with a message; an empty answer would mean success.
        QVERIFY(await(std::move(connecting)).has_value());
        QCOMPARE(m_engine->status(), ConnectionStatus::disconnected());
        QVERIFY(!systemProxyActive());
        // Not compared with 'none', because a connect stopped while it waited for the port may not
        // have written the mode at all.
        QVERIFY(m_commands->gsettings(kMode) != QStringLiteral("'manual'"));
        QVERIFY(!coreRuns(startedCores().first()));
    }

    // An engine destroyed while its connect waits (for the core's port, for the
    // system proxy's commands) ends that connect without resuming into the
    // engine, and leaves neither a core nor the system proxy of the tunnel.
    void anEngineDestroyedWhileConnectingLeavesNothingBehind_data()
    {
        aStopWhileConnectingLeavesNoProxyBehind_data();
    }
    void anEngineDestroyedWhileConnectingLeavesNothingBehind()
    {
        QFETCH(bool, duringProxySet);
        holdTheConnectMidway(duringProxySet);
        auto connecting = m_engine->connect(kLink);
        waitMidway(duringProxySet);
        // The connect is still suspended here. Its result is awaited below, after its engine is
        // gone, so it must finish without touching the engine.
        m_engine.reset();
        m_commands->release();
        QVERIFY(await(std::move(connecting)).has_value());
        QVERIFY(!systemProxyActive());
        QVERIFY(m_commands->gsettings(kMode) != QStringLiteral("'manual'"));
        QVERIFY(!coreRuns(startedCores().first()));
        // cleanup() uses the engine without asking whether there is one, so the test puts a new
        // one in place.
        m_engine = std::make_unique<XrayEngine>(platformSystemProxy());
    }

    // A connect that arrives while a stop still clears the system proxy waits
    // for it; the stop's clean-up never reaches the new core.
    void aConnectDuringAStopWaitsForIt()
    {
        VERIFY_CONNECTS(*m_engine);
        const qint64 first = m_engine->coreProcessId();
        // Slow commands keep the stop busy with the system proxy, so that the connect two lines on
        // arrives in the middle of it. Both are started before either is awaited.
        m_commands->delayBy(1000);
        auto stopping = m_engine->disconnect();
        auto connecting = m_engine->connect(kLink);
        await(std::move(stopping));
        m_commands->delayBy(0);
        QCOMPARE(await(std::move(connecting)), std::nullopt);
        QTRY_COMPARE(m_engine->status().state(), QStringLiteral("CONNECTED"));
        const qint64 second = m_engine->coreProcessId();
        QVERIFY(!coreRuns(first));
        QVERIFY(second != 0 && coreRuns(second));
        // Counts over all started cores, which would also catch one that neither first nor second
        // names.
        int running = 0;
        for (const qint64 pid : startedCores()) running += coreRuns(pid) ? 1 : 0;
        QCOMPARE(running, 1);
        // A late clean-up by the stop would have removed this file or switched the proxy off under
        // the new core.
        QCOMPARE(readFile(corePidPath()), QString::number(second));
        QVERIFY(systemProxyActive());
        QCOMPARE(m_commands->gsettings(kMode), QStringLiteral("'manual'"));
    }

    void aCoreThatDiesWhileConnectedDisconnects()
    {
        VERIFY_CONNECTS(*m_engine);
        QTRY_COMPARE(m_engine->status().state(), QStringLiteral("CONNECTED"));
        // The core dies once the connection stands, however long a loaded
        // machine took to get there.
        QVERIFY(::kill(pid_t(m_engine->coreProcessId()), SIGKILL) == 0);
        // No disconnect was asked for; the engine has to notice the death by itself.
        QTRY_COMPARE(m_engine->status(), ConnectionStatus::disconnected());
        QVERIFY(!systemProxyActive());
        // Polled, since the desktop's setting is cleared by commands that may still be running
        // when the status has already changed.
        QTRY_COMPARE(m_commands->gsettings(kMode), QStringLiteral("'none'"));
        QVERIFY(QFile::exists(corePidPath()));  // left for the next clean-up
        QCOMPARE(m_engine->coreProcessId(), 0);
    }

    void aCoreThatIgnoresTerminateIsKilled()
    {
        qputenv("TOVIRA_FAKE_CORE_IGNORE_TERM", "1");
        VERIFY_CONNECTS(*m_engine);
        const qint64 core = m_engine->coreProcessId();
        const qint64 start = Clock::monotonicNs();
        await(m_engine->disconnect());
        // Only a lower bound: the engine has to grant the core its time to end before it kills it.
        // That is 3000 ms * 0.2 = 600 ms, less 50 ms of tolerance for timers, so at least 550 ms
        // of measured time.
        QVERIFY((Clock::monotonicNs() - start) / 1.0e6 >= 3000 * kTimeScale - 50);
        QVERIFY(!coreRuns(core));
        QVERIFY(!QFile::exists(corePidPath()));
    }

    // No good sample ever arrives here, so the rates to repeat are the zeros of the first
    // connected status, and the connection must stay up all the same.
    void aMetricsAnswerThatIsNotJsonRepeatsTheRates()
    {
        writeFile(m_home->filePath(QStringLiteral("metrics")), "<html>oops</html>");
        qputenv("TOVIRA_FAKE_CORE_METRICS_FILE",
                m_home->filePath(QStringLiteral("metrics")).toUtf8());
        QSignalSpy spy(m_engine.get(), &ConnectionEngine::statusChanged);
        VERIFY_CONNECTS(*m_engine);
        // Four signals are the CONNECTING one and three connected ones; the loop starts at 1 to
        // skip the first.
        QTRY_VERIFY(spy.size() >= 4);
        for (qsizetype i = 1; i < spy.size(); ++i) {
            const auto status = spy.at(i).first().value<ConnectionStatus>();
            QCOMPARE(status.state(), QStringLiteral("CONNECTED"));
            QCOMPARE(status.upRate(), 0);
            QCOMPARE(status.downRate(), 0);
        }
    }

    // A failed sample, whatever its kind, repeats the last rates; nothing of
    // the failed request outlives its tick.
    void aFailedMetricsSampleRepeatsTheRates_data()
    {
        QTest::addColumn<int>("failure");
        QTest::addColumn<bool>("listening");
        using Failure = MetricsStandIn::Failure;
        QTest::newRow("503 without a body") << int(Failure::unavailable) << true;
        QTest::newRow("connection reset") << int(Failure::reset) << true;
        QTest::newRow("never answers") << int(Failure::silent) << true;
        QTest::newRow("nothing listens") << int(Failure::none) << false;
    }
    void aFailedMetricsSampleRepeatsTheRates()
    {
        QFETCH(int, failure);
        QFETCH(bool, listening);
        qputenv("TOVIRA_FAKE_CORE_NO_METRICS", "1");
        auto metrics = std::make_unique<MetricsStandIn>();
        QSignalSpy spy(m_engine.get(), &ConnectionEngine::statusChanged);
        VERIFY_CONNECTS(*m_engine);
        // Listening before the connect, it would be a stranger on the core's port.
        QVERIFY(metrics->listen());
        // Failures start only after a rate above zero, since repeated zeros would look the same as
        // rates that were reset.
        QTRY_VERIFY(m_engine->status().downRate().value_or(0) > 0);

        qsizetype failedFrom = 0;
        if (listening) {
            metrics->failFromNowOn(MetricsStandIn::Failure(failure));
            QTRY_VERIFY(metrics->failedRequests() >= 1);
        } else {
            metrics.reset();
        }
        // No event is handled between this line and the next, so the signal count and the last
        // status belong to the same moment. Every signal from this index on must carry exactly
        // these rates.
        failedFrom = spy.size();
        const ConnectionStatus last = m_engine->status();
        QVERIFY(last.upRate().value_or(0) > 0);
        // Several failed ticks, with a new elapsed time twice.
        if (listening)
            QTRY_VERIFY(metrics->failedRequests() >= 4);
        QTRY_VERIFY(spy.size() >= failedFrom + 2);
        QCOMPARE(m_engine->status().state(), QStringLiteral("CONNECTED"));
        for (qsizetype i = failedFrom; i < spy.size(); ++i) {
            const auto status = spy.at(i).first().value<ConnectionStatus>();
            QCOMPARE(status.state(), QStringLiteral("CONNECTED"));
            QCOMPARE(status.upRate(), last.upRate());
            QCOMPARE(status.downRate(), last.downRate());
        }
    }

    void aStaleCoreIsEndedAndItsFileRemoved_data()
    {
        QTest::addColumn<bool>("atStartUp");
        QTest::addColumn<bool>("ignoresTerminate");
        QTest::newRow("at start-up") << true << false;
        QTest::newRow("at the next connect") << false << false;
        QTest::newRow("ignoring terminate") << true << true;
    }
    void aStaleCoreIsEndedAndItsFileRemoved()
    {
        QFETCH(bool, atStartUp);
        QFETCH(bool, ignoresTerminate);
        // A process keeps the environment it was started with. Setting the switch just for this
        // start makes the stale core stubborn but not the one the engine may start later.
        if (ignoresTerminate)
            qputenv("TOVIRA_FAKE_CORE_IGNORE_TERM", "1");
        const auto stale = startForeignCore();
        qunsetenv("TOVIRA_FAKE_CORE_IGNORE_TERM");
        QTRY_VERIFY(coreLog().size() == 1);
        // The engine writes the bare number, as the exact comparison below shows; the line break
        // checks that reading the file back tolerates one.
        writeFile(corePidPath(), QByteArray::number(stale->processId()) + "\n");
        if (atStartUp) {
            await(m_engine->prepare());
            QVERIFY(!QFile::exists(corePidPath()));
        } else {
            // The stale core holds ports the new one needs, so this connect can succeed only if
            // the old core is ended first.
            VERIFY_CONNECTS(*m_engine);
            QCOMPARE(readFile(corePidPath()), QString::number(m_engine->coreProcessId()));
        }
        // Polled, because QProcess learns of the end of its child through the event loop.
        QTRY_COMPARE(stale->state(), QProcess::NotRunning);
    }

    void aProcessIdOfAnotherProgramIsNeverSignalled_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Empty content stands for the id of the running sleep process, which is known only once
        // the test has started it.
        QTest::newRow("another program") << QByteArray();
        QTest::newRow("not a number") << QByteArray("garbage\n");
        QTest::newRow("empty") << QByteArray("\n");
    }
    void aProcessIdOfAnotherProgramIsNeverSignalled()
    {
        QFETCH(QByteArray, content);
        QProcess other;
        other.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        QVERIFY(other.waitForStarted());
        writeFile(corePidPath(),
                  content.isEmpty() ? QByteArray::number(other.processId()) : content);
        await(m_engine->prepare());
        // The file goes in each case, whether it names a foreign process or holds nothing
        // readable, so it cannot mislead a later start.
        QVERIFY(!QFile::exists(corePidPath()));
        // False means that the process was still running when the 100 ms were over.
        QVERIFY(!other.waitForFinished(100));
        other.kill();
        other.waitForFinished();
    }

    // The user's own core, on a file of their own, is not the program's even
    // when a process-id file names it.
    void theUsersOwnCoreIsNeverSignalled_data()
    {
        QTest::addColumn<bool>("atStartUp");
        QTest::newRow("at start-up") << true;
        QTest::newRow("at the next connect") << false;
    }
    void theUsersOwnCoreIsNeverSignalled()
    {
        QFETCH(bool, atStartUp);
        // The executable is the same as that of a stale core; only the configuration path on its
        // command line differs, so the path has to decide whose core it is.
        const auto own = startForeignCore(m_home->filePath(QStringLiteral("mine.json")));
        QTRY_VERIFY(coreLog().size() == 1);
        writeFile(corePidPath(), QByteArray::number(own->processId()) + "\n");
        if (atStartUp) {
            await(m_engine->prepare());
            QVERIFY(!QFile::exists(corePidPath()));
        } else {
            // It holds the core's ports: the connect fails, and the core stays.
            QVERIFY(await(m_engine->connect(kLink)).has_value());
        }
        QVERIFY(!own->waitForFinished(100));
        QCOMPARE(own->state(), QProcess::Running);
        // The test has to end this core itself. It logged its start like the others, so cleanup()
        // would report it as left running.
        own->kill();
        own->waitForFinished();
    }

    // Mode and port are the same in both rows. The host alone tells them apart, so a manual proxy
    // on port 17891 of another machine has to stay.
    void startUpClearsOnlyOurOwnSystemProxy_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("modeAfter");
        QTest::newRow("ours, left by a crash") << "'127.0.0.1'"
                                               << "'none'";
        QTest::newRow("another program's") << "'10.0.0.8'"
                                           << "'manual'";
    }
    void startUpClearsOnlyOurOwnSystemProxy()
    {
        QFETCH(QString, host);
        QFETCH(QString, modeAfter);
        // Written straight into the fake desktop's settings, as if a connection from an earlier
        // run had never been taken down.
        m_commands->setState({{kMode, "'manual'"},
                              {"org.gnome.system.proxy.http host", host},
                              {"org.gnome.system.proxy.http port", "17891"}});
        await(m_engine->prepare());
        QCOMPARE(m_commands->gsettings(kMode), modeAfter);
    }
};

// Runs with a QCoreApplication, so no display is needed. The include below is required because the
// Q_OBJECT class is defined in this source file rather than in a header.
QTEST_GUILESS_MAIN(TestXrayEngine)
#include "tst_xrayengine.moc"
