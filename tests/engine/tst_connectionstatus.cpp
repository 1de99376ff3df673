/*
 * Checks how connection statuses compare, read back and format, and how traffic totals and rates
 * are worked out from a JSON statistics document. The status cases build values through the
 * factory functions and read them through the getters. The others are table tests: Qt Test runs
 * the slot once for each row that its _data twin adds, and QFETCH reads the row's columns by name
 * and exact type. readOutboundTraffic gives up and down totals, and trafficRate turns two totals
 * and the time between them into a rate per second. The cases share no state, so their order does
 * not matter.
 */
#include "engine/ConnectionStatus.h"
#include "engine/TrafficStats.h"

#include <QtTest>

#include <limits>

using namespace tovira;

class TestConnectionStatus : public QObject {
    Q_OBJECT

private slots:
    void valuesAreEqualOnlyWhenTheSamePublication()
    {
        QVERIFY(ConnectionStatus() == ConnectionStatus::disconnected());
        QVERIFY(ConnectionStatus::connecting() == ConnectionStatus::connecting());
        QVERIFY(!(ConnectionStatus::connecting() == ConnectionStatus::disconnected()));
        // Equality follows the publication, not the numbers: a copy of tick equals it, while a
        // second connected(5, 1, 2) with the same three values does not. Comparing field by field
        // would break the last check.
        const auto tick = ConnectionStatus::connected(5, 1, 2);
        const auto copy = tick;
        QVERIFY(copy == tick);
        QVERIFY(!(ConnectionStatus::connected(5, 1, 2) == tick));
    }

    void fixedValuesCarryNoRates()
    {
        // Neither fixed value has a rate: the optional is empty and the QVariant for views is
        // invalid, which differs from a connected status whose rate is 0.
        for (const auto& status :
             {ConnectionStatus::disconnected(), ConnectionStatus::connecting()}) {
            QCOMPARE(status.elapsed(), QStringLiteral("00:00:00"));
            QCOMPARE(status.upRate(), std::nullopt);
            QVERIFY(!status.downRateValue().isValid());
        }
        QCOMPARE(ConnectionStatus::disconnected().state(), QStringLiteral("DISCONNECTED"));
        QCOMPARE(ConnectionStatus::connecting().state(), QStringLiteral("CONNECTING"));
        const auto tick = ConnectionStatus::connected(61, 10, 20);
        QCOMPARE(tick.state(), QStringLiteral("CONNECTED"));
        QCOMPARE(tick.upRate(), 10);
        QCOMPARE(tick.downRateValue().toLongLong(), 20);
    }

