// The configurations the builder writes, run by a real proxy core (Debian's
// v2ray, which speaks the same configuration language for these transports):
// for every kind of node a v2ray node server on 127.0.0.1, a v2ray client with
// the builder's configuration for the node's share link, and a page fetched
// through the client's HTTP inbound that the node server must have carried.
#include "LocalHttpServer.h"
#include "V2rayConfig.h"
#include "engine/CoreConfig.h"
#include "support/Waits.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace tovira;

namespace {

// Both sides use this id: the links carry it and the node server's client list allows it.
const QString kId = QStringLiteral("b831381d-6324-4d53-ad4f-8cda48b30811");
// 20 characters repeated 200 times make 4000 bytes, so the page is more than a token answer and
// its end shows that it arrived whole.
const QByteArray kPage = QByteArray("carried by the node ").repeated(200);

// Port 0 makes the system choose. The listening socket closes on return, which frees the port for
// the core that is about to bind it.
quint16 freePort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

// One attempt of at most 200 ms, meant to be repeated by QTRY_VERIFY while a core starts up.
bool portOpen(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(200);
}

// Leaves out the = padding, so the links built with it test that form; rows that need padding
// write it out themselves.
QString base64(const QByteArray& text)
{
    return QString::fromLatin1(text.toBase64(QByteArray::OmitTrailingEquals));
}

// Completes a row's fields with those shared by every vmess link. insert() replaces an existing
// key, so a row cannot override these; port and aid are text.
QString vmessLink(quint16 port, QJsonObject fields)
{
    fields.insert(QStringLiteral("v"), QStringLiteral("2"));
    fields.insert(QStringLiteral("ps"), QStringLiteral("node"));
    fields.insert(QStringLiteral("add"), QStringLiteral("127.0.0.1"));
    fields.insert(QStringLiteral("port"), QString::number(port));
    fields.insert(QStringLiteral("id"), kId);
    fields.insert(QStringLiteral("aid"), QStringLiteral("0"));
    return QStringLiteral("vmess://") +
           base64(QJsonDocument(fields).toJson(QJsonDocument::Compact));
}

QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// The builder's configuration as v2ray takes it, its doors on free ports.
QByteArray adaptForOlderCore(const QByteArray& config, quint16 httpPort, quint16 socksPort)
{
    QJsonObject root = adaptForV2ray(QJsonDocument::fromJson(config).object());
    QJsonArray inbounds;
    // Iterating gives copies, so the changed inbounds are collected in a new array that then
    // replaces the old one. Any inbound whose protocol is not http gets the SOCKS port, so the
    // configuration may hold only one such inbound.
    for (const QJsonValue& value : root.value(QStringLiteral("inbounds")).toArray()) {
        QJsonObject inbound = value.toObject();
        const bool http = inbound.value(QStringLiteral("protocol")) == QStringLiteral("http");
        inbound.insert(QStringLiteral("port"), http ? httpPort : socksPort);
        inbounds.append(inbound);
    }
    root.insert(QStringLiteral("inbounds"), inbounds);
    return QJsonDocument(root).toJson();
}

}  // namespace

