// A stand-in for the proxy core: `xray run -c FILE`.
//
// It reads the configuration, serves its socks and HTTP inbounds (plain
// requests and CONNECT) by connecting straight to the target, which must be a
// loopback address, counts the bytes it forwards, and serves them as
// stats.outbound.proxy.uplink/downlink at the metrics address's /debug/vars.
//
// Environment:
//   TOVIRA_FAKE_CORE_LOG            file that gets one line per start, per connection to the
//                                   HTTP inbound and per forwarded request
//   TOVIRA_FAKE_CORE_START_DELAY_MS listen only after this long
//   TOVIRA_FAKE_CORE_NO_HTTP        "1": never open the HTTP inbound
//   TOVIRA_FAKE_CORE_FAIL_LINES     print these lines on stderr and exit with 1
//   TOVIRA_FAKE_CORE_IGNORE_TERM    "1": ignore the terminate request (SIGTERM)
//   TOVIRA_FAKE_CORE_EXIT_AFTER_MS  die this long after the start
//   TOVIRA_FAKE_CORE_METRICS_FILE   answer /debug/vars with this file's bytes
//   TOVIRA_FAKE_CORE_NO_METRICS     "1": never open the metrics address
#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QtEndian>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

namespace {

// Everything runs on one event loop: main checks the arguments and the configuration, then a timer
// calls startServing, which opens the listeners. Each accepted socket keeps its own progress in
// shared pointers that its signal handlers capture. Both inbounds collect a request head, hand the
// target to openUpstream and continue in its callback. Tunnels then go to pipe, while a plain
// request stays in forwardPlainRequest, which may give the client back to serveHttpInbound for
// another one. The two counters here are shared by all connections without a lock, and
// metricsDocument reads them.
qint64 g_uplink = 0;
qint64 g_downlink = 0;

// Opens, appends and closes on each call, so a line has left the process when this returns and is
// kept even if the process is killed right after.
void logLine(const QString& line)
{
    const QString path = qEnvironmentVariable("TOVIRA_FAKE_CORE_LOG");
    if (path.isEmpty())
        return;
    QFile file(path);
    if (file.open(QIODevice::Append))
        file.write(line.toUtf8() + '\n');
}

// Ends the process from wherever it is called, including from inside the event loop, so callers
// need no error path after it.
[[noreturn]] void failStart(const QString& message)
{
    std::fprintf(stderr, "Failed to start: main: %s\n", message.toUtf8().constData());
    std::fflush(stderr);
    std::exit(23);
}

// Only loopback targets: tests never leave the machine.
std::optional<QHostAddress> loopbackTarget(const QString& host)
{
    // Answered without a name lookup, and as IPv4 127.0.0.1.
    if (host == QLatin1String("localhost"))
        return QHostAddress(QHostAddress::LocalHost);
    QHostAddress address;
    if (address.setAddress(host) && address.isLoopback())
        return address;
    return std::nullopt;
}

// Joins two sockets once the tunnel is up and counts what passes.
void pipe(QTcpSocket* client, QTcpSocket* upstream)
{
    // Counts payload alone: the CONNECT head and the socks handshake are consumed before this
    // point, and payload that arrived together with them is counted by the caller.
    QObject::connect(client, &QTcpSocket::readyRead, upstream, [client, upstream] {
        const QByteArray bytes = client->readAll();
        g_uplink += bytes.size();
        upstream->write(bytes);
    });
    QObject::connect(upstream, &QTcpSocket::readyRead, client, [client, upstream] {
        const QByteArray bytes = upstream->readAll();
        g_downlink += bytes.size();
        client->write(bytes);
    });
    // Closing either side closes the other. disconnectFromHost first sends what is still queued,
    // so the last bytes of a finished answer are not cut off.
    QObject::connect(client, &QTcpSocket::disconnected, upstream, &QTcpSocket::disconnectFromHost);
    QObject::connect(upstream, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
    QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    QObject::connect(upstream, &QTcpSocket::disconnected, upstream, &QObject::deleteLater);
    // Bytes that came while the target was being connected had no reader, and Qt does not signal
    // them again. Emitting the signal by hand moves them now; otherwise a client that waits for an
    // answer to them would hang.
    if (client->bytesAvailable())
        emit client->readyRead();
}

void refuse(QTcpSocket* client, const QByteArray& answer)
{
    // disconnectFromHost closes once the answer is written out; abort would drop it.
    client->write(answer);
    client->disconnectFromHost();
}

// Connects to the target, then runs `ready` with the connected socket.
void openUpstream(QTcpSocket* client, const QString& host, quint16 port,
                  std::function<void(QTcpSocket*)> ready, const QByteArray& refusal)
{
    // Checked before a socket exists, so a target that is not loopback gets the same refusal as
    // one that cannot be reached.
    const auto target = loopbackTarget(host);
    if (!target) {
        refuse(client, refusal);
        return;
    }
    // Owned by the client's parent rather than the client, so deleting the client does not delete
    // it. The handlers below use the client as context and therefore stop when it is gone.
    auto* upstream = new QTcpSocket(client->parent());
    upstream->setProxy(QNetworkProxy::NoProxy);
    QObject::connect(upstream, &QTcpSocket::connected, client,
                     [upstream, ready] { ready(upstream); });
    // Errors are also reported on a connection that is up, for instance when the target closes it.
    // The state check keeps the refusal from being written into a stream that already carries an
    // answer.
    QObject::connect(upstream, &QTcpSocket::errorOccurred, client, [client, upstream, refusal] {
        if (upstream->state() != QAbstractSocket::ConnectedState) {
            refuse(client, refusal);
            upstream->deleteLater();
        }
    });
    upstream->connectToHost(*target, port);
}

// --- HTTP inbound -----------------------------------------------------------

void serveHttpInbound(QTcpSocket* client, const QByteArray& pending = {});

// How much of a request body the inbound holds before it stops reading the
// client: a proxy passes a body on at the pace of the link behind it.
constexpr qint64 kBodyWindow = 256 * 1024;

// The name must be given in lower case, since the header's own name is lowered before comparing.
// The first match wins, and a missing header gives an empty value.
QByteArray headerValue(const QList<QByteArray>& lines, const QByteArray& name)
{
    for (const QByteArray& line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

// Forwards one plain request with its body and passes its answer back, as the
// real core's HTTP inbound does: the answer says the connection is kept when
// it has a length, and the connection is kept for a next request only when
// the client asked with "Proxy-Connection: keep-alive"; otherwise it closes
// after the answer. Each request finds its own target.
void forwardPlainRequest(QTcpSocket* client, const QByteArray& head, const QByteArray& rest)
{
    // Splitting at '\n' and trimming also removes each '\r', so the lines can be compared and
    // joined again with clean endings.
    QList<QByteArray> lines = head.split('\n');
    for (QByteArray& line : lines) line = line.trimmed();
    const QList<QByteArray> requestLine = lines.first().split(' ');
    const QUrl url(QString::fromLatin1(requestLine.value(1)));
    if (requestLine.size() != 3 || url.scheme() != QLatin1String("http")) {
        refuse(client,
               "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return;
    }
    logLine(QStringLiteral("http %1 %2").arg(QString::fromLatin1(requestLine[0]), url.toString()));
    const bool keepAlive =
        headerValue(lines, "proxy-connection").compare("keep-alive", Qt::CaseInsensitive) == 0;
    // A missing or unreadable length becomes 0 and a negative one is raised to 0, so everything
    // after the head then counts as the next request.
    const qint64 bodyBytes = std::max<qint64>(headerValue(lines, "content-length").toLongLong(), 0);
    QByteArray target = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
    if (target.isEmpty())
        target = "/";
    QByteArray forwarded = requestLine[0] + ' ' + target + ' ' + requestLine[2] + "\r\n";
    // Starts at 1 because the request line was rewritten above. Headers about the connection
    // concern the client's link to the proxy and are dropped.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray name = lines[i].left(lines[i].indexOf(':')).toLower();
        if (lines[i].isEmpty() || name == "connection" || name == "proxy-connection" ||
            name == "keep-alive")
            continue;
        forwarded += lines[i] + "\r\n";
    }
    // Asking the target to close gives an answer without a length a visible end. The body part
    // that came with the head goes out in the same write.
    forwarded += "Connection: close\r\n\r\n" + rest.left(bodyBytes);
    // Bytes after the body are the client's next request.
    const QByteArray next = rest.mid(bodyBytes);
    // With a length of 1000 and 300 bytes in rest, 700 are still to be read from the client. With
    // 1200 bytes in rest this is 0 and the last 200 are the next request. It is shared so that the
    // copies of feed count down together.
    const auto bodyLeft =
        std::make_shared<qint64>(bodyBytes - std::min<qint64>(rest.size(), bodyBytes));
    // Caps what Qt buffers from the client, so a slow target slows the client down instead of the
    // body piling up here. serveHttpInbound lifts the cap again.
    client->setReadBufferSize(kBodyWindow);
    openUpstream(
        client, url.host(), quint16(url.port(80)),
        [client, forwarded, next, bodyLeft, keepAlive](QTcpSocket* upstream) {
            g_uplink += forwarded.size();
            upstream->write(forwarded);
            // Moves body bytes until the body is done, the client has nothing more, or the target
            // has a full window unsent. The first two signals that can change this, new client
            // bytes and drained target bytes, both call it again.
            const auto feed = [client, upstream, bodyLeft] {
                while (*bodyLeft > 0 && upstream->bytesToWrite() < kBodyWindow &&
                       client->bytesAvailable() > 0) {
                    // Never reads past the body, so a following request stays in the socket for
                    // serveHttpInbound to find.
                    const QByteArray bytes = client->read(std::min(*bodyLeft, kBodyWindow));
                    *bodyLeft -= bytes.size();
                    g_uplink += bytes.size();
                    upstream->write(bytes);
                }
            };
            QObject::connect(client, &QTcpSocket::readyRead, upstream, feed);
            QObject::connect(upstream, &QTcpSocket::bytesWritten, client, feed);
            // Body bytes may have arrived during the connect, with no signal left to announce
            // them.
            feed();
            auto headDone = std::make_shared<bool>(false);
            auto sized = std::make_shared<bool>(false);
            // Means nothing until a Content-Length sets it; sized tells whether it may be used.
            auto answerLeft = std::make_shared<qint64>(-1);
            auto pending = std::make_shared<QByteArray>();
            // The request is over at the end of a sized answer, or when the
            // target closes.
            const auto finish = [client, upstream, next, sized, keepAlive] {
                // Both directions must be disconnected before abort, because abort emits
                // disconnected, which would run finish a second time. deleteLater is needed since
                // this can run inside one of upstream's own signals.
                upstream->disconnect(client);
                client->disconnect(upstream);
                upstream->abort();
                upstream->deleteLater();
                // Without a length the client can tell the end of the answer only by the close, so
                // the connection is not reused even if it asked for that.
                if (keepAlive && *sized)
                    serveHttpInbound(client, next);
                else
                    client->disconnectFromHost();
            };
            QObject::connect(
                upstream, &QTcpSocket::readyRead, client,
                [client, upstream, headDone, sized, answerLeft, pending, finish] {
                    QByteArray bytes = upstream->readAll();
                    // Counts what the target sent, its head included, not the rewritten head that
                    // the client gets.
                    g_downlink += bytes.size();
                    if (!*headDone) {
                        // The head may come in pieces, so nothing is passed on until its blank
                        // line is there.
                        pending->append(bytes);
                        const qsizetype end = pending->indexOf("\r\n\r\n");
                        if (end < 0)
                            return;
                        *headDone = true;
                        QByteArray answer;
                        // Rebuilds the head line by line. The status line matches none of the
                        // names and goes through unchanged.
                        for (const QByteArray& line : pending->left(end).split('\n')) {
                            const qsizetype colon = line.indexOf(':');
                            const QByteArray name = line.left(colon).trimmed().toLower();
                            if (name == "content-length") {
                                *sized = true;
                                *answerLeft = line.mid(colon + 1).trimmed().toLongLong();
                            }
                            if (name != "connection" && name != "keep-alive" &&
                                name != "proxy-connection")
                                answer += line.trimmed() + "\r\n";
                        }
                        answer += *sized ? "Proxy-Connection: keep-alive\r\n"
                                           "Connection: keep-alive\r\n"
                                           "Keep-Alive: timeout=4\r\n\r\n"
                                         : "Connection: close\r\n\r\n";
                        client->write(answer);
                        // What followed the blank line is the start of the body and takes the same
                        // path as later chunks.
                        bytes = pending->mid(end + 4);
                    }
                    // Drops bytes beyond the stated length. With a length of 10 and chunks of 4
                    // and 8, the second is cut to 6.
                    if (*sized)
                        bytes.truncate(std::min<qint64>(bytes.size(), *answerLeft));
                    client->write(bytes);
                    // Also true at once for a length of 0, so an empty answer ends without waiting
                    // for the target to close.
                    if (*sized && (*answerLeft -= bytes.size()) == 0)
                        finish();
                });
            QObject::connect(upstream, &QTcpSocket::disconnected, client, finish);
            // When the client leaves early, the target connection is dropped at once, as nobody is
            // left to read the answer.
            QObject::connect(client, &QTcpSocket::disconnected, upstream, &QTcpSocket::abort);
        },
        "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
}

// Waits for one request head. It is called for a new connection and again after each kept one,
// with pending holding bytes already read past the previous request.
void serveHttpInbound(QTcpSocket* client, const QByteArray& pending)
{
    client->setReadBufferSize(0);
    // The same socket can come through here many times; the unique connection stops repeated calls
    // from adding another each time.
    QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater,
                     Qt::UniqueConnection);
    auto buffer = std::make_shared<QByteArray>(pending);
    // The handler must disconnect itself, but its handle exists only after connect returns, so it
    // captures this shared slot, which is filled in below.
    auto connection = std::make_shared<QMetaObject::Connection>();
    const auto readHead = [client, buffer, connection] {
        buffer->append(client->readAll());
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        // From here on the bytes belong to the body or the tunnel; if this stayed connected, it
        // would take them away from their handlers.
        QObject::disconnect(*connection);
        const QByteArray head = buffer->left(end);
        const QByteArray rest = buffer->mid(end + 4);
        const QList<QByteArray> requestLine = head.left(head.indexOf('\r')).split(' ');
        if (requestLine.value(0) != "CONNECT") {
            forwardPlainRequest(client, head, rest);
            return;
        }
        const QByteArray authority = requestLine.value(1);
        // The last colon splits off the port, so "[::1]:443" gives "[::1]" and 443, and the
        // brackets are removed below.
        const qsizetype colon = authority.lastIndexOf(':');
        logLine(QStringLiteral("connect %1").arg(QString::fromLatin1(authority)));
        QString host = QString::fromLatin1(authority.left(colon));
        host.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
        openUpstream(
            client, host, quint16(authority.mid(colon + 1).toUInt()),
            [client, rest](QTcpSocket* upstream) {
                // Written before pipe is connected, so the client sees the answer ahead of any
                // byte from the target.
                client->write("HTTP/1.1 200 Connection established\r\n\r\n");
                // A client may send its first payload right behind the head. Those bytes have left
                // the socket, so pipe cannot see them and they are sent and counted here.
                if (!rest.isEmpty()) {
                    g_uplink += rest.size();
                    upstream->write(rest);
                }
                pipe(client, upstream);
            },
            "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    };
    *connection = QObject::connect(client, &QTcpSocket::readyRead, client, readHead);
    // A kept connection may hold the next request already.
    if (!buffer->isEmpty() || client->bytesAvailable() > 0)
        readHead();
}

// --- socks inbound ----------------------------------------------------------

void serveSocksInbound(QTcpSocket* client)
{
    // The handshake has two steps, greeting and request, and either can arrive in pieces; the
    // buffer keeps what is not yet complete between signals.
    auto buffer = std::make_shared<QByteArray>();
    auto greeted = std::make_shared<bool>(false);
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(client, &QTcpSocket::readyRead, client, [=] {
        buffer->append(client->readAll());
        if (!*greeted) {
            // The second byte says how many method bytes follow: 05 01 00 is complete at 2 + 1 = 3
            // bytes.
            if (buffer->size() < 2 || buffer->size() < 2 + quint8(buffer->at(1)))
                return;
            if (buffer->at(0) != 5) {
                client->abort();
                return;
            }
            // Removes just the greeting and goes on, since the request may already be behind it in
            // the buffer.
            buffer->remove(0, 2 + quint8(buffer->at(1)));
            *greeted = true;
            // The length is given because the text contains a zero byte, at which a plain literal
            // would end. The same holds for the replies below.
            client->write(QByteArray("\x05\x00", 2));
        }
        // The fifth byte is needed too, because for a name it holds the length.
        if (buffer->size() < 5)
            return;
        const int type = quint8(buffer->at(3));
        // A name has its length byte in front: "localhost" gives 1 + 9 = 10, so its request takes
        // 4 + 10 + 2 = 16 bytes, and an IPv4 one takes 4 + 4 + 2 = 10.
        const int addressLength = type == 1   ? 4
                                  : type == 4 ? 16
                                  : type == 3 ? 1 + quint8(buffer->at(4))
                                              : -1;
        // Connect, command 1, is the one command served; others and unknown address types get
        // reply code 7.
        if (addressLength < 0 || buffer->at(1) != 1) {
            refuse(client, QByteArray("\x05\x07\x00\x01\0\0\0\0\0\0", 10));
            return;
        }
        if (buffer->size() < 4 + addressLength + 2)
            return;
        // Leaves pipe as the one reader of the client.
        QObject::disconnect(*connection);
        QString host;
        if (type == 1)
            host = QHostAddress(qFromBigEndian<quint32>(buffer->constData() + 4)).toString();
        else if (type == 4)
            host =
                QHostAddress(reinterpret_cast<const quint8*>(buffer->constData() + 4)).toString();
        else
            host = QString::fromLatin1(buffer->mid(5, addressLength - 1));
        // The port follows the address, high byte first: 1F 90 is 8080.
        const quint16 port = qFromBigEndian<quint16>(buffer->constData() + 4 + addressLength);
        const QByteArray rest = buffer->mid(4 + addressLength + 2);
        logLine(QStringLiteral("socks %1:%2").arg(host).arg(port));
        openUpstream(
            client, host, port,
            [client, rest](QTcpSocket* upstream) {
                // The success reply has to precede the tunnel's data. Its bound address and port
                // are left at zero.
                client->write(QByteArray("\x05\x00\x00\x01\0\0\0\0\0\0", 10));
                if (!rest.isEmpty()) {
                    g_uplink += rest.size();
                    upstream->write(rest);
                }
                pipe(client, upstream);
            },
            QByteArray("\x05\x05\x00\x01\0\0\0\0\0\0", 10));
    });
}

// --- metrics ----------------------------------------------------------------

QByteArray metricsDocument()
{
    // The file is read anew for each request, so its content can change between polls. If it
    // cannot be opened, the body is empty but the status stays 200.
    const QString file = qEnvironmentVariable("TOVIRA_FAKE_CORE_METRICS_FILE");
    if (!file.isEmpty()) {
        QFile source(file);
        return source.open(QIODevice::ReadOnly) ? source.readAll() : QByteArray();
    }
    // JSON numbers are doubles, which hold byte counts exactly up to 2^53. Traffic is counted
    // under "proxy" alone, so "direct" stays at 0.
    const QJsonObject outbound{
        {QStringLiteral("proxy"), QJsonObject{{QStringLiteral("uplink"), double(g_uplink)},
                                              {QStringLiteral("downlink"), double(g_downlink)}}},
        {QStringLiteral("direct"),
         QJsonObject{{QStringLiteral("uplink"), 0}, {QStringLiteral("downlink"), 0}}}};
    return QJsonDocument(
               QJsonObject{
                   {QStringLiteral("stats"), QJsonObject{{QStringLiteral("outbound"), outbound}}},
                   {QStringLiteral("memstats"), QJsonObject{{QStringLiteral("Alloc"), 1048576}}}})
        .toJson(QJsonDocument::Compact);
}

void serveMetrics(QTcpSocket* client)
{
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(client, &QTcpSocket::readyRead, client, [client, buffer] {
        buffer->append(client->readAll());
        if (!buffer->contains("\r\n\r\n"))
            return;
        // The second word of "GET /debug/vars HTTP/1.1". The match is exact, so a query string
        // leads to the 404.
        const QByteArray path = buffer->split(' ').value(1);
        const bool known = path == "/debug/vars";
        const QByteArray body = known ? metricsDocument() : QByteArray("404 page not found\n");
        client->write(
            (known ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
            QByteArray("Content-Type: application/json; charset=utf-8\r\nContent-Length: ") +
            QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        client->disconnectFromHost();
    });
    QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
}

// --- start ------------------------------------------------------------------

void listen(QCoreApplication& app, const QString& tag, const QString& address, int port,
            void (*serve)(QTcpSocket*))
{
    // Owned by app, so it keeps listening after this function returns.
    auto* server = new QTcpServer(&app);
    server->setProxy(QNetworkProxy::NoProxy);
    if (!server->listen(QHostAddress(address), quint16(port)))
        failStart(
            QStringLiteral("failed to start: app/proxyman/inbound: failed to listen TCP on %1 > "
                           "listen tcp %2:%1: bind: address already in use (%3)")
                .arg(port)
                .arg(address, tag));
    // One signal may stand for several waiting connections, so the loop takes them until none is
    // left.
    QObject::connect(server, &QTcpServer::newConnection, server, [server, serve] {
        while (QTcpSocket* client = server->nextPendingConnection()) serve(client);
    });
}

// Opens the inbounds in the order of the configuration, then the metrics address. Protocols other
// than socks and http are skipped without a message.
void startServing(QCoreApplication& app, const QJsonObject& config)
{
    const bool noHttp = qEnvironmentVariable("TOVIRA_FAKE_CORE_NO_HTTP") == QLatin1String("1");
    for (const QJsonValue& value : config.value(QLatin1String("inbounds")).toArray()) {
        const QJsonObject inbound = value.toObject();
        const QString protocol = inbound.value(QLatin1String("protocol")).toString();
        const QString address =
            inbound.value(QLatin1String("listen")).toString(QStringLiteral("127.0.0.1"));
        const int port = inbound.value(QLatin1String("port")).toInt();
        const QString tag = inbound.value(QLatin1String("tag")).toString();
        if (protocol == QLatin1String("socks"))
            listen(app, tag, address, port, serveSocksInbound);
        else if (protocol == QLatin1String("http") && !noHttp)
            listen(app, tag, address, port, [](QTcpSocket* client) {
                logLine(QStringLiteral("accept http"));
                serveHttpInbound(client);
            });
    }
    const QString metrics =
        config.value(QLatin1String("metrics")).toObject().value(QLatin1String("listen")).toString();
    const bool noMetrics =
        qEnvironmentVariable("TOVIRA_FAKE_CORE_NO_METRICS") == QLatin1String("1");
    if (!metrics.isEmpty() && !noMetrics) {
        const qsizetype colon = metrics.lastIndexOf(QLatin1Char(':'));
        listen(app, QStringLiteral("metrics"), metrics.left(colon), metrics.mid(colon + 1).toInt(),
               serveMetrics);
    }
    // Reached only when every listener is open, because a failed one ends the process. The flush
    // matters when stdout is a pipe, where the line would otherwise stay in the buffer.
    std::printf("Xray 1.8.4 (Fake) started\n");
    std::fflush(stdout);
}

// Unset or unreadable gives 0, which for the exit timer means off and for the start delay means
// the first turn of the event loop.
int envMs(const char* name)
{
    return qEnvironmentVariableIntValue(name);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4 || args[1] != QLatin1String("run") || args[2] != QLatin1String("-c")) {
        std::fprintf(stderr, "usage: xray run -c config.json\n");
        return 2;
    }
    // Written before the checks below, so a start that fails afterwards is logged too; wrong
    // arguments are not.
    logLine(QStringLiteral("start pid=%1 config=%2 asset=%3")
                .arg(QCoreApplication::applicationPid())
                .arg(args[3], qEnvironmentVariable("XRAY_LOCATION_ASSET")));

#ifdef Q_OS_UNIX
    // Set before the start delay, so the request is ignored during that time as well.
    if (qEnvironmentVariable("TOVIRA_FAKE_CORE_IGNORE_TERM") == QLatin1String("1"))
        std::signal(SIGTERM, SIG_IGN);
#endif

    // Comes before the configuration is read, so this failure does not depend on the file.
    const QString failLines = qEnvironmentVariable("TOVIRA_FAKE_CORE_FAIL_LINES");
    if (!failLines.isEmpty()) {
        std::fprintf(stderr, "%s\n", failLines.toUtf8().constData());
        std::fflush(stderr);
        return 1;
    }

    QFile file(args[3]);
    if (!file.open(QIODevice::ReadOnly))
        failStart(QStringLiteral("failed to read config: %1 > open %1: no such file or directory")
                      .arg(args[3]));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // Covers both text that is not JSON and JSON whose top level is something else, such as an
    // array.
    if (!document.isObject())
        failStart(QStringLiteral(
                      "failed to load config files: [%1] > infra/conf/serial: failed to decode "
                      "config: %2")
                      .arg(args[3], error.errorString()));
    const QJsonObject config = document.object();
    // Both must be arrays, but empty ones pass.
    if (!config.value(QLatin1String("inbounds")).isArray() ||
        !config.value(QLatin1String("outbounds")).isArray())
        failStart(QStringLiteral(
                      "failed to load config files: [%1] > infra/conf: no inbounds or outbounds")
                      .arg(args[3]));

    // Counted from here and not from listening: with a start delay of 500 and an exit after 200,
    // it dies before any port opens.
    if (const int exitAfter = envMs("TOVIRA_FAKE_CORE_EXIT_AFTER_MS"); exitAfter > 0)
        QTimer::singleShot(exitAfter, &app, [] {
            std::fprintf(stderr, "panic: fake core told to die\n");
            std::fflush(stderr);
            // Leaves like a crash, without destructors or exit handlers, which is why stderr is
            // flushed by hand.
            std::_Exit(2);
        });
    // Runs from the event loop even with no delay, so listeners open after exec has begun.
    QTimer::singleShot(envMs("TOVIRA_FAKE_CORE_START_DELAY_MS"), &app,
                       [&app, config] { startServing(app, config); });
    return QCoreApplication::exec();
}
