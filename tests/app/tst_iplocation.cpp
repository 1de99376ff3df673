/*
 * Checks how the home region is detected from trace endpoints, and when samples replace the
 * requests. Each row starts a new local server, points both endpoint variables at it, scripts one
 * reply per path, runs the detection to its end and compares the location and the server's hit
 * counts. The endpoints, the panel address, the launch address and the clock's scale are state of
 * the whole process, so init() sets the endpoints again, cleanup() clears the two addresses, and a
 * test that changes the scale restores it.
 */
#include "app/IpLocation.h"
#include "app/base/BuildConfig.h"
#include "app/base/Clock.h"
#include "app/base/DemoMode.h"
#include "panel/HttpRequest.h"
#include "support/TestSupport.h"

#include "FakeTraceServer.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QtTest>

#include <memory>

using namespace tovira;
using tovira::test::FakeTraceServer;
using tovira::test::TraceReply;

namespace {

// The two paths differ so that one server can play both endpoints, with a separate script and hit
// count for each.
const QString kFirst = QStringLiteral("/one/cdn-cgi/trace");
const QString kSecond = QStringLiteral("/two/cdn-cgi/trace");

// One endpoint's behaviour by name; "ok" answers address 192.0.2.<n>.
TraceReply replyFor(const QString& mode, int n)
{
    // The last part of the address tells which endpoint answered: n = 2 gives 192.0.2.2.
    const QByteArray body = "fl=7f\nip=192.0.2." + QByteArray::number(n) + "\nloc=JP\n";
    if (mode == QLatin1String("ok"))
        return {200, body};
    if (mode == QLatin1String("hang"))
        return {200, body, {}, -1};
    if (mode == QLatin1String("drop"))
        return {200, body, {}, 0, true};
    // Any other mode is read as an HTTP status. "503" still carries a well-formed body, so a
    // client that ignored the status would return this address and fail the row.
    return {mode.toInt(), body};
}

QByteArray utf16WithBom(const QString& text)
{
    // The byte order mark is needed because the row declares just "utf-16", which leaves the byte
    // order open.
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

}  // namespace

class TestIpLocation : public QObject {
    Q_OBJECT

private:
    // Made anew for each row, so that neither scripts nor hit counts carry over.
    std::unique_ptr<FakeTraceServer> m_trace;

    std::optional<IpLocation> detect(bool connected = false)
    {
        // Waits for the asynchronous detection to finish, so that the tests can go on in straight
        // lines.
        return test::await(detectHomeRegion(connected));
    }

private slots:
    void initTestCase()
    {
        // The 6 s limit per endpoint becomes 600 ms: short for the hanging rows, yet
        // ample for a local answer on a busy machine.
        Clock::instance().setTimeScale(0.1);
    }

    void init()
    {
        m_trace = std::make_unique<FakeTraceServer>();
        QVERIFY(m_trace->isListening());
        // Must follow the server's start, since the URLs are those of this server. Setting both
        // each time also undoes the change made by refusedConnectionMovesOn().
        qputenv("TOVIRA_TEST_TRACE_ENDPOINT_1", m_trace->url(kFirst).toUtf8());
        qputenv("TOVIRA_TEST_TRACE_ENDPOINT_2", m_trace->url(kSecond).toUtf8());
    }

    void cleanup()
    {
        m_trace.reset();
        // The placeholder address would keep demo mode on in the rows that follow, and they would
        // then get samples instead of the scripted answers.
        qunsetenv("TOVIRA_TEST_PANEL_ADDRESS");
        setLaunchAddress(QString());
    }

