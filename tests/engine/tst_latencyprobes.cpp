/*
 * Measures latency against servers on the loopback addresses and checks which road each kind of
 * link takes, which answers count and what a failure returns. Plain links are timed by a TCP
 * connect, TLS WebSocket links by HTTPS requests, and the tunnel by HTTP requests to a speed test
 * service that an environment variable points at a local server. A result of 0 or more is a time
 * in milliseconds and -1 is a failure. The HTTPS rows need a certificate, which is made with
 * openssl on first use, kept in the members and trusted process-wide.
 */
#include "LocalHttpServer.h"
#include "app/base/Clock.h"
#include "engine/LatencyProbes.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using namespace tovira;
using tovira::test::await;
using Status = QHttpServerResponder::StatusCode;

class TestLatencyProbes : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Null until makeCertificate() has succeeded; the later rows then reuse the pair.
    QSslCertificate m_certificate;
    QSslKey m_key;

    // A self-signed certificate for 127.0.0.1 that the probes' client trusts.
    bool makeCertificate()
    {
        const QString cert = m_dir.filePath(QStringLiteral("cert.pem"));
        const QString key = m_dir.filePath(QStringLiteral("key.pem"));
        QProcess openssl;
        // -nodes leaves the key without a passphrase, so it can be loaded directly. The subject
        // alternative name lists the IP address because the client connects by address and checks
        // the certificate against it.
        openssl.start(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                       "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                       "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", cert});
        // This also covers a missing openssl, since waiting for a process that never started
        // returns false.
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
            return false;
        QFile certFile(cert), keyFile(key);
        if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
            return false;
        m_certificate = QSslCertificate(&certFile);
        m_key = QSslKey(&keyFile, QSsl::Ec);
        // Connections made later without a configuration of their own take this default, so the
        // certificate has to be added before the probe opens one.
        auto configuration = QSslConfiguration::defaultConfiguration();
        configuration.addCaCertificate(m_certificate);
        QSslConfiguration::setDefaultConfiguration(configuration);
        return !m_certificate.isNull() && !m_key.isNull();
    }

private slots:
    void initTestCase() { Clock::instance().setTimeScale(0.2); }

    void addressChoice_data()
    {
        QTest::addColumn<QList<QHostAddress>>("answer");
        QTest::addColumn<QString>("chosen");
        const QHostAddress v4(QStringLiteral("127.0.0.1")), v6(QStringLiteral("::1"));
        // IPv4 wins although it stands second in the answer.
        QTest::newRow("IPv4 first") << QList<QHostAddress>{v6, v4} << "127.0.0.1";
        QTest::newRow("only IPv6") << QList<QHostAddress>{v6} << "::1";
        QTest::newRow("empty") << QList<QHostAddress>{} << QString();
    }
    void addressChoice()
    {
        QFETCH(QList<QHostAddress>, answer);
        QFETCH(QString, chosen);
        const auto address = chooseResolvedAddress(answer);
        // No address at all is turned into an empty string, so that one text column can express
        // it.
        QCOMPARE(address ? address->toString() : QString(), chosen);
    }

    void tcpProbe_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QHostAddress>("listenOn");
        QTest::addColumn<bool>("reachable");
        QTest::newRow("IPv4") << "127.0.0.1" << QHostAddress(QHostAddress::LocalHost) << true;
        QTest::newRow("IPv6 only") << "::1" << QHostAddress(QHostAddress::LocalHostIPv6) << true;
        // localhost may resolve to both families, but the server listens on IPv4 only, so the
        // probe has to prefer that address.
        QTest::newRow("name prefers IPv4")
            << "localhost" << QHostAddress(QHostAddress::LocalHost) << true;
        // A null listening address means that no server is started and the probe gets the closed
        // port.
        QTest::newRow("refused") << "127.0.0.1" << QHostAddress() << false;
        QTest::newRow("unresolvable") << "" << QHostAddress() << false;
    }
    void tcpProbe()
    {
        QFETCH(QString, host);
        QFETCH(QHostAddress, listenOn);
        QFETCH(bool, reachable);
        QTcpServer server;
        int port = 9;  // closed
        if (!listenOn.isNull()) {
            // Listening without a port number lets the system pick a free one. A machine without
            // IPv6 loopback skips the row instead of failing it.
            if (!server.listen(listenOn))
                QSKIP("no such loopback address here");
            port = server.serverPort();
        }
        const int ms = await(probeTcpLatency(host, port));
        // The sign is checked first, then the exact failure value, so that no other negative
        // number passes for a failure.
        QCOMPARE(ms >= 0, reachable);
        if (!reachable)
            QCOMPARE(ms, -1);
    }

    void nodePingTakesTheTcpRoadForPlainLinks_data()
    {
        QTest::addColumn<QString>("linkTemplate");
        QTest::addColumn<bool>("reachable");
        QTest::newRow("socks") << "socks://127.0.0.1:%1#node" << true;
        // The server below accepts connections but never answers, so a time can come only from the
        // TCP connect; waiting for an HTTP answer would fail.
        QTest::newRow("vless ws without tls")
            << "vless://id@127.0.0.1:%1?type=ws&security=none#node" << true;
        QTest::newRow("unreadable") << "nonsense %1" << false;
        // The port is open in this row too, so the failure comes from the link being refused for
        // its empty id.
        QTest::newRow("refused: empty id") << "vless://@127.0.0.1:%1#node" << false;
    }
    void nodePingTakesTheTcpRoadForPlainLinks()
    {
        QFETCH(QString, linkTemplate);
        QFETCH(bool, reachable);
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const int ms = await(probeNodeLatency(linkTemplate.arg(server.serverPort())));
        QCOMPARE(ms >= 0, reachable);
    }

    void vmessPingUsesItsAddressAndPort()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        // The port is text in this JSON, and the whole object is Base64-encoded only after it has
        // been filled in. The link asks for ws with tls, yet the bare TCP server is enough: vmess
        // nodes are timed by connecting to add and port.
        const QByteArray payload =
            QStringLiteral(
                R"({"v":"2","ps":"n","add":"127.0.0.1","port":"%1","id":"x","net":"ws","tls":"tls"})")
                .arg(server.serverPort())
                .toUtf8()
                .toBase64();
        QVERIFY(await(probeNodeLatency(QStringLiteral("vmess://") +
                                       QString::fromLatin1(payload))) >= 0);
    }

    void tlsWebSocketLinksAreMeasuredOverHttps_data()
    {
        QTest::addColumn<QString>("linkTemplate");
        QTest::addColumn<Status>("status");
        QTest::addColumn<bool>("measured");
        QTest::addColumn<QString>("path");  // of each of the four requests; empty: none comes
        // The link's own host is another loopback address where nothing listens.
        QTest::newRow("host value")
            << "vless://id@127.0.0.2:%1?type=ws&security=tls&host=127.0.0.1&path=%2Fws"
            << Status::NotFound << true << "/ws";
        // The requested path gets the slash that the link lacks.
        QTest::newRow("path without its leading slash")
            << "vless://id@127.0.0.2:%1?type=ws&security=tls&host=127.0.0.1&path=ws" << Status::Ok
            << true << "/ws";
        // Without a host value the sni value is where the probe connects, and without a path it
        // asks for /.
        QTest::newRow("sni value") << "trojan://pw@127.0.0.2:%1?type=ws&security=tls&sni=127.0.0.1"
                                   << Status::Ok << true << "/";
        // The requests do arrive, as the path column says, but a 500 is not taken as a
        // measurement.
        QTest::newRow("server errors do not count")
            << "vless://id@127.0.0.1:%1?type=ws&security=tls" << Status::InternalServerError
            << false << "/";
        QTest::newRow("refused: empty password")
            << "trojan://@127.0.0.1:%1?type=ws&security=tls" << Status::Ok << false << "";
    }
    void tlsWebSocketLinksAreMeasuredOverHttps()
    {
        QFETCH(QString, linkTemplate);
        QFETCH(Status, status);
        QFETCH(bool, measured);
        QFETCH(QString, path);
        // The certificate is made by the first row that needs it.
        if (m_certificate.isNull() && !makeCertificate())
            QSKIP("openssl is needed to make a test certificate");
        LocalHttpServer server;
        server.useTls(m_certificate, m_key);
        QVERIFY(server.listen());
        server.answer(status);
        // arg() replaces only the lowest-numbered marker, here %1, so the escape %2F in the path
        // survives. A second arg() call would destroy it.
        const int ms = await(probeNodeLatency(linkTemplate.arg(server.port())));
        QCOMPARE(ms >= 0, measured);
        // Four requests for the same path are expected even when the server answers with errors; a
        // refused link must send none.
        QCOMPARE(server.takeRequests(), path.isEmpty() ? QStringList() : QStringList(4, path));
    }

    void serverTiming_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<std::optional<double>>("duration");
        QTest::newRow("cloudflare")
            << QByteArray("cfL4;desc=x,cfRequestDuration;dur=12.5") << std::optional<double>(12.5);
        // The cfRequestDuration entry is chosen by name, giving 7 and not the 3 that comes first.
        QTest::newRow("cloudflare preferred")
            << QByteArray("app;dur=3,cfRequestDuration;dur=7") << std::optional<double>(7);
        // Without that entry the first one carrying a dur is taken, and the blank after the comma
        // is tolerated.
        QTest::newRow("any duration")
            << QByteArray("cache;desc=hit, app;dur=3") << std::optional<double>(3);
        // A duration that is there but unreadable counts as 0, which differs from the empty result
        // when no entry has one.
        QTest::newRow("unparsable number")
            << QByteArray("app;dur=1.2.3") << std::optional<double>(0);
        QTest::newRow("none") << QByteArray("cache;desc=hit") << std::optional<double>();
    }
    void serverTiming()
    {
        QFETCH(QByteArray, header);
        QFETCH(std::optional<double>, duration);
        QCOMPARE(serverTimingDuration(header), duration);
    }

    void tunnelProbe_data()
    {
        QTest::addColumn<Status>("status");
        QTest::addColumn<QByteArray>("serverTiming");
        QTest::addColumn<int>("expected");  // 0: any real measurement
        QTest::newRow("plain") << Status::Ok << QByteArray() << 0;
        // The server's own time is subtracted from the measured one. 100000 ms is more than was
        // measured, and the result stops at 1 instead of going negative.
        QTest::newRow("server time larger than measured")
            << Status::Ok << QByteArray("cfRequestDuration;dur=100000") << 1;
        // Stricter than the node probe above: here a 404 is a failure.
        QTest::newRow("client errors do not count") << Status::NotFound << QByteArray() << -1;
    }
    void tunnelProbe()
    {
        QFETCH(Status, status);
        QFETCH(QByteArray, serverTiming);
        QFETCH(int, expected);
        LocalHttpServer server;
        QVERIFY(server.listen());
        QList<std::pair<QByteArray, QByteArray>> headers;
        if (!serverTiming.isEmpty())
            headers.append({"Server-Timing", serverTiming});
        server.answer(status, {}, headers);
        // The base address has to end in a slash, because the probe appends __down and its query
        // to it. The variable is removed before the checks, which may return early.
        qputenv("TOVIRA_TEST_SPEEDTEST_BASE", (server.address() + QLatin1Char('/')).toUtf8());
        const int ms = await(measureTunnelLatency());
        qunsetenv("TOVIRA_TEST_SPEEDTEST_BASE");
        if (expected == 0)
            QVERIFY(ms >= 1);
        else
            QCOMPARE(ms, expected);
        // Each request has its own r value, from 0 to 3, so no two addresses are the same, and all
        // four are sent even when the answers fail.
        QCOMPARE(server.takeRequests(),
                 (QStringList{"/__down?bytes=0&r=0", "/__down?bytes=0&r=1", "/__down?bytes=0&r=2",
                              "/__down?bytes=0&r=3"}));
    }

    // The variable is unset here, as tunnelProbe leaves it.
    void tunnelProbeWithoutServiceFails() { QCOMPARE(await(measureTunnelLatency()), -1); }
};

QTEST_GUILESS_MAIN(TestLatencyProbes)
#include "tst_latencyprobes.moc"
