/*
 * Plays an HTTP/1.1 speed-test server on the loopback address, with speed limits, delays and
 * failures scripted in m_config. Each socket has a Connection whose state decides what happens to
 * its bytes: readFrom parses a request head and picks the answer, pump sends a download's body,
 * and consumeUpload swallows an upload's. Socket signals drive the transfers; while a capped one
 * is moving, a timer drives them too, since credit grows without any socket event. Everything runs
 * on one event loop, and deferred callbacks look their socket up in m_connections again because
 * the connection may have gone meanwhile.
 */
#include "FakeSpeedTestService.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <limits>

namespace tovira::test {
namespace {

// The most that is buffered while the blank line ending a request head is still missing; beyond it
// readFrom closes the connection.
constexpr qsizetype kMaxHeadBytes = 64 * 1024;
// Bytes queued in a socket before the fake waits for the client to read:
// the back-pressure that keeps a slow reader from filling the fake's memory.
constexpr qint64 kHighWater = 1024 * 1024;
constexpr qint64 kCappedReceiveBytes = 128 * 1024;
constexpr qint64 kFillerBytes = 256 * 1024;
// A larger "bytes" value in a download request is cut to this, 4,000,000,000.
constexpr qint64 kMaxDownloadBytes = qint64(4) * 1000 * 1000 * 1000;
// Must stay well below the 50 ms of kBurstNs, or credit earned between two ticks would be thrown
// away. At 10,000,000 bytes per second a tick earns 50,000 bytes, a tenth of what may be saved up.
constexpr int kPumpIntervalMs = 5;
// How much sending time a capped transfer may save up while the fake is not
// scheduled. A real capped link never repays time it lost: without this bound,
// a stall before a measuring window's start would arrive as a burst inside it.
constexpr qint64 kBurstNs = 50'000'000;

QByteArray reasonPhrase(int status)
{
    switch (status) {
        case 200:
            return "OK";
        case 404:
            return "Not Found";
        case 411:
            return "Length Required";
        case 429:
            return "Too Many Requests";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

}  // namespace

struct FakeSpeedTestService::Connection {
    // Requests are parsed only in `head`. `waiting` holds a delayed answer, and `stalled` stands
    // both for a scripted stall and for a connection being closed: neither reads nor writes any
    // more.
    enum class State { head, upload, download, stalled, waiting };

    QTcpSocket* socket = nullptr;
    // Bytes taken from the socket but not used yet: part of a head, the start of an upload's body,
    // or a following request.
    QByteArray input;
    State state = State::head;
    bool keepAlive = true;
    qint64 total = 0;  // body bytes of the running transfer
    qint64 done = 0;
    qint64 rateCap = 0;
    bool sharedCap = false;
    // Body byte counts at which the transfer stops; -1 turns the failure off, while 0 triggers it
    // before the first body byte.
    qint64 stallAt = -1;
    qint64 dropAt = -1;
    bool answered = false;  // an upload answered early: its body is only drained
    // The cap's token bucket: bytes the transfer may move now, refilled at the
    // cap and never beyond kBurstNs of it.
    double credit = 0;
    qint64 refilledNs = 0;
    QElapsedTimer clock;

    // Starts a body transfer under the scripted cap and failures.
    void begin(State transfer, qint64 bytes, const SpeedServiceConfig& config, bool scripted)
    {
        state = transfer;
        total = bytes;
        done = 0;
        answered = false;
        // An unscripted transfer has neither cap nor failure; it is used to drain the body of an
        // upload that was already refused.
        rateCap = scripted ? config.rateCap : 0;
        sharedCap = scripted && config.totalRateCap > 0;
        stallAt = scripted ? config.stallAfterBytes : -1;
        dropAt = scripted ? config.dropAfterBytes : -1;
        // Starting with no credit means a capped transfer moves next to nothing at first and then
        // grows with the timer, instead of opening with a burst.
        credit = 0;
        refilledNs = 0;
        clock.start();
    }

    bool capped() const
    {
        // A stalled or finished transfer no longer counts, so it does not keep the pump timer
        // running.
        return (rateCap > 0 || sharedCap) && (state == State::download || state == State::upload);
    }
    // How many more bytes the transfer may move now; every byte moved is
    // taken from it with `moved`.
    qint64 allowance()
    {
        qint64 allowed = total - done;
        if (rateCap > 0) {
            const qint64 now = clock.nsecsElapsed();
            // A cap of 10,000,000 bytes per second can save up 500,000 bytes. Below 20 bytes per
            // second the burst would be less than one byte and nothing could ever move, hence the
            // floor of 1.
            const double burst = double(rateCap) * double(kBurstNs) / 1e9;
            credit = std::min(credit + double(rateCap) * double(now - refilledNs) / 1e9,
                              std::max(burst, 1.0));
            refilledNs = now;
            // Only whole bytes are handed out; the fraction stays in `credit` and counts towards
            // the next call, so slow caps do not lose speed to rounding.
            allowed = std::min(allowed, qint64(credit));
        }
        // Cuts the allowance so that the transfer ends exactly on the scripted byte: with a stall
        // at 300 and 250 done, at most 50 more may move.
        if (stallAt >= 0)
            allowed = std::min(allowed, stallAt - done);
        if (dropAt >= 0)
            allowed = std::min(allowed, dropAt - done);
        return std::max<qint64>(allowed, 0);
    }
    void moved(qint64 bytes)
    {
        done += bytes;
        // Without a cap of its own the transfer's credit just runs negative, which has no effect
        // because allowance() does not read it then.
        credit -= double(bytes);
    }
};

FakeSpeedTestService::FakeSpeedTestService(QObject* parent)
    : QObject(parent), m_server(new QTcpServer(this)), m_filler(kFillerBytes, '\x5a')
{
    connect(m_server, &QTcpServer::newConnection, this, &FakeSpeedTestService::accept);
    m_pumpTimer.setInterval(kPumpIntervalMs);
    m_pumpTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_pumpTimer, &QTimer::timeout, this, &FakeSpeedTestService::pumpAll);
}

FakeSpeedTestService::~FakeSpeedTestService()
{
    for (Connection* connection : std::as_const(m_connections)) {
        // Has to come before abort(), which emits `disconnected`: the handler from accept() would
        // remove the entry from the map being walked and arrange a second delete of the
        // connection.
        connection->socket->disconnect(this);
        connection->socket->abort();
        delete connection->socket;
        delete connection;
    }
}

bool FakeSpeedTestService::listen(quint16 port)
{
    return m_server->listen(QHostAddress::LocalHost, port);
}

quint16 FakeSpeedTestService::port() const
{
    return m_server->serverPort();
}

QString FakeSpeedTestService::baseAddress() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

// Counts bodies that are moving, including a refused upload still being drained, but not stalled
// transfers or delayed answers.
int FakeSpeedTestService::activeTransfers() const
{
    return int(std::count_if(m_connections.cbegin(), m_connections.cend(), [](Connection* c) {
        return c->state == Connection::State::download || c->state == Connection::State::upload;
    }));
}

void FakeSpeedTestService::resetCounters()
{
    m_requests = 0;
    m_requestsByPath.clear();
    // The connections still open count towards the new peak, so it starts at their number and not
    // at 0.
    m_peakConnections = int(m_connections.size());
    m_bytesSent = 0;
    m_bytesReceived = 0;
}

void FakeSpeedTestService::accept()
{
    // One signal may stand for several connections, so the queue is emptied each time.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        auto* connection = new Connection;
        connection->socket = socket;
        // A reader that stops reading leaves the bytes in the kernel: the
        // client feels the back-pressure of a stalled upload.
        socket->setReadBufferSize(512 * 1024);
        // A capped link acknowledges bytes as it passes them on; a receive
        // buffer free to grow would acknowledge megabytes it has not read.
        if (m_config.rateCap > 0 || m_config.totalRateCap > 0) {
            // Decided once, on accept: a cap set later slows the transfers of an open connection
            // but does not shrink its buffers.
            socket->setReadBufferSize(kCappedReceiveBytes);
            socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption,
                                    kCappedReceiveBytes);
        }
        m_connections.insert(socket, connection);
        m_peakConnections = std::max(m_peakConnections, int(m_connections.size()));
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            if (Connection* c = m_connections.value(socket))
                readFrom(*c);
        });
        // Once the queue in pump() is full, this signal is what resumes an uncapped download as
        // the client reads.
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] {
            if (Connection* c = m_connections.value(socket))
                pump(*c);
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // Taking the entry out first makes later lookups by a pending timer or signal find
            // nothing.
            if (Connection* c = m_connections.take(socket)) {
                // A close without bytes to send disconnects at once, inside
                // the handler that closed it: the state lives on until the
                // socket goes, so that handler can still read it.
                connect(socket, &QObject::destroyed, [c] { delete c; });
                socket->deleteLater();
                updatePumpTimer();
            }
        });
    }
}

