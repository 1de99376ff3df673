/*
 * Checks the arithmetic and parsing behind the speed test with fixed inputs: latency and jitter,
 * server time correction, location code, server details, transfer rate and smoothing, then the
 * copying of snapshots. The functions are called directly with literal values and their results
 * compared, with no server involved. The tests share no fields, so their order doesn't matter.
 */
#include "speedtest/SpeedMeasures.h"
#include "speedtest/SpeedTestSnapshot.h"

#include <QTest>

using namespace tovira;

class TestSpeedMeasures : public QObject {
    Q_OBJECT

private slots:
    void latency_data()
    {
        QTest::addColumn<QList<double>>("samples");
        QTest::addColumn<double>("ping");
        QTest::addColumn<double>("jitter");
        // Nine rounds: the fifth smallest; jitter follows the order measured.
        QTest::newRow("nine") << QList<double>{30, 10, 50, 20, 40, 90, 70, 60, 80} << 50.0
                              << (20 + 40 + 30 + 20 + 50 + 20 + 10 + 20) / 8.0;
        // Eight: the upper median, the fifth smallest of eight.
        QTest::newRow("eight") << QList<double>{8, 1, 7, 2, 6, 3, 5, 4} << 5.0
                               << (7 + 6 + 5 + 4 + 3 + 2 + 1) / 7.0;
        // A single sample has no neighbour to differ from; jitter is 0, not a division by zero.
        QTest::newRow("one") << QList<double>{42.5} << 42.5 << 0.0;
        // With an even count the upper of the two middle values is the ping, so 14 and not the
        // mean 12; jitter is the one step, |14 - 10| = 4.
        QTest::newRow("two") << QList<double>{10, 14} << 14.0 << 4.0;
    }
    void latency()
    {
        QFETCH(QList<double>, samples);
        QFETCH(double, ping);
        QFETCH(double, jitter);
        // Jitter is the mean absolute step between neighbours, so it must be taken before any
        // sorting for the median. In the row "nine" the measured order gives 210 / 8 = 26.25;
        // sorted samples would give 10.
        const auto result = latencyResult(samples);
        QVERIFY(result);
        QCOMPARE(result->pingMs, ping);
        QCOMPARE(result->jitterMs, jitter);
    }
    // No samples yields no result at all, so a caller can't mistake it for a ping of 0 ms.
    void latencyWithoutSamples() { QVERIFY(!latencyResult({})); }

    // The server's own duration is subtracted from the measured round, and the difference is kept
    // at 0.5 ms or more: 40 - 12.5 = 27.5, while 10 - 25 = -15 becomes 0.5.
    void serverTiming_data()
    {
        QTest::addColumn<double>("measured");
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<double>("corrected");
        QTest::newRow("request duration")
            << 40.0 << QByteArray("cfRequestDuration;dur=12.5") << 27.5;
        QTest::newRow("larger than the round")
            << 10.0 << QByteArray("cfRequestDuration;dur=25") << 0.5;
        // cfRequestDuration wins over an entry that stands before it: 40 - 10 = 30, where the
        // first entry would give 37. In the next row that name is absent, so another entry's
        // duration is used.
        QTest::newRow("the named one first")
            << 40.0 << QByteArray("cfL4;dur=3,cfRequestDuration;dur=10") << 30.0;
        QTest::newRow("any duration") << 40.0 << QByteArray("edge;desc=\"x\";dur=4") << 36.0;
        // The lower bound belongs to the subtraction. With no duration to subtract, the round
        // passes through unchanged, even below 0.5.
        QTest::newRow("no duration, kept below 0.5") << 0.3 << QByteArray("cache;desc=hit") << 0.3;
        QTest::newRow("absent") << 12.0 << QByteArray() << 12.0;
        // A malformed number is dropped whole; reading its start as 1.2 would give 10.8.
        QTest::newRow("unreadable number") << 12.0 << QByteArray("dur=1.2.3") << 12.0;
    }
    void serverTiming()
    {
        QFETCH(double, measured);
        QFETCH(QByteArray, header);
        QFETCH(double, corrected);
        QCOMPARE(correctedRoundMs(measured, header), corrected);
    }

    void rayCode_data()
    {
        QTest::addColumn<QByteArray>("ray");
        QTest::addColumn<QString>("code");
        QTest::newRow("code") << QByteArray("8f1e2d3c4b5a6978-SIN") << QStringLiteral("SIN");
        // The code is what follows the last dash; cutting at the first one would give "b-HKG".
        QTest::newRow("last dash") << QByteArray("a-b-HKG") << QStringLiteral("HKG");
        QTest::newRow("no dash") << QByteArray("8f1e2d3c4b5a6978") << QString();
        QTest::newRow("empty") << QByteArray() << QString();
    }
    void rayCode()
    {
        QFETCH(QByteArray, ray);
        QFETCH(QString, code);
        QCOMPARE(rayLocationCode(ray), code);
    }

