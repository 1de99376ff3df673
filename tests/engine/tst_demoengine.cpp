/*
 * Runs the demo engine, which imitates a connection without a network, and checks the statuses it
 * publishes, its random figures and when it is chosen over the real engine. connect() publishes
 * CONNECTING at once and CONNECTED after a scaled delay; from then on each tick publishes a new
 * status until disconnect(). Signal spies record these publications in order, and await runs
 * asynchronous calls to their end. The clock scale and the demo time scale are global to the
 * process, so a case that changes the latter sets it back.
 */
#include "app/base/BuildConfig.h"
#include "app/base/Clock.h"
#include "engine/DemoEngine.h"
#include "engine/ProxyHttpOverrides.h"
#include "engine/XrayEngine.h"
#include "support/TestSupport.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QSignalSpy>
#include <QtTest>

using namespace tovira;
using tovira::test::await;

namespace {

// Turns the recorded signals into their state names, oldest first. Each signal carries the status
// as its first argument.
QStringList states(const QSignalSpy& spy)
{
    QStringList result;
    for (const QList<QVariant>& arguments : spy)
        result.append(arguments.first().value<ConnectionStatus>().state());
    return result;
}

}  // namespace

class TestDemoEngine : public QObject {
    Q_OBJECT

private slots:
    // Delays timed through Clock shrink to a hundredth, so the connect delay of 2 s takes about 20
    // ms.
    void initTestCase() { Clock::instance().setTimeScale(0.01); }