// initTestCase() finds the core and makes the certificates once. Each row then starts a page
// server, a node core and a client core, in that order, fetches the page through the client and
// looks for the transfer in the node's access log. cleanup() stops both cores before the next row.
class TestRealCore : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_v2ray;
    QString m_ca, m_cert, m_key;
    // Owns the running cores. The raw pointers that startCore() hands out are valid until
    // cleanup() clears this list.
    std::vector<std::unique_ptr<QProcess>> m_cores;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    bool runOpenssl(const QStringList& arguments)
    {
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"), arguments);
        // The exit code means something only after a normal exit, so a crash is ruled out first.
        return openssl.waitForFinished(30000) && openssl.exitStatus() == QProcess::NormalExit &&
               openssl.exitCode() == 0;
    }

    // A local CA and a server certificate it signed for localhost and 127.0.0.1.
    bool makeCertificates()
    {
        m_ca = path(QStringLiteral("ca.pem"));
        m_cert = path(QStringLiteral("server.pem"));
        m_key = path(QStringLiteral("server.key"));
        const QString caKey = path(QStringLiteral("ca.key"));
        const QString request = path(QStringLiteral("server.csr"));
        const QString extensions = path(QStringLiteral("server.ext"));
        // The file must be closed before openssl runs, since the text may otherwise still sit in
        // the write buffer.
        QFile ext(extensions);
        if (!ext.open(QIODevice::WriteOnly))
            return false;
        ext.write("subjectAltName=DNS:localhost,IP:127.0.0.1\n");
        ext.close();
        const QStringList ec{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
        // The order matters: the first command makes the CA, the second a key and a signing
        // request, and the third signs the request with the CA's key. The && chain stops at the
        // first failure. The names are passed with -extfile because x509 -req does not by default
        // take extensions over from the request.
        return runOpenssl(QStringList{"req", "-x509"} + ec +
                          QStringList{"-days", "2", "-subj", "/CN=Tovira test CA", "-keyout", caKey,
                                      "-out", m_ca}) &&
               runOpenssl(
                   QStringList{"req"} + ec +
                   QStringList{"-subj", "/CN=localhost", "-keyout", m_key, "-out", request}) &&
               runOpenssl({"x509", "-req", "-in", request, "-CA", m_ca, "-CAkey", caKey,
                           "-CAcreateserial", "-days", "2", "-extfile", extensions, "-out",
                           m_cert});
    }

    // Writes the configuration to a file named after the core and starts v2ray on it. Returns null
    // when the file cannot be written or the process does not start. A started process is not yet
    // listening, so callers poll its port afterwards.
    QProcess* startCore(const QString& name, const QByteArray& config)
    {
        const QString file = path(name + QStringLiteral(".json"));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            return nullptr;
        out.write(config);
        out.close();
        auto process = std::make_unique<QProcess>();
        // Added to a copy of the current environment, so PATH and the rest stay as they are and
        // the test process itself is not affected.
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("SSL_CERT_FILE"), m_ca);  // trust the local CA
        process->setProcessEnvironment(environment);
        // Merged output lets a failed check print everything the core said with a single
        // readAll().
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(m_v2ray, {QStringLiteral("-config"), file});
        if (!process->waitForStarted(10000))
            return nullptr;
        m_cores.push_back(std::move(process));
        return m_cores.back().get();
    }

    // The two fields that turn TLS on in a server's streamSettings; eachKindCarriesAPage() pastes
    // them into the row's inbound text.
    QJsonObject tls() const
    {
        return {{"security", "tls"},
                {"tlsSettings",
                 QJsonObject{{"certificates", QJsonArray{QJsonObject{{"certificateFile", m_cert},
                                                                     {"keyFile", m_key}}}}}}};
    }

    static QJsonObject merged(QJsonObject a, const QJsonObject& b)
    {
        for (auto it = b.begin(); it != b.end(); ++it) a.insert(it.key(), it.value());
        return a;
    }

    // GET through the client's HTTP inbound; the whole answer. The event loop
    // runs meanwhile, so the local page server can answer.
    static QByteArray fetchThrough(quint16 proxyPort, quint16 targetPort)
    {
        QTcpSocket socket;
        QByteArray answer;
        bool closed = false;
        // A request to an HTTP proxy names the whole URL, which tells the client core where to
        // connect. Connection: close asks the far end to hang up after the answer, which ends the
        // wait below. One arg() call fills in both places of %1.
        QObject::connect(&socket, &QTcpSocket::connected, &socket, [&] {
            socket.write(QStringLiteral("GET http://localhost:%1/page HTTP/1.1\r\n"
                                        "Host: localhost:%1\r\nConnection: close\r\n\r\n")
                             .arg(targetPort)
                             .toLatin1());
        });
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket,
                         [&] { answer += socket.readAll(); });
        QObject::connect(&socket, &QTcpSocket::disconnected, &socket, [&] { closed = true; });
        // A refused or broken connection also ends the wait, so a failure does not have to run
        // into the time limit.
        QObject::connect(&socket, &QTcpSocket::errorOccurred, &socket, [&] { closed = true; });
        socket.connectToHost(QHostAddress::LocalHost, proxyPort);
        // The page's end is enough to stop, in case the proxy keeps the connection open. A timeout
        // is not reported here; the caller notices it by the incomplete answer.
        QTest::qWaitFor([&] { return closed || answer.endsWith(kPage); }, tovira::test::kHangMs);
        return answer + socket.readAll();
    }