    // Expected texts are HH:MM:SS with at least two digits a part, such as 3661 = 3600 + 60 + 1
    // giving 01:01:01.
    void elapsedText_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "00:00:00";
        QTest::newRow("seconds") << qint64(59) << "00:00:59";
        QTest::newRow("one of each") << qint64(3661) << "01:01:01";
        // Hours do not roll over into days: 123 * 3600 + 5 seconds keep a three-digit hour part.
        QTest::newRow("many hours") << qint64(123 * 3600 + 5) << "123:00:05";
        // A negative duration shows as zero instead of printing minus signs.
        QTest::newRow("clock set back") << qint64(-3) << "00:00:00";
    }
    void elapsedText()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(formatElapsed(seconds), text);
    }

    void outboundTotals_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<qint64>("up");
        QTest::addColumn<qint64>("down");
        // Up is 10 + 1 = 11 and down is 20 + 2 = 22. The 500s and 700s are large so that counting
        // either excluded tag would show at once.
        QTest::newRow("proxy and blackhole count, direct and block do not")
            << QByteArray(
                   R"({"stats":{"outbound":{"proxy":{"uplink":10,"downlink":20},)"
                   R"("blackhole":{"uplink":1,"downlink":2},"direct":{"uplink":500,"downlink":500},)"
                   R"("block":{"uplink":700,"downlink":700}}},"memstats":{"Alloc":5}})")
            << true << qint64(11) << qint64(22);
        // 10.9 becomes 10: the fraction is cut off, not rounded.
        QTest::newRow("real numbers count with their integer part")
            << QByteArray(R"({"stats":{"outbound":{"proxy":{"uplink":10.9,"downlink":3}}}})")
            << true << qint64(10) << qint64(3);
        QTest::newRow("an absent counter is 0")
            << QByteArray(R"({"stats":{"outbound":{"proxy":{"downlink":7}}}})") << true << qint64(0)
            << qint64(7);
        // The number under proxy adds nothing but does not spoil the document either, and the tag
        // "other" counts: outbounds are left out by name, not let in by name.
        QTest::newRow("an entry that is no object is skipped")
            << QByteArray(R"({"stats":{"outbound":{"proxy":5,"other":{"uplink":1}}}})") << true
            << qint64(1) << qint64(0);
        // Missing levels read as zero traffic, so the result is present with 0 and 0. Only a level
        // of the wrong type makes the document unreadable, as the rows further down show.
        QTest::newRow("no stats") << QByteArray(R"({"memstats":{}})") << true << qint64(0)
                                  << qint64(0);
        QTest::newRow("no outbound")
            << QByteArray(R"({"stats":{}})") << true << qint64(0) << qint64(0);
        // 4503599627370496 is 2^52, far beyond 32 bits, and must come back to the last unit.
        QTest::newRow("large totals stay exact")
            << QByteArray(
                   R"({"stats":{"outbound":{"proxy":{"uplink":4503599627370496,"downlink":1}}}})")
            << true << qint64(4503599627370496) << qint64(1);
        // 9223372036854775808 is one more than a qint64 holds, and 1e300 is far beyond it.
        // Converting such a double to an integer is undefined in C++, so the limit has to be
        // applied before the conversion.
        QTest::newRow("counters at 2^63 and beyond are clamped")
            << QByteArray(R"({"stats":{"outbound":{"proxy":{"uplink":9223372036854775808,)"
                          R"("downlink":1e300}}}})")
            << true << std::numeric_limits<qint64>::max() << std::numeric_limits<qint64>::max();
        // Each uplink fits by itself, but their sum would overflow a signed 64-bit integer, so the
        // addition has to stop at the maximum. Neither entry has a downlink, hence 0.
        QTest::newRow("sums stop at the largest total")
            << QByteArray(R"({"stats":{"outbound":{"proxy":{"uplink":9223372036854775807},)"
                          R"("blackhole":{"uplink":9223372036854775807}}}})")
            << true << std::numeric_limits<qint64>::max() << qint64(0);
        // In the rows marked false the two totals are placeholders; outboundTotals compares them
        // only when a result exists.
        QTest::newRow("not json") << QByteArray("404 page not found") << false << qint64(0)
                                  << qint64(0);
        QTest::newRow("top level is a list")
            << QByteArray("[1]") << false << qint64(0) << qint64(0);
        QTest::newRow("stats is no object")
            << QByteArray(R"({"stats":3})") << false << qint64(0) << qint64(0);
        // A counter given as the text "9" is neither converted nor taken as 0: the whole document
        // is refused.
        QTest::newRow("counter is text")
            << QByteArray(R"({"stats":{"outbound":{"proxy":{"uplink":"9"}}}})") << false
            << qint64(0) << qint64(0);
    }
    void outboundTotals()
    {
        QFETCH(QByteArray, document);
        QFETCH(bool, readable);
        QFETCH(qint64, up);
        QFETCH(qint64, down);
        const auto traffic = readOutboundTraffic(document);
        QCOMPARE(traffic.has_value(), readable);
        // An empty optional must not be dereferenced, and for unreadable documents the emptiness
        // checked above is the whole expectation.
        if (traffic) {
            QCOMPARE(traffic->up, up);
            QCOMPARE(traffic->down, down);
        }
    }

    void rates_data()
    {
        QTest::addColumn<qint64>("previous");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<std::optional<qint64>>("rate");
        // (6000 - 5000) * 1000 / 500 = 2000 per second.
        QTest::newRow("half a second")
            << qint64(5000) << qint64(6000) << qint64(500) << std::optional<qint64>(2000);
        // 1000 * 1000 / 3000 is 333.33, which becomes 333.
        QTest::newRow("rounded") << qint64(0) << qint64(1000) << qint64(3000)
                                 << std::optional<qint64>(333);
        // A total lower than the previous one, 0 after 9000, gives a rate of 0 and not a negative
        // one.
        QTest::newRow("counters went down")
            << qint64(9000) << qint64(0) << qint64(1000) << std::optional<qint64>(0);
        // 2^50 in one second is cut to 2^40, the highest rate given out.
        QTest::newRow("clamped to 2^40") << qint64(0) << (qint64(1) << 50) << qint64(1000)
                                         << std::optional<qint64>(qint64(1) << 40);
        // Without a positive time span there is nothing to divide by, so the answer is no rate at
        // all, which is distinct from a rate of 0.
        QTest::newRow("no time passed")
            << qint64(0) << qint64(10) << qint64(0) << std::optional<qint64>();
        QTest::newRow("clock set back")
            << qint64(0) << qint64(10) << qint64(-5) << std::optional<qint64>();
    }
    void rates()
    {
        QFETCH(qint64, previous);
        QFETCH(qint64, total);
        QFETCH(qint64, elapsedMs);
        QFETCH(std::optional<qint64>, rate);
        QCOMPARE(trafficRate(previous, total, elapsedMs), rate);
    }
};

// The guiless main creates a QCoreApplication, so no display is needed. The moc output is included
// after the class because a Q_OBJECT class defined in a .cpp file has no header for moc to compile
// separately.
QTEST_GUILESS_MAIN(TestConnectionStatus)
#include "tst_connectionstatus.moc"