// Loops so that several requests already received are handled in order, without waiting for
// another readyRead. It returns when input runs out or when the state is one in which no request
// may be parsed.
void FakeSpeedTestService::readFrom(Connection& c)
{
    for (;;) {
        if (c.state == Connection::State::upload) {
            consumeUpload(c);
            // A finished upload is back in `head`, so the loop goes on to a request that followed
            // the body. In any other state there is nothing more to do until new bytes or new
            // credit arrive.
            if (c.state != Connection::State::head)
                return;
            continue;
        }
        if (c.state != Connection::State::head)
            return;
        c.input += c.socket->readAll();
        const qsizetype end = c.input.indexOf("\r\n\r\n");
        if (end < 0) {
            if (c.input.size() > kMaxHeadBytes)
                closeConnection(c);
            return;
        }
        const QByteArray head = c.input.left(end);
        // Removes the head with its four-byte terminator; what is left in `input` is the body's
        // start or the next request.
        c.input.remove(0, end + 4);
        QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> requestLine = lines.takeFirst().trimmed().split(' ');
        if (requestLine.size() < 3) {
            closeConnection(c);
            return;
        }
        QHash<QByteArray, QByteArray> headers;
        for (const QByteArray& line : std::as_const(lines)) {
            const qsizetype colon = line.indexOf(':');
            // Names are lowercased because HTTP ignores their case and the lookups below use lower
            // case. If a header is repeated, the last one counts.
            if (colon > 0)
                headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        c.keepAlive = headers.value("connection").toLower() != "close";
        const QByteArray method = requestLine[0];
        const QUrl target(QString::fromLatin1(requestLine[1]));
        const QString path = target.path();
        ++m_requests;
        ++m_requestsByPath[path];
        emit requestReceived(method, path);
        // The request is counted before this test, so a value of 2 closes the first two and
        // answers the third. resetCounters() starts the refusals over.
        if (m_requests <= m_config.refuseFirst) {
            closeConnection(c);
            return;
        }
        const qint64 bodyBytes = headers.value("content-length").toLongLong();
        // Tested before the status override, so the totals can be read even while other requests
        // are answered with an error.
        if (path == QLatin1String("/__stats")) {
            // For benchmarks that time another client the same way.
            answer(c, 200, "application/json",
                   "{\"sent\":" + QByteArray::number(m_bytesSent) +
                       ",\"received\":" + QByteArray::number(m_bytesReceived) + "}");
        } else if (m_config.statusOverride != 0) {
            // Answered before its body: the body is drained, then the
            // connection closes, as a busy front server does.
            const bool drain = bodyBytes > 0;
            if (drain)
                c.keepAlive = false;
            const int status = m_config.statusOverride;
            const QByteArray page = "<html><head><title>" + QByteArray::number(status) +
                                    "</title></head><body><h1>" + QByteArray::number(status) + ' ' +
                                    reasonPhrase(status) +
                                    "</h1><p>Please try again later.</p></body></html>";
            if (drain) {
                c.socket->write(
                    "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) +
                    "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                    QByteArray::number(page.size()) + "\r\nConnection: close\r\n\r\n" + page);
                // Marked as answered so that consumeUpload closes at the end instead of sending a
                // second response. `continue` then drains the part of the body that has already
                // arrived, for which no further readyRead may come.
                c.begin(Connection::State::upload, bodyBytes, m_config, false);
                c.answered = true;
                continue;
            }
            answer(c, status, "text/html; charset=utf-8", page);
        } else if (path == QLatin1String("/meta")) {
            const QByteArray body = m_config.metaBody;
            if (m_config.metaDelayMs > 0) {
                // Keeps readFrom from parsing a following request, whose answer would overtake
                // this one. The timer has the socket as its context, so it does not fire once the
                // socket is destroyed.
                c.state = Connection::State::waiting;
                QTcpSocket* socket = c.socket;
                QTimer::singleShot(m_config.metaDelayMs, socket, [this, socket, body] {
                    if (Connection* later = m_connections.value(socket))
                        answer(*later, 200, "application/json", body);
                });
            } else {
                answer(c, 200, "application/json", body);
            }
        } else if (path == QLatin1String("/__down")) {
            // A missing or unreadable value parses as 0 and a negative one is raised to 0; both
            // take the empty answer of a latency probe.
            const qint64 bytes = std::clamp<qint64>(
                QUrlQuery(target).queryItemValue(QStringLiteral("bytes")).toLongLong(), 0,
                kMaxDownloadBytes);
            startDownload(c, bytes);
        } else if (path == QLatin1String("/__up") && method == "POST") {
            // Without a length the end of the body cannot be found, so the connection is not
            // reused.
            if (!headers.contains("content-length")) {
                c.keepAlive = false;
                answer(c, 411, "text/plain", "length required");
                return;
            }
            // The loop's next turn passes any body bytes that came with the head to consumeUpload.
            c.begin(Connection::State::upload, bodyBytes, m_config, true);
            updatePumpTimer();
        } else {
            // The body is not read here; on a connection kept open it would be parsed as the next
            // request head.
            if (bodyBytes > 0)
                c.keepAlive = false;
            answer(c, 404, "text/plain", "not found");
        }
        if (!m_connections.contains(c.socket) ||
            c.socket->state() != QAbstractSocket::ConnectedState)
            return;
    }
}

void FakeSpeedTestService::answer(Connection& c, int status, const QByteArray& contentType,
                                  const QByteArray& body, const QList<QByteArray>& extraHeaders)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) +
                      "\r\nContent-Type: " + contentType +
                      "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
    for (const QByteArray& header : extraHeaders) head += header + "\r\n";
    head += c.keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    c.socket->write(head + body);
    // Set before disconnecting. disconnectFromHost() still sends what is queued, so the client
    // gets the whole answer before the close.
    c.state = Connection::State::head;
    if (!c.keepAlive)
        c.socket->disconnectFromHost();
}

