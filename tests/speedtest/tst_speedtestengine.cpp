#include "FakeSpeedTestService.h"
#include "support/TestSupport.h"

#include "app/base/BuildConfig.h"
#include "app/base/Clock.h"
#include "speedtest/SpeedTestEngine.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace tovira;
using tovira::test::FakeSpeedTestService;

namespace {

constexpr const char* kUnreachable = "连不上测速服务器，请换个节点或稍后重试";

// Runs one test on its own and reports when it has ended.
struct RunWatch {
    bool finished = false;
    void start(SpeedTestEngine& engine)
    {
        finished = false;
        [](SpeedTestEngine* e, bool* flag) -> QCoro::Task<> {
            co_await e->runSpeedTest();
            *flag = true;
        }(&engine, &finished);
    }
};

// The stand-in's own record of a transfer phase, read at the engine's ticks:
// the rate it served over the stretch the engine's result covers (from the
// first tick past the 1.5 s mark to the phase's end), however much or little
// a loaded machine let it send.
class ServedRate {
public:
    ServedRate(const FakeSpeedTestService& service, SpeedPhase phase, double seconds)
        : m_service(service), m_phase(phase), m_seconds(seconds)
    {
        m_clock.start();
    }

    void onSnapshot(const SpeedTestSnapshot& s)
    {
        if (s.phase() != m_phase || m_endNs)
            return;
        const std::optional<double> result =
            m_phase == SpeedPhase::download ? s.downloadMbps() : s.uploadMbps();
        if (result) {
            m_endNs = m_clock.nsecsElapsed();
            m_endBytes = bytes();
        } else if (!m_markNs && s.progress() * m_seconds >= 1.5) {
            m_markNs = m_clock.nsecsElapsed();
            m_markBytes = bytes();
        }
    }
    // In Mbit/s; 0 until the phase has ended.
    double mbps() const
    {
        if (!m_markNs || m_endNs <= m_markNs)
            return 0;
        return double(m_endBytes - m_markBytes) * 8 / (double(m_endNs - m_markNs) / 1e9) / 1e6;
    }

private:
    qint64 bytes() const
    {
        return m_phase == SpeedPhase::download ? m_service.bytesSent() : m_service.bytesReceived();
    }

    const FakeSpeedTestService& m_service;
    SpeedPhase m_phase;
    double m_seconds;
    QElapsedTimer m_clock;
    qint64 m_markNs = 0;
    qint64 m_markBytes = 0;
    qint64 m_endNs = 0;
    qint64 m_endBytes = 0;
};

// A measured rate against the rate the stand-in served over the same stretch.
QString ratesText(double measured, double served)
{
    return QStringLiteral("measured %1 Mbit/s, served %2 Mbit/s").arg(measured).arg(served);
}

bool phasesInOrder(const QList<SpeedTestSnapshot>& snapshots)
{
    for (qsizetype i = 1; i < snapshots.size(); ++i) {
        if (snapshots[i].phase() < snapshots[i - 1].phase())
            return false;
    }
    return true;
}

}  // namespace

