/*
 * Measures latency in whole milliseconds, with -1 for a probe that failed. A share link is parsed
 * first and then goes one of two roads: WebSocket over TLS is timed with HTTPS requests,
 * everything else with bare TCP connects. A third probe times requests to the speed test address
 * and takes off the time the server says it spent. All of them try several times and keep the
 * fastest, so one slow or lost attempt does not spoil the result. Time limits pass through the
 * clock's scaling, while elapsed times come from its monotonic reading.
 */
#include "engine/LatencyProbes.h"

#include "app/base/AsyncWaits.h"
#include "app/base/BuildConfig.h"
#include "app/base/Clock.h"
#include "engine/ProxyHttpOverrides.h"
#include "engine/ShareLink.h"

#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTcpSocket>

#include <cmath>
#include <memory>

using namespace std::chrono_literals;

namespace tovira {
namespace {

// Limits before scaling. The connect limit holds for each try, so a TCP probe may take 3 s for the
// lookup plus 3 times 3 s, 12 s in all.
constexpr auto kDnsTimeout = 3s;
constexpr auto kTcpConnectTimeout = 3s;
constexpr int kTcpTries = 3;
constexpr int kHttpTries = 4;  // the first is a warm-up

// Bridges QHostInfo's callback to a signal that a coroutine can await.
class HostLookup : public QObject {
    Q_OBJECT
public:
    void start(const QString& host)
    {
        // Passing `this` as the context has the callback run in this object's thread and ties it
        // to this object's life.
        m_id = QHostInfo::lookupHost(host, this, [this](const QHostInfo& info) {
            m_info = info;
            emit done();
        });
    }
    void abort() const { QHostInfo::abortHostLookup(m_id); }
    const QHostInfo& info() const { return m_info; }

signals:
    void done();

private:
    int m_id = -1;
    QHostInfo m_info;
};

QCoro::Task<QList<QHostAddress>> lookUpHost(QString host)
{
    // An address given as digits needs no lookup. A failed or timed-out lookup returns an empty
    // list, which callers take as no address.
    if (QHostAddress literal; literal.setAddress(host))
        co_return QList<QHostAddress>{literal};
    HostLookup lookup;
    lookup.start(host);
    const bool found =
        co_await waitForSignal(&lookup, &HostLookup::done, Clock::instance().scaled(kDnsTimeout));
    if (!found) {
        // `lookup` is about to go out of scope, so its pending request is called off first.
        lookup.abort();
        co_return {};
    }
    const QHostInfo& info = lookup.info();
    co_return info.error() == QHostInfo::NoError ? info.addresses() : QList<QHostAddress>{};
}

// What a timed request yields once an HTTP answer came; a request without one yields no value
// instead.
struct HttpAnswer {
    int status = 0;
    QByteArray serverTiming;
    qint64 elapsedNs = 0;
};

bool isTransportFailure(QNetworkReply::NetworkError error)
{
    // Qt numbers network and proxy errors below 200 and protocol errors in the
    // 300s; content and server errors still come with an HTTP answer.
    return (error > QNetworkReply::NoError && error < 200) || (error >= 300 && error < 400);
}

// One timed GET: from the request to the end of the body. Each stage (opening,
// the answer's head, the body) may stall for at most `stage`.
QCoro::Task<std::optional<HttpAnswer>> timedGet(QNetworkAccessManager& client, QUrl url,
                                                std::chrono::milliseconds stage)
{
    const auto scaledStage = Clock::instance().scaled(stage);
    QNetworkRequest request(url);
    // This limit ends a transfer on which nothing moves; the wait below caps the whole request at
    // three stages, 12 s for a stage of 4 s.
    request.setTransferTimeout(int(scaledStage.count()));
    const qint64 start = Clock::monotonicNs();
    const LaterPtr<QNetworkReply> reply(client.get(request));
    // The answer has no body to speak of: a longer one is given up at once
    // instead of being held until the time limit.
    constexpr qint64 kBodyLimit = 64 * 1024;
    // One byte above the limit, because the buffer never holds more than its size: at exactly 64
    // KiB the check below could not become true and the transfer would just stall.
    reply->setReadBufferSize(kBodyLimit + 1);
    QNetworkReply* const watched = reply.get();
    QObject::connect(watched, &QNetworkReply::readyRead, watched, [watched] {
        if (watched->bytesAvailable() > kBodyLimit)
            watched->abort();
    });
    const bool finished = co_await waitForFinished(*reply, 3 * scaledStage);
    if (!finished) {
        reply->abort();
        co_return std::nullopt;
    }
    HttpAnswer answer;
    answer.elapsedNs = Clock::monotonicNs() - start;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // An abort for an overlong body ends here too, as a cancelled operation is numbered below 200.
    // Answers such as 404 pass, and the caller judges the status.
    if (!status.isValid() || isTransportFailure(reply->error()))
        co_return std::nullopt;
    answer.status = status.toInt();
    QByteArrayList timings;
    // The header may come more than once and in any letter case; its values are joined into one
    // comma-separated list.
    for (const auto& [name, value] : reply->rawHeaderPairs()) {
        if (name.compare("server-timing", Qt::CaseInsensitive) == 0)
            timings.append(value);
    }
    answer.serverTiming = timings.join(',');
    co_return answer;
}

QString speedTestAddress(int attempt)
{
    // Trailing slashes go so that the path starts with exactly one. The attempt number makes each
    // address differ, so a cached answer to one does not serve the next.
    QString base = build::speedTestBase();
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    return base + QStringLiteral("/__down?bytes=0&r=%1").arg(attempt);
}

}  // namespace

bool isIPv4Address(const QHostAddress& address)
{
    return address.protocol() == QAbstractSocket::IPv4Protocol;
}

std::optional<QHostAddress> firstResolvedAddress(const QList<QHostAddress>& addresses)
{
    if (addresses.isEmpty())
        return std::nullopt;
    return addresses.first();
}

std::optional<QHostAddress> chooseResolvedAddress(const QList<QHostAddress>& addresses)
{
    // The first IPv4 address wins wherever it stands: a list of v6, v4, v4 gives the second entry.
    // Only without one does the first address of the list count.
    for (const QHostAddress& address : addresses) {
        if (isIPv4Address(address))
            return address;
    }
    return firstResolvedAddress(addresses);
}

std::optional<double> serverTimingDuration(const QByteArray& serverTiming)
{
    static const QRegularExpression cloudflare(QStringLiteral(R"(cfRequestDuration;dur=([\d.]+))"));
    static const QRegularExpression any(QStringLiteral(R"(dur=([\d.]+))"));
    const QString text = QString::fromLatin1(serverTiming);
    // The named entry wins over position: "db;dur=3, cfRequestDuration;dur=8" gives 8. Only
    // without it is the first duration taken.
    QRegularExpressionMatch match = cloudflare.match(text);
    if (!match.hasMatch())
        match = any.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double duration = match.captured(1).toDouble(&ok);
    // The pattern also accepts text like "1.2.3", which is no number; it counts as 0, so nothing
    // is subtracted. No value means that no duration was found.
    return ok ? duration : 0.0;
}

QCoro::Task<int> probeTcpLatency(QString host, int port)
{
    // The lookup ends before any timing starts, so name resolution is not part of the result.
    const auto address = chooseResolvedAddress(co_await lookUpHost(host));
    if (!address || port <= 0 || port > 65535)
        co_return -1;
    int best = -1;
    for (int attempt = 0; attempt < kTcpTries; ++attempt) {
        QTcpSocket socket;
        // An application-wide proxy would otherwise take the connection, and the time to the proxy
        // would be measured.
        socket.setProxy(QNetworkProxy::NoProxy);
        const qint64 start = Clock::monotonicNs();
        const bool connected = co_await connectSocket(socket, *address, quint16(port),
                                                      Clock::instance().scaled(kTcpConnectTimeout));
        // Rounded down, so 0 is a valid result for a connect under 1 ms; that is why `best` is
        // tested against below 0.
        const int elapsedMs = int((Clock::monotonicNs() - start) / 1'000'000);
        socket.abort();
        if (connected && (best < 0 || elapsedMs < best))
            best = elapsedMs;
    }
    co_return best;
}

QCoro::Task<int> probeNodeLatency(QString link)
{
    // A link the reader refuses cannot work, so it is a failed probe on
    // either road.
    const std::unique_ptr<ShareLink> shareLink = parseShareLink(link);
    if (!shareLink)
        co_return -1;
    // Null for links of another kind, which then take the TCP road along with links lacking either
    // parameter.
    const auto* uriLink = dynamic_cast<const UriShareLink*>(shareLink.get());
    if (uriLink && uriLink->uri().parameter(u"type") == QLatin1String("ws") &&
        uriLink->uri().parameter(u"security") == QLatin1String("tls")) {
        ShareUri uri = uriLink->uri();
        co_return co_await probeTlsWsLatency(std::move(uri));
    }
    co_return co_await probeTcpLatency(shareLink->serverAddress(), shareLink->serverPort());
}

QCoro::Task<int> probeTlsWsLatency(ShareUri link)
{
    // The name comes from "host", then "sni", then the link's server, so the request goes to the
    // name the node is served under when the link gives one.
    QString host = link.parameter(u"host").value_or(QString());
    if (host.isEmpty())
        host = link.parameter(u"sni").value_or(link.host());
    QUrl address;
    address.setScheme(QStringLiteral("https"));
    address.setHost(host);
    address.setPort(link.port());
    // A path written without its leading "/" still serves the node; the
    // address needs it to be valid.
    QString path = link.parameter(u"path").value_or(QString());
    // "ws" becomes "/ws", and a missing path becomes "/".
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));
    address.setPath(path);
    if (!address.isValid() || host.isEmpty())
        co_return -1;

    // One client serves all tries, so that later ones can reuse the connection the warm-up opened
    // and leave its set-up out of the time.
    const LaterPtr<QNetworkAccessManager> client(createAppHttpClient());
    int best = -1;
    for (int attempt = 0; attempt < kHttpTries; ++attempt) {
        const auto answer = co_await timedGet(*client, address, 4s);
        // A plain GET on a WebSocket path is often refused with a 4xx, yet that answer still made
        // the round trip. Statuses from 500 up do not count.
        if (attempt == 0 || !answer || answer->status > 499)
            continue;
        const int elapsedMs = int(answer->elapsedNs / 1'000'000);
        if (best < 0 || elapsedMs < best)
            best = elapsedMs;
    }
    co_return best;
}

QCoro::Task<int> measureTunnelLatency()
{
    const LaterPtr<QNetworkAccessManager> client(createAppHttpClient());
    double best = -1;
    for (int attempt = 0; attempt < kHttpTries; ++attempt) {
        const auto answer = co_await timedGet(*client, QUrl(speedTestAddress(attempt)), 5s);
        // Stricter than the node probe: an error status from the speed test address does not
        // count.
        if (attempt == 0 || !answer || answer->status > 399)
            continue;
        double ms = double(answer->elapsedNs) / 1.0e6;
        // With 48 ms measured and 12.5 ms reported, 35.5 ms remain. The floor of 0.5 covers a
        // server reporting more time than the request took.
        if (const auto serverMs = serverTimingDuration(answer->serverTiming))
            ms = std::max(ms - *serverMs, 0.5);
        if (best < 0 || ms < best)
            best = ms;
    }
    // Rounded only at the end, so 35.5 gives 36. A success is at least 1, and -1 is left to mean
    // that no try counted.
    co_return best < 0 ? -1 : std::max(1, int(std::lround(best)));
}

}  // namespace tovira

#include "LatencyProbes.moc"