// One bucket for all transfers under the total cap, with the same burst limit as a connection's
// own: 20,000,000 bytes per second save up at most 1,000,000. Asking takes nothing, so the caller
// must subtract what it moved. Whoever asks first may use up all that is there.
qint64 FakeSpeedTestService::sharedAllowance()
{
    if (m_config.totalRateCap <= 0)
        return std::numeric_limits<qint64>::max();
    if (!m_sharedClock.isValid())
        m_sharedClock.start();
    const qint64 now = m_sharedClock.nsecsElapsed();
    const double cap = double(m_config.totalRateCap);
    m_sharedCredit = std::min(m_sharedCredit + cap * double(now - m_sharedRefilledNs) / 1e9,
                              std::max(cap * double(kBurstNs) / 1e9, 1.0));
    m_sharedRefilledNs = now;
    return std::max<qint64>(qint64(m_sharedCredit), 0);
}

void FakeSpeedTestService::startDownload(Connection& c, qint64 bytes)
{
    const QList<QByteArray> headers{"Server-Timing: " + m_config.serverTiming,
                                    "CF-RAY: " + m_config.cfRay};
    // An empty download measures latency. It skips the head delay below, and a held probe gets no
    // answer while its connection stays open.
    if (bytes == 0) {
        if (m_config.holdLatencyProbes)
            return;
        answer(c, 200, "application/octet-stream", {}, headers);
        return;
    }
    // The delayed call comes back here with the state still `waiting`, which lets it pass;
    // otherwise it would schedule itself again without end.
    if (m_config.downloadHeadDelayMs > 0 && c.state != Connection::State::waiting) {
        c.state = Connection::State::waiting;
        QTcpSocket* socket = c.socket;
        QTimer::singleShot(m_config.downloadHeadDelayMs, socket, [this, socket, bytes] {
            if (Connection* later = m_connections.value(socket))
                startDownload(*later, bytes);
        });
        return;
    }
    QByteArray head =
        "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
        "Content-Length: " +
        QByteArray::number(bytes) + "\r\n";
    for (const QByteArray& header : headers) head += header + "\r\n";
    head += c.keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    c.socket->write(head);
    // The head was written before this, so neither the caps nor m_bytesSent include it; both deal
    // in body bytes alone.
    c.begin(Connection::State::download, bytes, m_config, true);
    updatePumpTimer();
    pump(c);
}

