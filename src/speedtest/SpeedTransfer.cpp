#include "speedtest/SpeedTransfer.h"

#include "app/base/Clock.h"
#include "engine/ProxyHttpOverrides.h"
#include "speedtest/SpeedTestClient.h"

#include <QElapsedTimer>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPointer>
#include <QSslSocket>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

#ifdef Q_OS_LINUX
#include <linux/sockios.h>
#include <sys/ioctl.h>
#endif

using namespace std::chrono_literals;

namespace tovira {
namespace {

constexpr auto kRetryPause = 300ms;
constexpr int kDownloadWorkers = 4;
constexpr int kUploadWorkers = 3;
constexpr qint64 kDownloadBytes = 25'000'000;
// What Qt may hold of a body before it stops reading the socket; this thread
// drains it at once, so the bound only matters while the machine is busy.
constexpr qint64 kReadBufferBytes = 4 * 1024 * 1024;
constexpr qsizetype kMaxHeadBytes = 64 * 1024;
// How often an upload looks at what its socket has delivered.
constexpr auto kSentPoll = 50ms;
// An upload lane's first body is one block; it doubles, up to the whole body,
// while answers come back quickly.
constexpr qint64 kFirstBodyBytes = 64 * 1024;
constexpr auto kGrowWhenAnsweredWithin = 500ms;
constexpr double kGrowWhileSlowerBy = 1.5;

// Bytes the system holds for the socket that the peer has not acknowledged:
// its send buffer takes megabytes at once, far ahead of a slow link.
qint64 unacknowledgedBytes(const QAbstractSocket& socket)
{
#ifdef Q_OS_LINUX
    int queued = 0;
    if (socket.socketDescriptor() >= 0 &&
        ::ioctl(int(socket.socketDescriptor()), SIOCOUTQ, &queued) == 0)
        return queued;
#else
    Q_UNUSED(socket);
#endif
    return 0;
}

}  // namespace

// One upload worker's connection, spoken to directly. Qt's HTTP stack feeds
// a request body to its socket 16 KiB at a time, each a round trip through its
// thread's event loop, which holds a loopback upload to a fifth of curl's;
// here the whole body is handed to the socket at once (shared, not copied).
// It asks the program's proxy rule as every client does: through the local
// inbound while the tunnel is up (a CONNECT tunnel for https, as Qt's own
// client does), direct otherwise.
//
// Through the tunnel the socket's peer is the core, whose buffers take
// megabytes at loopback speed whatever the link behind it: what left this
// machine says nothing about the link until the service answers. So a lane
// keeps at most one body in flight, and sizes it to the link: the first is one
// block, and each next one doubles, up to the whole body, while the last was
// answered within half a second, or not much later than the one before it
// (a far service, whose answers take their round trip whatever the size). A
// body in flight counts no faster than the last one was answered.
class UploadLane : public QObject {
public:
    // `sent` follows the body as it leaves the machine; `done` ends the
    // request, with the size of its body.
    using Sent = std::function<void(qint64 bytes)>;
    using Done = std::function<void(bool accepted, qint64 body)>;

    UploadLane(QUrl url, QByteArray body, Sent sent, Done done, QObject* parent)
        : QObject(parent)
        , m_url(std::move(url))
        , m_body(std::move(body))
        , m_sent(std::move(sent))
        , m_done(std::move(done))
    {
        m_bodyBytes = std::min<qint64>(kFirstBodyBytes, m_body.size());
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &UploadLane::expired);
        m_sentPoll.setInterval(kSentPoll);
        connect(&m_sentPoll, &QTimer::timeout, this, &UploadLane::reportSent);
    }
    ~UploadLane() override { drop(); }

    // Sends one request on the kept connection or a new one; `done` follows
    // from one of the socket's signals.
    void send()
    {
        m_busy = true;
        m_status = 0;
        m_headDone = false;
        m_chunked = false;
        m_bodyLeft = -1;
        m_chunkLeft = 0;
        m_closeAfter = false;
        m_input.clear();
        if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState) {
            writeRequest();
            return;
        }
        drop();
        open();
    }