    void endpointsAreTriedInOrder_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("answeredBy");  // 0: none
        QTest::newRow("first answers") << "ok"
                                       << "ok" << 1;
        QTest::newRow("first times out") << "hang"
                                         << "ok" << 2;
        QTest::newRow("first drops the connection") << "drop"
                                                    << "ok" << 2;
        QTest::newRow("first answers 503") << "503"
                                           << "ok" << 2;
        QTest::newRow("first answers 404") << "404"
                                           << "ok" << 2;
        // With 0 the test expects no location at all, yet both endpoints must have been asked.
        QTest::newRow("both fail") << "hang"
                                   << "500" << 0;
        QTest::newRow("both drop") << "drop"
                                   << "drop" << 0;
    }
    void endpointsAreTriedInOrder()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, answeredBy);
        // The numbers 1 and 2 match the answeredBy column, so the expected address can be built
        // from it.
        m_trace->script(kFirst, replyFor(first, 1));
        m_trace->script(kSecond, replyFor(second, 2));
        const std::optional<IpLocation> location = detect();
        if (answeredBy == 0) {
            QVERIFY(!location);
        } else {
            QVERIFY(location);
            QCOMPARE(location->address(), QStringLiteral("192.0.2.%1").arg(answeredBy));
        }
        // The HTTP client may resend a request once after a dropped connection.
        QVERIFY(m_trace->hits(kFirst) >= 1);
        // The second endpoint is asked exactly when the first gave no answer: with answeredBy 1 it
        // must have no hits, with 2 or 0 at least one.
        QCOMPARE(m_trace->hits(kSecond) > 0, answeredBy != 1);
    }

    // An endless answer is cut off by its size long before the time limit, so
    // that it never holds more than a little memory.
    void endlessAnswerIsCutOff()
    {
        // At the scale of 0.1 the 600 ms limit might end the stream first, and the row would say
        // nothing about the size limit. The guard restores the scale even when a failed check
        // returns early.
        Clock::instance().setTimeScale(1.0);
        const auto restoreScale = qScopeGuard([] { Clock::instance().setTimeScale(0.1); });
        TraceReply endless;
        endless.endless = true;
        m_trace->script(kFirst, endless);
        m_trace->script(kSecond, replyFor(QStringLiteral("ok"), 2));
        // Watched from before the detection starts, because the client may hang up while detect()
        // is still running.
        QSignalSpy ended(m_trace->server(), &test::FakePanel::clientLeft);
        const std::optional<IpLocation> location = detect();
        QVERIFY(location);
        QCOMPARE(location->address(), QStringLiteral("192.0.2.2"));
        // A signal that already came during detect() is not seen by wait(), which waits for a
        // further one; hence the test for an empty spy first.
        QVERIFY(!ended.isEmpty() || ended.wait(tovira::test::kHangMs));
        // What the server got out before the client hung up: the limit and the
        // sockets' buffers, not seconds of streaming.
        QVERIFY(ended.first().at(1).toLongLong() < 64 * kMebibyte);
    }

    void refusedConnectionMovesOn()
    {
        // Nothing is expected to listen on this port, so the connection is refused at once.
        // Passing true below also shows that outside demo mode a connected caller still gets a
        // real answer.
        qputenv("TOVIRA_TEST_TRACE_ENDPOINT_1", "http://127.0.0.1:9/cdn-cgi/trace");
        m_trace->script(kSecond, replyFor(QStringLiteral("ok"), 2));
        const std::optional<IpLocation> location = detect(true);
        QVERIFY(location);
        QCOMPARE(location->address(), QStringLiteral("192.0.2.2"));
    }

    void answerIsReadLineByLine_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("charset");
        QTest::addColumn<QString>("address");  // empty: no location
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        const QString japan = QStringLiteral("日本");
        QTest::newRow("plain") << QByteArray("fl=1\nip=192.0.2.7\nts=1\nloc=JP\n") << QByteArray()
                               << "192.0.2.7"
                               << "JP" << japan;
        QTest::newRow("lower-case code")
            << QByteArray("ip=192.0.2.7\nloc=sg") << QByteArray() << "192.0.2.7"
            << "SG" << QStringLiteral("新加坡");
        // The address alone makes a location; the code and the name then stay empty.
        QTest::newRow("ip without loc")
            << QByteArray("ip=192.0.2.7\n") << QByteArray() << "192.0.2.7"
            << ""
            << "";
        QTest::newRow("later lines replace earlier ones")
            << QByteArray("ip=192.0.2.1\nloc=US\nip=192.0.2.2\nloc=de\n") << QByteArray()
            << "192.0.2.2"
            << "DE" << QStringLiteral("德国");
        QTest::newRow("carriage returns and blanks trimmed")
            << QByteArray("ip=  2001:db8::5 \r\nloc= gb\r\n") << QByteArray() << "2001:db8::5"
            << "GB" << QStringLiteral("英国");
        // A code that has no name of its own is shown as the name, in upper case: "zz" gives "ZZ"
        // twice.
        QTest::newRow("code outside the table")
            << QByteArray("ip=192.0.2.7\nloc=zz\n") << QByteArray() << "192.0.2.7"
            << "ZZ"
            << "ZZ";
        QTest::newRow("no ip line") << QByteArray("loc=JP\n") << QByteArray() << ""
                                    << ""
                                    << "";
        // The value is trimmed before it is tested, so blanks count as no address, and a country
        // code without an address is not a location.
        QTest::newRow("blank ip") << QByteArray("ip= \t\nloc=JP\n") << QByteArray() << ""
                                  << ""
                                  << "";
        // Blanks are allowed around the value but not before the key: " ip" is a different key
        // from "ip".
        QTest::newRow("key not at line start")
            << QByteArray(" ip=192.0.2.7\nloc=JP") << QByteArray() << ""
            << ""
            << "";

        // The literal is split because a hex escape takes all hex digits that follow: unsplit, the
        // "a" of "al" would become part of it.
        const QByteArray latin1 =
            "colo=Montr\xe9"
            "al\nip=192.0.2.9\nloc=CA\n";
        QTest::newRow("Latin-1 by default") << latin1 << QByteArray() << "192.0.2.9"
                                            << "CA" << QStringLiteral("加拿大");
        QTest::newRow("declared Latin-1") << latin1 << QByteArray("ISO-8859-1") << "192.0.2.9"
                                          << "CA" << QStringLiteral("加拿大");
        QTest::newRow("unknown charset read as Latin-1")
            << latin1 << QByteArray("x-unknown") << "192.0.2.9"
            << "CA" << QStringLiteral("加拿大");
        // The byte E9 followed by "a" is not valid UTF-8. The whole answer is then refused,
        // although its ip line is plain ASCII.
        QTest::newRow("not valid in the declared UTF-8") << latin1 << QByteArray("utf-8") << ""
                                                         << ""
                                                         << "";
        const QByteArray utf16 = utf16WithBom(QStringLiteral("ip=192.0.2.3\nloc=KR\n"));
        QTest::newRow("declared UTF-16") << utf16 << QByteArray("utf-16") << "192.0.2.3"
                                         << "KR" << QStringLiteral("韩国");
        // Read as Latin-1, each letter is followed by a zero byte, so no line begins with "ip=".
        QTest::newRow("UTF-16 without declaration") << utf16 << QByteArray() << ""
                                                    << ""
                                                    << "";
    }
    void answerIsReadLineByLine()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, charset);
        QFETCH(QString, address);
        QFETCH(QString, code);
        QFETCH(QString, name);
        m_trace->script(kFirst, {200, body, charset});
        // The fallback must not help a row that expects no location, so it answers 404. Its
        // address occurs in no row and would show up if it were used.
        m_trace->script(kSecond, {404, "ip=192.0.2.200\n"});
        const std::optional<IpLocation> location = detect();
        if (address.isEmpty()) {
            QVERIFY(!location);
            return;
        }
        QVERIFY(location);
        QCOMPARE(*location, IpLocation(address, name, code));
    }

    void demoModeAnswersSamplesWithoutRequests_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("launch");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("disconnected") << false << ""
                                      << "AU" << QStringLiteral("澳大利亚");
        QTest::newRow("connected") << true << ""
                                   << "JP" << QStringLiteral("日本");
        QTest::newRow("home MY") << false << "/nodes?home=MY"
                                 << "MY" << QStringLiteral("马来西亚");
        // Being connected outweighs the home parameter, so the sample stays "JP".
        QTest::newRow("home MY while connected") << true << "/?home=MY"
                                                 << "JP" << QStringLiteral("日本");
        // The parameter's value is compared with its case: "my" is not "MY" and gives the default
        // sample.
        QTest::newRow("home other") << false << "/?home=my"
                                    << "AU" << QStringLiteral("澳大利亚");
    }
    void demoModeAnswersSamplesWithoutRequests()
    {
        QFETCH(bool, connected);
        QFETCH(QString, launch);
        QFETCH(QString, code);
        QFETCH(QString, name);
        // Demo mode is switched on by the built-in placeholder as panel address; the trailing
        // slash makes no difference to it.
        qputenv("TOVIRA_TEST_PANEL_ADDRESS", (build::placeholderPanelAddress() + "/").toUtf8());
        setLaunchAddress(launch);
        // A valid reply is ready, so a request sent by mistake would succeed, return another
        // location and be counted below.
        m_trace->script(kFirst, replyFor(QStringLiteral("ok"), 1));
        const std::optional<IpLocation> location = detect(connected);
        QVERIFY(location);
        QCOMPARE(location->countryCode(), code);
        QCOMPARE(location->countryName(), name);
        QVERIFY(!location->address().isEmpty());
        QCOMPARE(m_trace->hits(kFirst), 0);
    }

    void demoModeFollowsTheBuiltInAddress_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("demo");
        QTest::newRow("placeholder") << "" << true;
        QTest::newRow("one trailing slash") << "/" << true;
        // One trailing slash is ignored, not a run of them, so "//" no longer equals the
        // placeholder.
        QTest::newRow("two trailing slashes") << "//" << false;
        QTest::newRow("a path") << "/api" << false;
    }
    void demoModeFollowsTheBuiltInAddress()
    {
        QFETCH(QString, suffix);
        QFETCH(bool, demo);
        qputenv("TOVIRA_TEST_PANEL_ADDRESS", (build::placeholderPanelAddress() + suffix).toUtf8());
        QCOMPARE(isDemoMode(), demo);
        // Changing the variable takes effect on the next call, so the result must not be
        // remembered from the first one.
        qputenv("TOVIRA_TEST_PANEL_ADDRESS", "http://127.0.0.1:9");
        QVERIFY(!isDemoMode());
    }
};

QTEST_GUILESS_MAIN(TestIpLocation)
#include "tst_iplocation.moc"