void FakeSpeedTestService::pump(Connection& c)
{
    if (c.state != Connection::State::download)
        return;
    qint64 allowed = c.sharedCap ? std::min(c.allowance(), sharedAllowance()) : c.allowance();
    // Stops at 1 MiB queued even if more is allowed. With blocks of up to 256 KiB the queue can
    // end slightly above that.
    while (allowed > 0 && c.socket->bytesToWrite() < kHighWater) {
        const qint64 n = std::min<qint64>(allowed, m_filler.size());
        c.socket->write(m_filler.constData(), n);
        c.moved(n);
        // Charged with what was really written, so allowance left over because the queue was full
        // stays available to the other transfers.
        if (c.sharedCap)
            m_sharedCredit -= double(n);
        allowed -= n;
        m_bytesSent += n;
    }
    // The order decides ties: a drop set at the body's full length closes the connection although
    // all bytes went out, and a stall set there leaves it hanging. Bytes queued before a drop are
    // still delivered.
    if (c.dropAt >= 0 && c.done >= c.dropAt) {
        closeConnection(c);
    } else if (c.stallAt >= 0 && c.done >= c.stallAt) {
        c.state = Connection::State::stalled;
        updatePumpTimer();
    } else if (c.done >= c.total) {
        finishResponse(c);
    }
}