private:
    void open()
    {
        const QList<QNetworkProxy> proxies =
            ProxyHttpOverrides().queryProxy(QNetworkProxyQuery(m_url));
        const QNetworkProxy proxy = proxies.value(0, QNetworkProxy(QNetworkProxy::NoProxy));
        const bool viaProxy = proxy.type() == QNetworkProxy::HttpProxy;
        const bool tls = m_url.scheme() == QLatin1String("https");
        m_target = m_url.path(QUrl::FullyEncoded).toLatin1();
        if (m_url.hasQuery())
            m_target += '?' + m_url.query(QUrl::FullyEncoded).toLatin1();
        m_host = m_url.host().toLatin1();
        if (m_url.port() > 0)
            m_host += ':' + QByteArray::number(m_url.port());
        m_connected = false;
        m_proxyKeepAlive.clear();
        m_lastMove.invalidate();
        if (tls) {
            auto* socket = new QSslSocket(this);
            socket->setProxy(viaProxy ? proxy : QNetworkProxy(QNetworkProxy::NoProxy));
            m_socket = socket;
            connect(socket, &QSslSocket::encrypted, this, &UploadLane::connected);
            watch();
            socket->connectToHostEncrypted(m_url.host(), quint16(m_url.port(443)));
        } else {
            m_socket = new QTcpSocket(this);
            m_socket->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
            // A plain request goes to the proxy itself, naming the whole address.
            // The core's HTTP inbound closes the connection after each answer
            // unless asked to keep it: the next body would go out on a closed
            // connection and count as a failed upload.
            if (viaProxy) {
                m_target = m_url.toEncoded();
                m_proxyKeepAlive = "Proxy-Connection: keep-alive\r\n";
            }
            connect(m_socket, &QTcpSocket::connected, this, &UploadLane::connected);
            watch();
            if (viaProxy)
                m_socket->connectToHost(proxy.hostName(), proxy.port());
            else
                m_socket->connectToHost(m_url.host(), quint16(m_url.port(80)));
        }
        m_timer.start(Clock::instance().scaled(kSpeedTestConnectionTimeout));
    }
    void watch()
    {
        connect(m_socket, &QTcpSocket::readyRead, this, &UploadLane::readAnswer);
        connect(m_socket, &QTcpSocket::bytesWritten, this, &UploadLane::written);
        connect(m_socket, &QTcpSocket::errorOccurred, this, [this] { ended(); });
        connect(m_socket, &QTcpSocket::disconnected, this, &UploadLane::ended);
    }
    void connected()
    {
        m_connected = true;
        writeRequest();
    }
    void writeRequest()
    {
        m_took.start();
        m_lastMove.start();
        m_timer.start(Clock::instance().scaled(kSpeedTestIdleTimeout));
        const QByteArray head = "POST " + m_target + " HTTP/1.1\r\nHost: " + m_host +
                                "\r\nUser-Agent: " + kSpeedTestUserAgent +
                                "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                                QByteArray::number(m_bodyBytes) + "\r\nConnection: keep-alive\r\n" +
                                m_proxyKeepAlive + "\r\n";
        m_headBytes = head.size();
        m_handedOver = 0;
        m_reported = 0;
        m_socket->write(head);
        // A shorter body is a view of the block's first bytes, not a copy.
        m_socket->write(m_bodyBytes == m_body.size()
                            ? m_body
                            : QByteArray::fromRawData(m_body.constData(), m_bodyBytes));
        m_sentPoll.start();
    }

    // Notes the time of every step; the timer looks at it.
    void moved()
    {
        if (m_lastMove.isValid())
            m_lastMove.restart();
    }
    // The socket has handed `n` more bytes of the request to the system.
    void written(qint64 n)
    {
        moved();
        m_handedOver += n;
        reportSent();
    }
    // The body bytes that left the machine, as far as the peer acknowledged
    // them (bytes waiting in the send buffer have not), and no faster than
    // the last answer's pace: a core takes a body long before the link has
    // carried it.
    void reportSent()
    {
        if (!m_busy || !m_socket)
            return;
        const qint64 delivered = m_handedOver - unacknowledgedBytes(*m_socket) - m_headBytes;
        qint64 body = std::clamp<qint64>(delivered, 0, m_bodyBytes);
        if (m_pace > 0)
            body = std::min(body, qint64(m_pace * double(m_took.elapsed())));
        if (body > m_reported) {
            m_sent(body - m_reported);
            m_reported = body;
        }
    }
    void expired()
    {
        const auto idle = Clock::instance().scaled(kSpeedTestIdleTimeout);
        if (m_connected && m_lastMove.isValid()) {
            const auto quiet = std::chrono::milliseconds(m_lastMove.elapsed());
            if (quiet < idle) {
                m_timer.start(idle - quiet);
                return;
            }
        }
        finish(false);
    }

    void readAnswer()
    {
        if (!m_socket)
            return;
        moved();
        m_input += m_socket->readAll();
        if (!m_headDone && !readHead())
            return;
        // The answer's body is dropped as it comes, so that however long it
        // is it holds no memory.
        if (m_chunked) {
            readChunks();
        } else if (m_bodyLeft >= 0) {
            const qint64 taken = std::min<qint64>(m_bodyLeft, m_input.size());
            m_input.remove(0, taken);
            m_bodyLeft -= taken;
            if (m_bodyLeft == 0)
                finish(true);
        } else {
            m_input.clear();
        }
    }
    // The status line and the headers; false until all of them are in (and
    // after an interim answer, which reads the real one's).
    bool readHead()
    {
        const qsizetype end = m_input.indexOf("\r\n\r\n");
        if (end < 0) {
            if (m_input.size() > kMaxHeadBytes)
                finish(false);
            return false;
        }
        QList<QByteArray> lines = m_input.left(end).split('\n');
        m_input.remove(0, end + 4);
        m_status = lines.takeFirst().split(' ').value(1).toInt();
        if (m_status == 100) {
            readAnswer();
            return false;
        }
        m_headDone = true;
        readHeaders(lines);
        return true;
    }
    void readHeaders(const QList<QByteArray>& lines)
    {
        for (const QByteArray& line : lines) {
            const qsizetype colon = line.indexOf(':');
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed().toLower();
            if (name == "content-length")
                m_bodyLeft = value.toLongLong();
            else if (name == "transfer-encoding" && value.contains("chunked"))
                m_chunked = true;
            else if (name == "connection" && value == "close")
                m_closeAfter = true;
        }
        if (!m_chunked && m_bodyLeft < 0)
            m_closeAfter = true;  // the body runs to the end of the connection
    }
    // Sizes in hex, each chunk followed by CRLF; a zero size ends it.
    void readChunks()
    {
        for (;;) {
            if (m_chunkLeft > 0) {
                const qint64 taken = std::min<qint64>(m_chunkLeft, m_input.size());
                m_input.remove(0, taken);
                m_chunkLeft -= taken;
                if (m_chunkLeft > 0)
                    return;
            }
            const qsizetype eol = m_input.indexOf("\r\n");
            if (eol < 0) {
                if (m_input.size() > kMaxHeadBytes)
                    finish(false);
                return;
            }
            bool ok = false;
            const qint64 size = m_input.left(eol).split(';').first().trimmed().toLongLong(&ok, 16);
            if (!ok || size < 0) {
                finish(false);
                return;
            }
            if (size == 0) {
                finish(true);
                return;
            }
            m_input.remove(0, eol + 2);
            m_chunkLeft = size + 2;
        }
    }
    void ended()
    {
        // A kept connection that the service closes between two requests.
        if (!m_busy) {
            drop();
            return;
        }
        // An answer without a length ends with its connection.
        finish(m_headDone && !m_chunked && m_bodyLeft < 0);
    }

    void finish(bool complete)
    {
        if (!m_socket || !m_busy)
            return;
        m_busy = false;
        const bool accepted = complete && m_status >= 200 && m_status < 300;
        m_timer.stop();
        m_sentPoll.stop();
        if (!accepted || m_closeAfter || m_socket->bytesToWrite() > 0)
            drop();
        const qint64 body = m_bodyBytes;
        if (accepted)
            sizeNextBody(std::chrono::milliseconds(m_took.elapsed()));
        m_done(accepted, body);
    }
    void sizeNextBody(std::chrono::milliseconds took)
    {
        const bool quick = took < kGrowWhenAnsweredWithin;
        const bool roundTripBound =
            m_lastTook.count() > 0 &&
            double(took.count()) < kGrowWhileSlowerBy * double(m_lastTook.count());
        m_lastTook = took;
        m_pace = double(m_bodyBytes) / double(std::max<qint64>(took.count(), 1));
        if (quick || roundTripBound)
            m_bodyBytes = std::min<qint64>(m_bodyBytes * 2, m_body.size());
    }
    // Never deleted inside its own signal: it may be the one running now.
    void drop()
    {
        m_timer.stop();
        m_sentPoll.stop();
        if (!m_socket)
            return;
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
        m_socket = nullptr;
    }

    QUrl m_url;
    QByteArray m_body;
    Sent m_sent;
    Done m_done;
    QTcpSocket* m_socket = nullptr;
    QByteArray m_target;
    QByteArray m_host;
    QByteArray m_proxyKeepAlive;
    QTimer m_timer;
    QElapsedTimer m_lastMove;
    bool m_connected = false;
    bool m_busy = false;
    QByteArray m_input;
    int m_status = 0;
    bool m_headDone = false;
    bool m_chunked = false;
    bool m_closeAfter = false;
    qint64 m_bodyLeft = -1;
    // What is left of the current chunk of a chunked answer, its CRLF included.
    qint64 m_chunkLeft = 0;
    // What the current request has handed to the system, its head included,
    // and how much of its body has been reported as sent.
    qint64 m_headBytes = 0;
    qint64 m_handedOver = 0;
    qint64 m_reported = 0;
    QTimer m_sentPoll;
    // The size of the current body; how long the last accepted one took from
    // its head to its answer, and its bytes per millisecond.
    qint64 m_bodyBytes = 0;
    QElapsedTimer m_took;
    std::chrono::milliseconds m_lastTook{0};
    double m_pace = 0;
};

