#include "FakeSpeedTestService.h"
#include "support/TestSupport.h"

#include "engine/ProxyHttpOverrides.h"
#include "engine/SystemProxy.h"
#include "speedtest/SpeedTestEngine.h"

#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace tovira;
using tovira::test::FakeSpeedTestService;

namespace {

bool inboundOpen()
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(kLocalProxyPort));
    return socket.waitForConnected(200);
}

int countLines(const QString& path, const QString& start)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    return int(std::count_if(lines.cbegin(), lines.cend(),
                             [&](const QString& line) { return line.startsWith(start); }));
}

// The stand-in core with the local HTTP inbound and a direct outbound, as
// the program starts it; its log counts what the inbound saw.
class CoreProcess {
public:
    bool start()
    {
        const QString config = m_dir.filePath(QStringLiteral("config.json"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(R"({"inbounds":[{"listen":"127.0.0.1","port":17891,"protocol":"http"}],)"
                   R"("outbounds":[{"protocol":"freedom"}]})");
        file.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TOVIRA_FAKE_CORE_LOG"), logPath());
        m_process.setProcessEnvironment(environment);
        m_process.start(
            qEnvironmentVariable("TOVIRA_FAKES_DIR") + QStringLiteral("/xray-core/xray"),
            {QStringLiteral("run"), QStringLiteral("-c"), config});
        return m_process.waitForStarted() && QTest::qWaitFor(inboundOpen, tovira::test::kHangMs);
    }
    ~CoreProcess()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    QString logPath() const { return m_dir.filePath(QStringLiteral("core.log")); }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
};

}  // namespace

// While the system proxy is ours, the test's requests go to the core's local
// HTTP inbound: the stand-in service listens there instead, and the service's
// own address is a closed port that a direct request could never reach.
class TestSpeedTestTunnel : public QObject {
    Q_OBJECT

private slots:
    void runsThroughTheLocalInbound()
    {
        FakeSpeedTestService inbound;
        QVERIFY(inbound.listen(quint16(kLocalProxyPort)));
        qputenv("TOVIRA_TEST_SPEEDTEST_BASE", "http://127.0.0.1:9");
        setSystemProxyActive(true);
        SpeedTestEngine engine(0.6, 0.6);
        test::await(engine.runSpeedTest());
        setSystemProxyActive(false);
        QCOMPARE(engine.snapshot().phase(), SpeedPhase::done);
        QVERIFY(*engine.snapshot().downloadMbps() > 0);
        QCOMPARE(inbound.requestCount(QStringLiteral("/meta")), 1);
        QCOMPARE(inbound.requestCount(QStringLiteral("/__down")) >= 10 + 4, true);
        // The transfers run on a thread of their own and follow the same rule.
        QVERIFY(inbound.requestCount(QStringLiteral("/__up")) >= 3);

        // Without the tunnel the same test goes direct, and finds nobody.
        QTRY_COMPARE(inbound.openConnections(), 0);
        inbound.resetCounters();
        test::await(engine.runSpeedTest());
        QCOMPARE(engine.snapshot().phase(), SpeedPhase::error);
        QCOMPARE(inbound.requestCount(), 0);
    }

    // Through the stand-in core, which, as the real core's HTTP inbound does,
    // keeps a connection for a next request only when asked to: the upload
    // workers keep theirs, so every body after a worker's first goes out on
    // a connection that is already open, and all of them are answered.
    void uploadsKeepTheirConnectionsThroughTheCore()
    {
        FakeSpeedTestService service;
        QVERIFY(service.listen());
        CoreProcess core;
        QVERIFY(core.start());
        const QString log = core.logPath();
        const int probes = countLines(log, QStringLiteral("accept http"));

        qputenv("TOVIRA_TEST_SPEEDTEST_BASE", service.baseAddress().toUtf8());
        setSystemProxyActive(true);
        SpeedTestEngine engine(0.3, 1.5);
        test::await(engine.runSpeedTest());
        setSystemProxyActive(false);

        QCOMPARE(engine.snapshot().phase(), SpeedPhase::done);
        QVERIFY(*engine.snapshot().uploadMbps() > 0);
        const int posts = countLines(log, QStringLiteral("http POST"));
        const int connections = countLines(log, QStringLiteral("accept http")) - probes;
        QVERIFY2(posts >= 6, qPrintable(QString::number(posts)));
        QVERIFY2(connections < posts,
                 qPrintable(
                     QStringLiteral("%1 connections for %2 uploads").arg(connections).arg(posts)));
        QVERIFY(service.requestCount(QStringLiteral("/__up")) >= posts - 3);
    }

    // The card's test through the core on a link of 8 Mbit/s: the loopback
    // connection to the core takes the bodies far faster than the link passes
    // them on, yet the upload reads the link's rate, not what the core took.
    void slowUplinkThroughTheCoreMeasuresTheLink()
    {
        FakeSpeedTestService service;
        QVERIFY(service.listen());
        service.config().totalRateCap = 8'000'000 / 8;
        CoreProcess core;
        QVERIFY(core.start());
        qputenv("TOVIRA_TEST_SPEEDTEST_BASE", service.baseAddress().toUtf8());
        setSystemProxyActive(true);
        SpeedTestEngine engine(0.5, 4);
        test::await(engine.runSpeedTest());
        setSystemProxyActive(false);

        const SpeedTestSnapshot& s = engine.snapshot();
        QCOMPARE(s.phase(), SpeedPhase::done);
        // A body in flight counts at the pace of the one before, so a loaded
        // machine reads somewhat above the link; what the core took would
        // read hundreds, the old count 0.
        QVERIFY2(*s.uploadMbps() >= 6 && *s.uploadMbps() <= 12,
                 qPrintable(QString::number(*s.uploadMbps())));
    }
};

QTEST_GUILESS_MAIN(TestSpeedTestTunnel)
#include "tst_speedtesttunnel.moc"