class TestSpeedTestEngine : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_service = std::make_unique<FakeSpeedTestService>();
        QVERIFY(m_service->listen());
        qputenv("TOVIRA_TEST_SPEEDTEST_BASE", (m_service->baseAddress() + "/").toUtf8());
        Clock::instance().setTimeScale(1.0);
    }
    void cleanup()
    {
        Clock::instance().setTimeScale(1.0);
        m_service.reset();
        qunsetenv("TOVIRA_TEST_SPEEDTEST_BASE");
    }

    void cappedConnectionsMeasureTheirSum()
    {
        // 4 connections of 50 Mbit/s each.
        m_service->config().rateCap = 50'000'000 / 8;
        SpeedTestEngine engine(4, 3);
        QList<SpeedTestSnapshot> seen;
        ServedRate servedDown(*m_service, SpeedPhase::download, 4);
        ServedRate servedUp(*m_service, SpeedPhase::upload, 3);
        connect(&engine, &SpeedTestEngine::snapshotChanged, this, [&](const SpeedTestSnapshot& s) {
            seen.append(s);
            servedDown.onSnapshot(s);
            servedUp.onSnapshot(s);
        });
        test::await(engine.runSpeedTest());

        const SpeedTestSnapshot& s = engine.snapshot();
        QCOMPARE(s.phase(), SpeedPhase::done);
        // The sum of the four connections is what the stand-in served over the
        // stretch measured: 200 Mbit/s on a quiet machine, less on a loaded one,
        // never more (the caps). One connection alone, or one counted twice,
        // would be a quarter or twice what was served.
        const double down = *s.downloadMbps();
        QVERIFY2(servedDown.mbps() > 0 && servedDown.mbps() <= 205,
                 qPrintable(ratesText(down, servedDown.mbps())));
        QVERIFY2(qAbs(down - servedDown.mbps()) <= 0.1 * servedDown.mbps(),
                 qPrintable(ratesText(down, servedDown.mbps())));
        // 3 upload connections of 50 Mbit/s, less the pause between two bodies.
        const double up = *s.uploadMbps();
        QVERIFY2(servedUp.mbps() > 0 && servedUp.mbps() <= 155,
                 qPrintable(ratesText(up, servedUp.mbps())));
        QVERIFY2(qAbs(up - servedUp.mbps()) <= 0.1 * servedUp.mbps(),
                 qPrintable(ratesText(up, servedUp.mbps())));
        qInfo().noquote() << "download" << ratesText(down, servedDown.mbps()) << "; upload"
                          << ratesText(up, servedUp.mbps());
        QCOMPARE(s.progress(), 1.0);
        QCOMPARE(s.currentMbps(), 0.0);
        QCOMPARE(*s.serverLabel(), QStringLiteral("Singapore · SIN"));
        QCOMPARE(*s.clientAddress(), QStringLiteral("203.0.113.7"));
        QVERIFY(s.pingMs() && *s.pingMs() >= 0.5 && s.jitterMs());
        QVERIFY(!s.errorMessage());
        QVERIFY(s.downloadSamples().size() >= 14 && s.downloadSamples().size() <= 17);
        QVERIFY(s.uploadSamples().size() >= 10 && s.uploadSamples().size() <= 13);
        QVERIFY(m_service->peakConnections() >= 4);
        QCOMPARE(m_service->requestCount(QStringLiteral("/meta")), 1);
        QCOMPARE(m_service->requestCount(QStringLiteral("/__up")) >= 3, true);
        QCOMPARE(engine.openClientCount(), 0);
        QTRY_COMPARE(m_service->openConnections(), 0);

        QVERIFY(phasesInOrder(seen));
        QCOMPARE(seen.first().phase(), SpeedPhase::meta);
        // A list once published never changes; every tick hands out a new one.
        for (qsizetype i = 1; i < seen.size(); ++i) {
            if (seen[i].phase() == SpeedPhase::download &&
                seen[i - 1].phase() == SpeedPhase::download &&
                seen[i].downloadSamples().size() > seen[i - 1].downloadSamples().size())
                QVERIFY(seen[i].downloadSamples().constData() !=
                        seen[i - 1].downloadSamples().constData());
        }
    }

    void errorAnswersAreNoThroughput()
    {
        m_service->config().statusOverride = 503;
        SpeedTestEngine engine(1.5, 1.5);
        test::await(engine.runSpeedTest());
        const SpeedTestSnapshot& s = engine.snapshot();
        QCOMPARE(s.phase(), SpeedPhase::error);
        QCOMPARE(*s.errorMessage(), QString::fromUtf8(kUnreachable));
        QCOMPARE(*s.downloadMbps(), 0.0);
        QCOMPARE(*s.uploadMbps(), 0.0);
        QVERIFY(!s.pingMs());
        // The label stays none: neither the metadata nor a latency answer counted.
        QVERIFY(!s.serverLabel());
        // Failed requests are retried while the phase runs.
        QVERIFY(m_service->requestCount(QStringLiteral("/__down")) > 10 + 4);
    }

    void droppedConnectionsAreRetried()
    {
        m_service->config().dropAfterBytes = 300'000;
        m_service->config().refuseFirst = 3;
        SpeedTestEngine engine(2, 2);
        test::await(engine.runSpeedTest());
        const SpeedTestSnapshot& s = engine.snapshot();
        QCOMPARE(s.phase(), SpeedPhase::done);
        QVERIFY(*s.downloadMbps() > 0);
        QVERIFY(*s.uploadMbps() >= 0);
        QVERIFY(s.pingMs());
        QVERIFY(m_service->requestCount(QStringLiteral("/__down")) > 10 + 8);
    }

    void metaScripts_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("delayMs");
        QTest::newRow("bad utf-8") << QByteArray("{\"city\":\"\xc3\x28\"}") << 0;
        QTest::newRow("not an object") << QByteArray("\"Singapore\"") << 0;
        // Longer than the 6 s the head may take (at a tenth of the time).
        QTest::newRow("too slow") << QByteArray(R"({"city":"Late","colo":"LTE"})") << 700;
    }
    void metaScripts()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, delayMs);
        m_service->config().metaBody = body;
        m_service->config().metaDelayMs = delayMs;
        m_service->config().cfRay = "0123abcd-HKG";
        Clock::instance().setTimeScale(0.1);
        SpeedTestEngine engine(0.5, 0.5);
        test::await(engine.runSpeedTest());
        const SpeedTestSnapshot& s = engine.snapshot();
        QCOMPARE(s.phase(), SpeedPhase::done);
        // The latency rounds name the site from the ray code instead.
        QCOMPARE(*s.serverLabel(), QStringLiteral("HKG"));
        QVERIFY(!s.clientAddress());
    }

    void metaLabelIsNeverReplaced()
    {
        m_service->config().cfRay = "0123abcd-HKG";
        SpeedTestEngine engine(0.5, 0.5);
        test::await(engine.runSpeedTest());
        QCOMPARE(*engine.snapshot().serverLabel(), QStringLiteral("Singapore · SIN"));
    }

    void abortStoresNothingMore_data()
    {
        QTest::addColumn<int>("phase");
        QTest::newRow("meta") << int(SpeedPhase::meta);
        QTest::newRow("ping") << int(SpeedPhase::ping);
        QTest::newRow("download") << int(SpeedPhase::download);
        QTest::newRow("upload") << int(SpeedPhase::upload);
    }
    void abortStoresNothingMore()
    {
        QFETCH(int, phase);
        const auto target = SpeedPhase(phase);
        if (target == SpeedPhase::meta)
            m_service->config().metaDelayMs = 5000;
        SpeedTestEngine engine(3, 3);
        bool aborted = false;
        int storesAfterAbort = 0;
        auto abortAt = [&](const SpeedTestSnapshot& s) {
            if (aborted) {
                ++storesAfterAbort;
                return;
            }
            const bool transfer = target == SpeedPhase::download || target == SpeedPhase::upload;
            // The meta phase is aborted while its request waits (below).
            if (target != SpeedPhase::meta && s.phase() == target &&
                (!transfer || s.progress() >= 0.3)) {
                aborted = true;
                engine.abortSpeedTest();
            }
        };
        connect(&engine, &SpeedTestEngine::snapshotChanged, this, abortAt);
        RunWatch run;
        run.start(engine);
        if (target == SpeedPhase::meta) {
            QTRY_COMPARE(m_service->requestCount(QStringLiteral("/meta")), 1);
            engine.abortSpeedTest();
            aborted = true;
        }
        QTRY_VERIFY(aborted);
        const SpeedTestSnapshot held = engine.snapshot();
        QTRY_VERIFY(run.finished);
        QTRY_COMPARE(m_service->openConnections(), 0);
        QCOMPARE(engine.openClientCount(), 0);
        const int requests = m_service->requestCount();
        QTest::qWait(400);
        QCOMPARE(storesAfterAbort, 0);
        QVERIFY(engine.snapshot() == held);
        QCOMPARE(held.phase(), target);
        QCOMPARE(m_service->requestCount(), requests);
        disconnect(&engine, &SpeedTestEngine::snapshotChanged, this, nullptr);
    }

    void restartShowsOnlyTheNewRun()
    {
        m_service->config().rateCap = 2'000'000;
        SpeedTestEngine engine(2, 1);
        RunWatch first;
        first.start(engine);
        QTRY_VERIFY(engine.snapshot().phase() == SpeedPhase::download &&
                    engine.snapshot().downloadSamples().size() >= 2);
        QList<SpeedTestSnapshot> seen;
        connect(&engine, &SpeedTestEngine::snapshotChanged, this,
                [&](const SpeedTestSnapshot& s) { seen.append(s); });
        RunWatch second;
        second.start(engine);
        QTRY_VERIFY(first.finished);
        QTRY_VERIFY(second.finished);
        QCOMPARE(engine.snapshot().phase(), SpeedPhase::done);
        QVERIFY(!seen.isEmpty());
        // The first thing stored is the fresh start; the old run's values are gone.
        QCOMPARE(seen.first().phase(), SpeedPhase::meta);
        QVERIFY(!seen.first().pingMs() && seen.first().downloadSamples().isEmpty() &&
                !seen.first().serverLabel());
        QVERIFY(phasesInOrder(seen));
        for (const SpeedTestSnapshot& s : seen) {
            if (s.phase() < SpeedPhase::download)
                QVERIFY(s.downloadSamples().isEmpty());
        }
        QCOMPARE(engine.snapshot().downloadSamples().size(), seen.last().downloadSamples().size());
    }

    void disposingMidRunEndsItsRequests()
    {
        auto engine = std::make_unique<SpeedTestEngine>(5, 5);
        RunWatch run;
        run.start(*engine);
        QTRY_VERIFY(engine->snapshot().phase() == SpeedPhase::download &&
                    m_service->activeTransfers() >= 4);
        QSignalSpy stores(engine.get(), &SpeedTestEngine::snapshotChanged);
        engine->disposeSpeedTestEngine();
        QCOMPARE(engine->openClientCount(), 0);
        // The run notices at its next sampling tick and ends without a store.
        QTRY_VERIFY(run.finished);
        QTRY_COMPARE(m_service->openConnections(), 0);
        const int requests = m_service->requestCount();
        QTest::qWait(400);
        QCOMPARE(m_service->requestCount(), requests);
        QCOMPARE(stores.count(), 0);
        // Nor does a caller's store reach anyone now.
        engine->storeSnapshot(SpeedTestSnapshot::idle());
        QCOMPARE(stores.count(), 0);
        engine.reset();
    }

    // The engine goes while a latency probe waits for its answer: the run ends
    // too, since a reply destroyed with its client ends the wait for it.
    void destroyedMidProbeTheRunEnds()
    {
        m_service->config().holdLatencyProbes = true;
        auto engine = std::make_unique<SpeedTestEngine>(3, 3);
        RunWatch run;
        run.start(*engine);
        QTRY_VERIFY(engine->snapshot().phase() == SpeedPhase::ping &&
                    m_service->requestCount(QStringLiteral("/__down")) >= 1);
        engine.reset();
        QTRY_VERIFY(run.finished);
    }

    // Every upload is cut off before its end (even the first, smallest body):
    // however many of its bytes went out, a body the service never accepted
    // is no throughput, and the live rate never dips below zero when such a
    // body fails.
    void refusedUploadBytesNeverCount()
    {
        constexpr qint64 kCutAfter = 60'000;
        m_service->config().rateCap = 4'000'000;
        m_service->config().dropAfterBytes = kCutAfter;
        QList<double> live;
        SpeedTestEngine engine(0.5, 3);
        connect(&engine, &SpeedTestEngine::snapshotChanged, &engine,
                [&](const SpeedTestSnapshot& s) {
                    if (s.phase() == SpeedPhase::upload)
                        live.append(s.currentMbps());
                });
        test::await(engine.runSpeedTest());
        const SpeedTestSnapshot& s = engine.snapshot();
        QVERIFY(m_service->requestCount(QStringLiteral("/__up")) >= 6);
        QVERIFY(m_service->bytesReceived() > 3 * kCutAfter);
        for (double v : s.uploadSamples()) QVERIFY2(v >= 0, qPrintable(QString::number(v)));
        for (double v : std::as_const(live)) QVERIFY2(v >= 0, qPrintable(QString::number(v)));
        QCOMPARE(*s.uploadMbps(), 0.0);
        QVERIFY(*s.downloadMbps() > 0);
    }

    // A link of 8 Mbit/s shared by the three upload connections, in the card's
    // 4 s phase: the bodies stay small enough for the link to finish several,
    // and the bytes they send count as they go.
    void slowUplinkMeasuresItsCap()
    {
        m_service->config().totalRateCap = 8'000'000 / 8;
        SpeedTestEngine engine(0.5, 4);
        ServedRate served(*m_service, SpeedPhase::upload, 4);
        connect(&engine, &SpeedTestEngine::snapshotChanged, this,
                [&](const SpeedTestSnapshot& s) { served.onSnapshot(s); });
        test::await(engine.runSpeedTest());
        const SpeedTestSnapshot& s = engine.snapshot();
        QCOMPARE(s.phase(), SpeedPhase::done);
        QVERIFY(m_service->requestCount(QStringLiteral("/__up")) >= 6);
        // The link is paced by the wall clock: a loaded machine lets it take
        // less than its 8 Mbit/s. The figure is what it took over the stretch
        // measured, not 0, nor what the socket took at once (hundreds).
        const double up = *s.uploadMbps();
        QVERIFY2(served.mbps() > 0 && served.mbps() <= 8.5,
                 qPrintable(ratesText(up, served.mbps())));
        QVERIFY2(qAbs(up - served.mbps()) <= 0.1 * served.mbps(),
                 qPrintable(ratesText(up, served.mbps())));
        for (double v : s.uploadSamples()) QVERIFY2(v >= 0, qPrintable(QString::number(v)));
    }

    // A connection may take up to 8 s to come up; once a transfer moves, 5 s
    // without a byte drop it and the worker tries again (at a fifth of the time).
    void connectionAndIdleTimeOuts_data()
    {
        QTest::addColumn<int>("headDelayMs");
        QTest::addColumn<qint64>("stallAfterBytes");
        QTest::addColumn<bool>("retried");
        QTest::newRow("slow head kept") << 1300 << qint64(-1) << false;
        QTest::newRow("stalled body dropped") << 0 << qint64(1'000'000) << true;
    }
    void connectionAndIdleTimeOuts()
    {
        QFETCH(int, headDelayMs);
        QFETCH(qint64, stallAfterBytes);
        QFETCH(bool, retried);
        m_service->config().downloadHeadDelayMs = headDelayMs;
        m_service->config().stallAfterBytes = stallAfterBytes;
        // No body ends within the phase on its own.
        m_service->config().rateCap = 2'000'000;
        Clock::instance().setTimeScale(0.2);
        SpeedTestEngine engine(3, 0.3);
        test::await(engine.runSpeedTest());
        const SpeedTestSnapshot& s = engine.snapshot();
        QVERIFY(*s.downloadMbps() > 0);
        const int downloads = m_service->requestCount(QStringLiteral("/__down")) - 10;
        if (retried)
            QVERIFY2(downloads >= 2 * 4, qPrintable(QString::number(downloads)));
        else
            QCOMPARE(downloads, 4);
    }

    void demoRunPlaysTheFixedTest()
    {
        qputenv("TOVIRA_TEST_PANEL_ADDRESS", build::placeholderPanelAddress().toUtf8());
        Clock::instance().setTimeScale(0.02);
        SpeedTestEngine engine;
        test::await(engine.runSpeedTest());
        qunsetenv("TOVIRA_TEST_PANEL_ADDRESS");
        const SpeedTestSnapshot& s = engine.snapshot();
        QCOMPARE(s.phase(), SpeedPhase::done);
        QCOMPARE(*s.pingMs(), 38.0);
        QCOMPARE(*s.jitterMs(), 3.6);
        QCOMPARE(*s.downloadMbps(), 186.4);
        QCOMPARE(*s.uploadMbps(), 64.2);
        QCOMPARE(s.downloadSamples().size(), 24);
        QCOMPARE(s.uploadSamples().size(), 20);
        QCOMPARE(*s.serverLabel(), QStringLiteral("Singapore · SIN"));
        QVERIFY(s.clientAddress());
        QCOMPARE(m_service->requestCount(), 0);
        // The seed is fixed: a second run draws the same curve.
        const QList<double> curve = s.downloadSamples();
        Clock::instance().setTimeScale(0.02);
        qputenv("TOVIRA_TEST_PANEL_ADDRESS", build::placeholderPanelAddress().toUtf8());
        test::await(engine.runSpeedTest());
        qunsetenv("TOVIRA_TEST_PANEL_ADDRESS");
        QCOMPARE(engine.snapshot().downloadSamples(), curve);
    }

    void newRunClearsThePreviousResults()
    {
        SpeedTestEngine engine(0.5, 0.5);
        test::await(engine.runSpeedTest());
        QVERIFY(engine.snapshot().pingMs());
        QList<SpeedTestSnapshot> seen;
        connect(&engine, &SpeedTestEngine::snapshotChanged, this,
                [&](const SpeedTestSnapshot& s) { seen.append(s); });
        m_service->config().statusOverride = 429;
        test::await(engine.runSpeedTest());
        const SpeedTestSnapshot& first = seen.first();
        QVERIFY(!first.pingMs() && !first.jitterMs() && !first.downloadMbps() &&
                !first.uploadMbps() && !first.serverLabel() && !first.clientAddress() &&
                !first.errorMessage());
        QCOMPARE(engine.snapshot().phase(), SpeedPhase::error);
    }

private:
    std::unique_ptr<FakeSpeedTestService> m_service;
};

QTEST_GUILESS_MAIN(TestSpeedTestEngine)
#include "tst_speedtestengine.moc"