// Lives on the transfer's thread. Each worker runs one request after the
// other: a download's body is counted chunk by chunk and dropped. An upload
// counts its body as it leaves the machine, so a direct link shows its rate
// within a body; those bytes stay provisional until the service answers. A
// success keeps them, a refusal or failure takes them back, so a refused body
// never adds to the result. A worker whose last request failed counts its next
// one only once it is accepted: a service that refuses every body shows no
// speed even from the request the phase's end cuts. A failed request is tried
// again after a pause for as long as the phase runs.
class SpeedTransferWorker : public QObject {
public:
    explicit SpeedTransferWorker(SpeedTransfer& transfer) : m_transfer(transfer)
    {
        const int workers = transfer.m_direction == SpeedTransfer::Direction::download
                                ? kDownloadWorkers
                                : kUploadWorkers;
        m_rounds.assign(std::size_t(workers), 0);
        // A client per worker: each brings its own network thread, so the
        // connections do not take turns on one.
        for (int w = 0; w < workers; ++w) {
            if (transfer.m_direction == SpeedTransfer::Direction::download) {
                m_clients.push_back(std::make_unique<SpeedTestClient>());
                continue;
            }
            const UploadLane::Sent sent = [this, w](qint64 n) {
                Lane& lane = m_lanes[std::size_t(w)];
                lane.sent += n;
                if (lane.trusted)
                    count(n);
            };
            const UploadLane::Done done = [this, w](bool accepted, qint64 body) {
                Lane& lane = m_lanes[std::size_t(w)];
                const qint64 counted = lane.trusted ? lane.sent : 0;
                if (accepted)
                    count(body - counted);
                else
                    uncount(counted);
                lane.sent = 0;
                lane.trusted = accepted;
                if (accepted)
                    next(w);
                else
                    retry(w);
            };
            m_lanes.push_back(
                {new UploadLane(QUrl(m_transfer.m_base + QStringLiteral("/__up?w=%1").arg(w)),
                                m_transfer.m_uploadBody, sent, done, this)});
        }
    }
    ~SpeedTransferWorker() override
    {
        // Outside the event loop now: the aborted replies finish here, see the
        // phase is over and start nothing.
        for (const auto& client : m_clients) client->closeForce();
        for (const Lane& lane : std::exchange(m_lanes, {})) delete lane.connection;
    }

