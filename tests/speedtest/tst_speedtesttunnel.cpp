#include "FakeSpeedTestService.h"
#include "support/TestSupport.h"

#include "engine/ProxyHttpOverrides.h"
#include "engine/SystemProxy.h"
#include "speedtest/SpeedTestEngine.h"

#include <QTest>

using namespace tovira;
using tovira::test::FakeSpeedTestService;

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
};

QTEST_GUILESS_MAIN(TestSpeedTestTunnel)
#include "tst_speedtesttunnel.moc"