    void meta_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("label");
        // An invalid QVariant stands for "no address expected", which differs from an empty text.
        QTest::addColumn<QVariant>("address");
        QTest::newRow("full")
            << QByteArray(R"({"city":"Singapore","colo":"SIN","clientIp":"203.0.113.7"})") << true
            << QStringLiteral("Singapore · SIN") << QVariant(QStringLiteral("203.0.113.7"));
        QTest::newRow("colo only")
            << QByteArray(R"({"colo":"SIN"})") << true << QStringLiteral("SIN") << QVariant();
        // An empty object is still a readable answer, so `ok` is true with an empty label. False
        // is kept for bodies that can't be read as a JSON object.
        QTest::newRow("neither") << QByteArray("{}") << true << QString() << QVariant();
        // Null and empty text count as missing, so neither a separator nor an empty address comes
        // out.
        QTest::newRow("null values") << QByteArray(R"({"city":null,"colo":"","clientIp":null})")
                                     << true << QString() << QVariant();
        // Numbers are accepted and turned into text: city 7 becomes the label "7".
        QTest::newRow("numbers as text") << QByteArray(R"({"city":7,"clientIp":12})") << true
                                         << QStringLiteral("7") << QVariant(QStringLiteral("12"));
        QTest::newRow("bad utf-8")
            << QByteArray("{\"city\":\"\xff\xfe\"}") << false << QString() << QVariant();
        QTest::newRow("not an object") << QByteArray("[1,2]") << false << QString() << QVariant();
        QTest::newRow("not json") << QByteArray("<html>") << false << QString() << QVariant();
    }
    void meta()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QFETCH(QString, label);
        QFETCH(QVariant, address);
        const auto meta = parseSpeedServerMeta(body);
        QCOMPARE(meta.has_value(), ok);
        if (!meta)
            return;
        QCOMPARE(meta->serverLabel, label);
        // Presence is compared first, so the dereference below happens just when both sides have
        // an address.
        QCOMPARE(meta->clientAddress.has_value(), address.isValid());
        if (address.isValid())
            QCOMPARE(*meta->clientAddress, address.toString());
    }

    // The mark is the point from which the rate is counted, so the start of the phase can be left
    // out. Bytes times 8 over seconds gives bits per second; the results are in millions of those.
    void transferResult_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<double>("end");
        QTest::addColumn<qint64>("markBytes");
        QTest::addColumn<double>("markT");
        QTest::addColumn<double>("mbps");
        // 10 MB after a mark at 2 s of a 6 s phase: 20 Mbit/s.
        QTest::newRow("after the mark")
            << qint64(15'000'000) << 6.0 << qint64(5'000'000) << 2.0 << 20.0;
        // With the mark still at zero the whole phase counts: 1 MB in 1 s is 8 Mbit/s.
        QTest::newRow("ended before the mark")
            << qint64(1'000'000) << 1.0 << qint64(0) << 0.0 << 8.0;
        // The 0.4 s after the mark would give 0.5 MB * 8 / 0.4 s = 10 Mbit/s. So short a stretch
        // is not used, and the average over the phase stands: 2 MB * 8 / 2 s = 8.
        QTest::newRow("too little after the mark")
            << qint64(2'000'000) << 2.0 << qint64(1'500'000) << 1.6 << 8.0;
        QTest::newRow("nothing arrived") << qint64(0) << 6.0 << qint64(0) << 1.5 << 0.0;
        // An upload counted at the mark was refused afterwards.
        QTest::newRow("fell back after the mark")
            << qint64(1'000'000) << 6.0 << qint64(3'000'000) << 1.5 << 0.0;
    }
    void transferResult()
    {
        QFETCH(qint64, bytes);
        QFETCH(double, end);
        QFETCH(qint64, markBytes);
        QFETCH(double, markT);
        QFETCH(double, mbps);
        QCOMPARE(transferResultMbps(bytes, end, markBytes, markT), mbps);
    }

    void smoothing()
    {
        // A previous value of 0 means there is nothing to smooth yet, so the sample is taken as it
        // is; weighting it would show 28 instead of 80.
        QCOMPARE(smoothedMbps(0, 80), 80.0);
        QCOMPARE(smoothedMbps(100, 0), 65.0);
        // The previous value weighs 0.65 and the new one 0.35: 65 + 70 = 135.
        QCOMPARE(smoothedMbps(100, 200), 135.0);
    }

    void copyKeepsAndReplaces()
    {
        const SpeedTestSnapshot start = SpeedTestSnapshot::start();
        QCOMPARE(start.phase(), SpeedPhase::meta);
        const SpeedTestSnapshot a =
            copySpeedTestSnapshot(start, {.pingMs = 12.0,
                                          .downloadSamples = QList<double>{1, 2},
                                          .serverLabel = QStringLiteral("SIN")});
        // Just the phase is named here, so the ping, samples and label set in `a` must carry over.
        const SpeedTestSnapshot b = copySpeedTestSnapshot(a, {.phase = SpeedPhase::download});
        QCOMPARE(b.phase(), SpeedPhase::download);
        QCOMPARE(*b.pingMs(), 12.0);
        QCOMPARE(b.downloadSamples(), (QList<double>{1, 2}));
        QCOMPARE(*b.serverLabel(), QStringLiteral("SIN"));
        // Fields never given a value stay absent through both copies; they don't turn into 0 or
        // empty text.
        QVERIFY(!b.clientAddress() && !b.errorMessage() && !b.jitterMs());
        // Snapshots compare by identity: every store notifies.
        QVERIFY(!(copySpeedTestSnapshot(b, {}) == b));
        QVERIFY(b == b);
        QCOMPARE(speedPhaseText(SpeedPhase::download), QStringLiteral("SpeedPhase.download"));
        QCOMPARE(SpeedTestSnapshot::idle().phase(), SpeedPhase::idle);
    }
};

QTEST_GUILESS_MAIN(TestSpeedMeasures)
#include "tst_speedmeasures.moc"