private slots:
    void initTestCase()
    {
        // A skip in initTestCase() skips every case of the class, so a machine without v2ray
        // reports no failures.
        m_v2ray = QStandardPaths::findExecutable(QStringLiteral("v2ray"));
        if (m_v2ray.isEmpty())
            QSKIP("v2ray is not installed (tools/setup-deps.sh test installs it)");
        QVERIFY2(makeCertificates(), "openssl could not make the local CA");
        // The client's configuration in the mode whose rules need no geo files.
        setEngineRouteMode(RouteMode::global);
    }

    void cleanup()
    {
        // Runs after every row, including failed ones, so no core outlives its row. The wait after
        // the kill lets each process end before its QProcess is destroyed.
        for (auto& core : m_cores) {
            core->kill();
            core->waitForFinished(3000);
        }
        m_cores.clear();
    }

    void eachKindCarriesAPage_data()
    {
        // %1: the node's port; "{...}": the vmess fields; "ss64:": the older ss
        // form, the rest in Base64.
        QTest::addColumn<QString>("linkTemplate");
        // A piece of a JSON object without its braces, to be pasted behind the listen address and
        // port. The word TLS in it is replaced by the certificate settings.
        QTest::addColumn<QByteArray>("inbound");  // the node server's inbound
        // Changes nothing in the text; it only marks the rows whose template is a set of vmess
        // fields and not a link.
        const auto vmess = [](const char* fields) {
            return QString::fromUtf8(fields);
        };
        const QByteArray vmessUser =
            QStringLiteral(R"("protocol":"vmess","settings":{"clients":[{"id":"%1","alterId":0}]})")
                .arg(kId)
                .toUtf8();
        const QByteArray vlessUser =
            QStringLiteral(
                R"("protocol":"vless","settings":{"clients":[{"id":"%1"}],"decryption":"none"})")
                .arg(kId)
                .toUtf8();
        QTest::newRow("vmess tcp")
            << vmess(R"({"net":"tcp"})") << vmessUser + R"(,"streamSettings":{"network":"tcp"})";
        QTest::newRow("vmess ws")
            << vmess(R"({"net":"ws","host":"localhost","path":"/ws"})")
            << vmessUser + R"(,"streamSettings":{"network":"ws","wsSettings":{"path":"/ws"}})";
        // With no net field the builder has to fall back to tcp, the one transport this server
        // speaks.
        QTest::newRow("vmess without net")
            << vmess(R"({})") << vmessUser + R"(,"streamSettings":{"network":"tcp"})";
        // The server certificate covers localhost but not cdn.example, so the TLS handshake
        // succeeds only if the client takes the server name from sni and not from the WebSocket
        // host.
        QTest::newRow("vmess ws tls, sni apart from the host")
            << vmess(
                   R"({"net":"ws","host":"cdn.example","path":"/ws","tls":"tls","sni":"localhost"})")
            << vmessUser + R"(,"streamSettings":{"network":"ws","wsSettings":{"path":"/ws"},TLS})";
        // The server expects /, which the builder or the core must supply when the link has no
        // path.
        QTest::newRow("vmess ws without a path")
            << vmess(R"({"net":"ws","host":"localhost"})")
            << vmessUser + R"(,"streamSettings":{"network":"ws","wsSettings":{"path":"/"}})";
        // Here tcp traffic is dressed as HTTP requests, so type, host and path of the link all
        // have to end up in the tcp header settings.
        QTest::newRow("vmess http header")
            << vmess(R"({"net":"tcp","type":"http","host":"localhost","path":"/hp"})")
            << vmessUser + R"(,"streamSettings":{"network":"tcp","tcpSettings":)"
                           R"({"header":{"type":"http","request":{"path":["/hp"]}}}})";
        QTest::newRow("vmess h2 tls")
            << vmess(R"({"net":"h2","host":"localhost","path":"/h2p","tls":"tls"})")
            << vmessUser + R"(,"streamSettings":{"network":"h2",)"
                           R"("httpSettings":{"host":["localhost"],"path":"/h2p"},TLS})";
        QTest::newRow("vless h2 tls without a path")
            << "vless://" + kId +
                   "@127.0.0.1:%1?encryption=none&security=tls&sni=localhost&type=h2&host="
                   "localhost#n"
            << vlessUser + R"(,"streamSettings":{"network":"h2",)"
                           R"("httpSettings":{"host":["localhost"],"path":"/"},TLS})";
        QTest::newRow("vless tcp tls")
            << "vless://" + kId + "@127.0.0.1:%1?encryption=none&security=tls&sni=localhost#n"
            << vlessUser + R"(,"streamSettings":{"network":"tcp",TLS})";
        QTest::newRow("vless ws tls")
            << "vless://" + kId +
                   "@127.0.0.1:%1?encryption=none&security=tls&sni=localhost&type=ws"
                   "&host=localhost&path=%2Fvws#n"
            << vlessUser + R"(,"streamSettings":{"network":"ws","wsSettings":{"path":"/vws"},TLS})";
        // The link does not mention TLS, yet the server demands it: for trojan it has to be the
        // default.
        QTest::newRow("trojan") << QStringLiteral("trojan://secret@127.0.0.1:%1?sni=localhost#n")
                                << QByteArray(R"("protocol":"trojan","settings":{"clients":)"
                                              R"([{"password":"secret"}]},)"
                                              R"("streamSettings":{"network":"tcp",TLS})");
        // The escapes stand for @, : and /, which would split the link in the wrong place if
        // written plainly. The server accepts only the decoded p@ss:word/123.
        QTest::newRow("trojan, escaped password")
            << QStringLiteral("trojan://p%40ss%3Aword%2F123@127.0.0.1:%1?sni=localhost#n")
            << QByteArray(R"("protocol":"trojan","settings":{"clients":)"
                          R"([{"password":"p@ss:word/123"}]},)"
                          R"("streamSettings":{"network":"tcp",TLS})");
        const auto ssServer = [](const char* password) {
            return QStringLiteral(R"("protocol":"shadowsocks","settings":{"method":"aes-128-gcm",)"
                                  R"("password":"%1","network":"tcp"})")
                .arg(QLatin1String(password))
                .toUtf8();
        };
        // The user-info is not Base64 here. Once unescaped it reads aes-128-gcm:pa:ss@w and must
        // be split at the first colon, since the password has one of its own.
        QTest::newRow("shadowsocks, plain user-info")
            << QStringLiteral("ss://aes-128-gcm:pa%3Ass%40w@127.0.0.1:%1#n") << ssServer("pa:ss@w");
        // The padding is written as %3D%3D and has to be unescaped before the Base64 is decoded.
        QTest::newRow("shadowsocks, escaped padding")
            << QStringLiteral("ss://YWVzLTEyOC1nY206c2VjcmV0MQ%3D%3D@127.0.0.1:%1#n")
            << ssServer("secret1");
        // Method, password, address and port are all inside the Base64 text. The colon in sec:ret
        // again requires splitting the method off at the first one.
        QTest::newRow("shadowsocks, older whole-link form")
            << QStringLiteral("ss64:aes-128-gcm:sec:ret@127.0.0.1:%1") << ssServer("sec:ret");
        // The line feed ends up inside the encoded text, directly behind the port, and must not
        // make the port unreadable.
        QTest::newRow("shadowsocks, older form encoded with its line feed")
            << QStringLiteral("ss64:aes-128-gcm:sec:ret@127.0.0.1:%1\n") << ssServer("sec:ret");
        // raw in the link has to reach a server that is set up for tcp.
        QTest::newRow("vless raw, the core's newer name for tcp")
            << "vless://" + kId + "@127.0.0.1:%1?encryption=none&type=raw#n"
            << vlessUser + R"(,"streamSettings":{"network":"tcp"})";
        QTest::newRow("socks, escaped padding")
            << QStringLiteral("socks://dXNlcjpzZWNyZXQ%3D@127.0.0.1:%1#n")
            << QByteArray(R"("protocol":"socks","settings":{"auth":"password",)"
                          R"("accounts":[{"user":"user","pass":"secret"}]})");
        QTest::newRow("shadowsocks")
            << "ss://" + base64("aes-128-gcm:secret") + "@127.0.0.1:%1#n"
            << QByteArray(R"("protocol":"shadowsocks","settings":{"method":"aes-128-gcm",)"
                          R"("password":"secret","network":"tcp"})");
        // user:secret is 11 bytes long, so its Base64 ends in one =, which stands unescaped in
        // this link.
        QTest::newRow("socks with a password")
            << "socks://" + QString::fromLatin1(QByteArray("user:secret").toBase64()) +
                   "@127.0.0.1:%1#n"
            << QByteArray(R"("protocol":"socks","settings":{"auth":"password",)"
                          R"("accounts":[{"user":"user","pass":"secret"}]})");
    }
    void eachKindCarriesAPage()
    {
        QFETCH(QString, linkTemplate);
        QFETCH(QByteArray, inbound);
        LocalHttpServer target;
        QVERIFY(target.listen());
        target.answer(QHttpServerResponder::StatusCode::Ok, kPage);

        // The node server, with an access log that shows what it carried.
        const quint16 nodePort = freePort();
        // Each row writes its own log file, so a line from an earlier row cannot satisfy the check
        // at the end.
        const QString accessLog = path(QString::fromLatin1(QTest::currentDataTag()) + ".log")
                                      .replace(QLatin1Char(' '), QLatin1Char('-'));
        // The outer braces are cut off so that the fields fit into the middle of the row's
        // streamSettings object. The later replace is case-sensitive and so leaves names such as
        // tlsSettings alone.
        QByteArray tlsText = QJsonDocument(tls()).toJson(QJsonDocument::Compact);
        tlsText = tlsText.mid(1, tlsText.size() - 2);
        // The row's text goes in last, so no further arg() call searches it for markers. The
        // freedom outbound makes the node connect straight to the page server.
        const QByteArray server =
            QStringLiteral(R"({"log":{"loglevel":"warning","access":"%1"},)"
                           R"("inbounds":[{"listen":"127.0.0.1","port":%2,%3}],)"
                           R"("outbounds":[{"protocol":"freedom"}]})")
                .arg(accessLog)
                .arg(nodePort)
                .arg(QString::fromUtf8(QByteArray(inbound).replace("TLS", tlsText)))
                .toUtf8();
        // The text is put together by hand; checking it here shows a slip in a row's fragment
        // directly and not as a core that refuses to start.
        QVERIFY(QJsonDocument::fromJson(server).isObject());
        QVERIFY(startCore(QStringLiteral("node"), server));
        // The node has to be listening before the client sends anything to it.
        QTRY_VERIFY(portOpen(nodePort));

        // The client: the builder's configuration for the node's share link.
        QString link = linkTemplate;
        // Three template forms: fields become a vmess link; ss64: loses its five-character prefix
        // and gets the port before encoding, as a marker inside Base64 could no longer be filled
        // in; a plain link takes the port directly. There arg() replaces only %1, the lowest
        // marker, so escapes such as %2F or %40 survive.
        if (link.startsWith(QLatin1String("{")))
            link = vmessLink(nodePort, QJsonDocument::fromJson(link.toUtf8()).object());
        else if (link.startsWith(QLatin1String("ss64:")))
            link = "ss://" + base64(link.mid(5).arg(nodePort).toUtf8()) + "#n";
        else
            link = link.arg(nodePort);
        QString error;
        const auto config = buildCoreConfig(link, RouteMode::global, &error);
        QVERIFY2(config, qPrintable(error));
        const quint16 httpPort = freePort();
        const quint16 socksPort = freePort();
        QProcess* client =
            startCore(QStringLiteral("client"), adaptForOlderCore(*config, httpPort, socksPort));
        QVERIFY(client);
        // If the client never opens its port, the core's own output becomes the failure message.
        QTRY_VERIFY2(portOpen(httpPort), qPrintable(QString::fromUtf8(client->readAll())));

        const QByteArray answer = fetchThrough(httpPort, target.port());
        // A wrong status prints the start of the answer together with the client's output, where
        // the core names the reason.
        QVERIFY2(answer.startsWith("HTTP/1.1 200"),
                 qPrintable(QString::fromUtf8(answer.left(200) + '\n' + client->readAll())));
        // The answer begins with the headers, so the body is checked at its end.
        QVERIFY(answer.endsWith(kPage));
        // Exactly one request arrived, and with the bare path: the full URL sent to the proxy had
        // been reduced to /page on the way.
        QCOMPARE(target.takeRequests(), QStringList{QStringLiteral("/page")});
        // The page alone would also arrive if the client connected directly. This log line proves
        // that the node carried it, and it contains localhost because the client passed the name
        // on unresolved.
        const auto carried = [&] {
            QFile file(accessLog);
            return file.open(QIODevice::ReadOnly) &&
                   file.readAll().contains(
                       QStringLiteral("accepted tcp:localhost:%1").arg(target.port()).toUtf8());
        };
        // The node is a separate process and may write the line after the page has arrived, so the
        // file is read again until it shows up.
        QTRY_VERIFY(carried());
    }
};

QTEST_GUILESS_MAIN(TestRealCore)
#include "tst_realcore.moc"