    void connectComesUpWithZeroRatesThenTicks()
    {
        DemoEngine engine;
        // The spy has to exist before connect(), which publishes CONNECTING before it returns.
        QSignalSpy spy(&engine, &ConnectionEngine::statusChanged);
        QCOMPARE(await(engine.connect(QStringLiteral("vless://unused"))), std::nullopt);
        QCOMPARE(states(spy), (QStringList{"CONNECTING", "CONNECTED"}));
        QCOMPARE(engine.status().upRate(), 0);
        QCOMPARE(engine.status().downRate(), 0);
        QCOMPARE(engine.status().elapsed(), QStringLiteral("00:00:00"));

        // The first two entries are CONNECTING and CONNECTED, so five entries mean at least three
        // ticks.
        QTRY_VERIFY(spy.size() >= 5);
        for (qsizetype i = 2; i < spy.size(); ++i) {
            const auto status = spy.at(i).first().value<ConnectionStatus>();
            // Entry 2 is the first tick and shows one second, entry 3 shows two, and so on: i - 1.
            QCOMPARE(status.elapsed(), formatElapsed(i - 1));
            QVERIFY(*status.upRate() >= 20'000 && *status.upRate() <= 99'999);
            QVERIFY(*status.downRate() >= 300'000 && *status.downRate() <= 2'299'999);
        }
        QVERIFY(!systemProxyActive());

        await(engine.disconnect());
        QCOMPARE(engine.status(), ConnectionStatus::disconnected());
        // The count is taken after disconnect() has finished; 50 ms of real time would hold
        // several scaled ticks if the timer were still running.
        const auto published = spy.size();
        QTest::qWait(50);
        QCOMPARE(spy.size(), published);  // the tick stopped
    }

    // An empty rate must reach QML as undefined. Array.join writes undefined as nothing, which is
    // why the first expected text ends in a space.
    void viewsReadTheStatusFields()
    {
        DemoEngine engine;
        QQmlEngine qml;
        qml.rootContext()->setContextProperty(QStringLiteral("engine"), &engine);
        QQmlExpression text(
            qml.rootContext(), nullptr,
            QStringLiteral("[engine.status.state, engine.status.elapsed, "
                           "engine.status.upRate === undefined, engine.status.downRate]"
                           ".join(' ')"));
        QCOMPARE(text.evaluate().toString(), QStringLiteral("DISCONNECTED 00:00:00 true "));
        // A tick called directly is enough to make the status CONNECTED at one second, with no
        // connect() before it. The rates are random, so only the start of the text is compared.
        engine.onDemoTick();
        QVERIFY(text.evaluate().toString().startsWith(QStringLiteral("CONNECTED 00:00:01 false ")));
    }

    void elapsedCountsTicksWhateverTheScale()
    {
        DemoEngine engine;
        // 3661 calls take almost no real time yet give 01:01:01, so elapsed time is a count of
        // ticks and not a clock reading.
        for (int i = 0; i < 3661; ++i) engine.onDemoTick();
        QCOMPARE(engine.status().elapsed(), QStringLiteral("01:01:01"));
    }

    void disconnectWhileConnectingStaysDisconnected()
    {
        DemoEngine engine;
        // The connect is left pending on purpose. After the disconnect it still has to complete,
        // without an error, but must not publish CONNECTED late.
        auto connecting = engine.connect(QString());
        QCOMPARE(engine.status().state(), QStringLiteral("CONNECTING"));
        await(engine.disconnect());
        QCOMPARE(await(std::move(connecting)), std::nullopt);
        QCOMPARE(engine.status(), ConnectionStatus::disconnected());
    }

    // A new engine is already disconnected, and the fixed disconnected values compare equal, so
    // publishing the same one again sends no signal.
    void repeatedFixedValuesNotifyNoOne()
    {
        DemoEngine engine;
        QSignalSpy spy(&engine, &ConnectionEngine::statusChanged);
        await(engine.disconnect());
        await(engine.disconnect());
        QCOMPARE(spy.size(), 0);
    }

    void latenciesAreRandomAndNeverFail()
    {
        DemoEngine engine;
        // The results are random, so the range of 40 to 299 is checked over twenty rounds.
        for (int i = 0; i < 20; ++i) {
            const int ping = await(engine.ping(QString()));
            const int tunnel = await(engine.measureLinkLatency(QString()));
            QVERIFY2(ping >= 40 && ping <= 299, qPrintable(QString::number(ping)));
            QVERIFY2(tunnel >= 40 && tunnel <= 299, qPrintable(QString::number(tunnel)));
        }
    }

    void timeScaleStretchesTheConnect()
    {
        setDemoTimeScale(15);
        DemoEngine engine;
        const qint64 start = Clock::monotonicNs();
        await(engine.connect(QString()));
        // 2 s × 15 at the test's time scale of 0.01 (timers may fire a little early).
        QVERIFY((Clock::monotonicNs() - start) / 1'000'000 >= 250);
        QCOMPARE(demoTimeScale(), 15);
        setDemoTimeScale(1);
    }

    void demoModeFollowsTheBuiltInPanelAddress_data()
    {
        QTest::addColumn<QString>("panel");
        QTest::addColumn<bool>("demo");
        QTest::newRow("placeholder") << build::placeholderPanelAddress() << true;
        // A trailing slash must not make the placeholder look like a real address.
        QTest::newRow("placeholder with slash")
            << build::placeholderPanelAddress() + QLatin1Char('/') << true;
        QTest::newRow("real panel") << QStringLiteral("http://127.0.0.1:9") << false;
    }
    void demoModeFollowsTheBuiltInPanelAddress()
    {
        QFETCH(QString, panel);
        QFETCH(bool, demo);
        // The variable stands in for the built-in address while the engine is created. It is
        // removed before the first check, because a failed check returns from the function and
        // would leave it set for later cases.
        qputenv("TOVIRA_TEST_PANEL_ADDRESS", panel.toUtf8());
        const auto engine = createConnectionEngine();
        qunsetenv("TOVIRA_TEST_PANEL_ADDRESS");
        // Both casts are checked, so the result has to be exactly the expected one of the two
        // engine types.
        QCOMPARE(qobject_cast<DemoEngine*>(engine.get()) != nullptr, demo);
        QCOMPARE(qobject_cast<XrayEngine*>(engine.get()) != nullptr, !demo);
    }
};

QTEST_GUILESS_MAIN(TestDemoEngine)
#include "tst_demoengine.moc"