void FakeSpeedTestService::consumeUpload(Connection& c)
{
    const qint64 before = c.done;
    qint64 allowed = c.sharedCap ? std::min(c.allowance(), sharedAllowance()) : c.allowance();
    // Bytes that arrived with the head come first, then the rest is skipped in the socket without
    // being copied. The allowance never exceeds what is left of the body, so a following request
    // is not swallowed. Bytes beyond a cap stay unread and hold the client back.
    const qint64 fromInput = std::min<qint64>(allowed, c.input.size());
    c.input.remove(0, fromInput);
    c.moved(fromInput);
    allowed -= fromInput;
    while (allowed > 0) {
        // Zero or less means that nothing can be read now; the next readyRead or timer tick
        // carries on.
        const qint64 skipped = c.socket->skip(allowed);
        if (skipped <= 0)
            break;
        c.moved(skipped);
        allowed -= skipped;
    }
    m_bytesReceived += c.done - before;
    if (c.sharedCap)
        m_sharedCredit -= double(c.done - before);
    if (c.dropAt >= 0 && c.done >= c.dropAt) {
        closeConnection(c);
    } else if (c.stallAt >= 0 && c.done >= c.stallAt) {
        c.state = Connection::State::stalled;
        updatePumpTimer();
    } else if (c.done >= c.total) {
        if (c.answered)
            closeConnection(c);
        else
            answer(c, 200, "text/plain", "ok");
        updatePumpTimer();
    }
}

void FakeSpeedTestService::finishResponse(Connection& c)
{
    // Has to precede updatePumpTimer(), which would otherwise still see this download as moving.
    c.state = Connection::State::head;
    updatePumpTimer();
    if (!c.keepAlive) {
        c.socket->disconnectFromHost();
        return;
    }
    // Reading on is left to the event loop because pump() may have been called from within
    // readFrom, by way of startDownload; a direct call would nest the two.
    QTcpSocket* socket = c.socket;
    // A request sent while the body was still going out waits in the buffer.
    QTimer::singleShot(0, socket, [this, socket] {
        if (Connection* later = m_connections.value(socket))
            readFrom(*later);
    });
}

void FakeSpeedTestService::closeConnection(Connection& c)
{
    // Stops both readFrom and pump from touching the connection while its queued bytes are still
    // going out.
    c.state = Connection::State::stalled;
    c.socket->disconnectFromHost();
}

void FakeSpeedTestService::pumpAll()
{
    // Works on a copy because pumping may close a connection and remove it from the map. Reading a
    // removed entry's socket below still works: both are freed only later, from the event loop.
    const QList<Connection*> connections = m_connections.values();
    for (Connection* c : connections) {
        if (!m_connections.contains(c->socket))
            continue;
        // An upload goes through readFrom and not straight to consumeUpload, so that a request
        // behind a finished body is parsed as well.
        if (c->state == Connection::State::download)
            pump(*c);
        else if (c->state == Connection::State::upload)
            readFrom(*c);
    }
}

void FakeSpeedTestService::updatePumpTimer()
{
    // Uncapped transfers do not need the timer, as socket signals carry them. This must run after
    // each change that may start or end a capped transfer: a timer left off would freeze it.
    const bool needed = std::any_of(m_connections.cbegin(), m_connections.cend(),
                                    [](Connection* c) { return c->capped(); });
    if (needed && !m_pumpTimer.isActive())
        m_pumpTimer.start();
    else if (!needed && m_pumpTimer.isActive())
        m_pumpTimer.stop();
}

}  // namespace tovira::test