    void begin()
    {
        for (int w = 0; w < int(m_rounds.size()); ++w) next(w);
    }

private:
    bool running() const { return m_transfer.m_running.load(std::memory_order_relaxed); }
    void count(qint64 n)
    {
        if (n > 0 && running())
            m_transfer.m_bytes.fetch_add(n, std::memory_order_relaxed);
    }
    void uncount(qint64 n)
    {
        if (n > 0 && running())
            m_transfer.m_bytes.fetch_sub(n, std::memory_order_relaxed);
    }

    void next(int worker)
    {
        if (!running())
            return;
        if (m_transfer.m_direction == SpeedTransfer::Direction::download)
            download(worker);
        else
            upload(worker);
    }
    void retry(int worker)
    {
        if (running())
            QTimer::singleShot(Clock::instance().scaled(kRetryPause), this,
                               [this, worker] { next(worker); });
    }

    void download(int worker)
    {
        const int round = m_rounds[std::size_t(worker)]++;
        QNetworkReply* reply = m_clients[std::size_t(worker)]->get(
            QUrl(m_transfer.m_base + QStringLiteral("/__down?bytes=%1&w=%2&r=%3")
                                         .arg(kDownloadBytes)
                                         .arg(worker)
                                         .arg(round)));
        if (!reply)
            return;
        reply->setReadBufferSize(kReadBufferBytes);
        // An error page is a failed request, never throughput.
        connect(reply, &QNetworkReply::metaDataChanged, this, [reply] {
            if (!isSuccessStatus(*reply))
                reply->abort();
        });
        connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
            const qint64 n = discardAvailable(*reply);
            if (isSuccessStatus(*reply))
                count(n);
        });
        connect(reply, &QNetworkReply::finished, this, [this, reply, worker] {
            // A body cut short after a good head still counts what arrived.
            const bool good = isSuccessStatus(*reply);
            const qint64 rest = discardAvailable(*reply);
            if (good)
                count(rest);
            reply->deleteLater();
            if (good)
                next(worker);
            else
                retry(worker);
        });
    }

    void upload(int worker) { m_lanes[std::size_t(worker)].connection->send(); }

    // An upload worker: its connection, the body bytes its current request
    // has handed over, and whether they count before the answer.
    struct Lane {
        UploadLane* connection = nullptr;
        qint64 sent = 0;
        bool trusted = true;
    };

    SpeedTransfer& m_transfer;
    std::vector<std::unique_ptr<SpeedTestClient>> m_clients;
    std::vector<Lane> m_lanes;
    std::vector<int> m_rounds;
};

SpeedTransfer::SpeedTransfer(Direction direction, QString base, QByteArray uploadBody,
                             QObject* parent)
    : QThread(parent)
    , m_direction(direction)
    , m_base(std::move(base))
    , m_uploadBody(std::move(uploadBody))
{
}

SpeedTransfer::~SpeedTransfer()
{
    stop();
}

void SpeedTransfer::begin()
{
    if (!m_stopped)
        start();
}

void SpeedTransfer::stop()
{
    m_running.store(false, std::memory_order_relaxed);
    m_stopped = true;
    // A quit before the loop has started ends it as soon as it starts.
    quit();
    wait();
}

void SpeedTransfer::run()
{
    SpeedTransferWorker worker(*this);
    if (!m_running.load(std::memory_order_relaxed))
        return;
    worker.begin();
    exec();
}

}  // namespace tovira
