#include "speedtest/SpeedTestClient.h"

#include "app/Clock.h"
#include "engine/ProxyHttpOverrides.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <qcoro/qcorosignal.h>

using namespace std::chrono_literals;

namespace tovira {
namespace {

constexpr auto kConnectionTimeout = 8s;
constexpr const char* kUserAgent = "Tovira/1.5.5";
// How much of a body Qt may hold before it stops reading the socket.
constexpr qint64 kReadBufferBytes = 512 * 1024;

// Relays the first sign of an answer (its head, or the request's end).
class HeadWatch : public QObject {
    Q_OBJECT
public:
    explicit HeadWatch(QNetworkReply* reply)
    {
        connect(reply, &QNetworkReply::metaDataChanged, this, &HeadWatch::ready);
        connect(reply, &QNetworkReply::finished, this, &HeadWatch::ready);
        connect(reply, &QObject::destroyed, this, &HeadWatch::ready);
    }

signals:
    void ready();
};

}  // namespace

SpeedTestClient::SpeedTestClient(QObject* parent)
    : QObject(parent), m_manager(createAppHttpClient(this))
{
}

SpeedTestClient::~SpeedTestClient()
{
    closeForce();
}

QNetworkReply* SpeedTestClient::get(const QUrl& url, std::chrono::milliseconds stageTimeout)
{
    if (m_closed)
        return nullptr;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(kUserAgent));
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    const auto timeout = stageTimeout.count() > 0 ? stageTimeout : kConnectionTimeout;
    request.setTransferTimeout(Clock::instance().scaledMs(timeout));
    return track(m_manager->get(request));
}

QNetworkReply* SpeedTestClient::post(const QUrl& url, const QByteArray& body)
{
    if (m_closed)
        return nullptr;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(kUserAgent));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/octet-stream"));
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Bytes count as they are sent: every progress step, not one per 100 ms.
    request.setAttribute(QNetworkRequest::EmitAllUploadProgressSignalsAttribute, true);
    request.setTransferTimeout(Clock::instance().scaledMs(kConnectionTimeout));
    return track(m_manager->post(request, body));
}

QNetworkReply* SpeedTestClient::track(QNetworkReply* reply)
{
    reply->setReadBufferSize(kReadBufferBytes);
    m_replies.removeIf([](const QPointer<QNetworkReply>& r) { return r.isNull(); });
    m_replies.append(reply);
    return reply;
}

void SpeedTestClient::closeForce()
{
    m_closed = true;
    // Aborting finishes a reply at once, and whoever waits on it resumes here.
    const QList<QPointer<QNetworkReply>> replies = std::exchange(m_replies, {});
    for (const QPointer<QNetworkReply>& reply : replies) {
        if (reply && !reply->isFinished())
            reply->abort();
    }
    for (const QPointer<QNetworkReply>& reply : replies) {
        if (reply)
            reply->deleteLater();
    }
}

bool hasResponseHead(const QNetworkReply& reply)
{
    return reply.isFinished() ||
           reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

QCoro::Task<bool> waitForResponseHead(QPointer<QNetworkReply> reply,
                                      std::chrono::milliseconds timeout)
{
    if (!reply)
        co_return false;
    if (hasResponseHead(*reply))
        co_return true;
    HeadWatch watch(reply.data());
    if (timeout.count() < 0) {
        co_await qCoro(&watch, &HeadWatch::ready);
        co_return !reply.isNull();
    }
    const auto arrived = co_await qCoro(&watch, &HeadWatch::ready, timeout);
    co_return arrived.has_value() && !reply.isNull();
}

bool isSuccessStatus(const QNetworkReply& reply)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() && status.toInt() >= 200 && status.toInt() < 300;
}

QString requestErrorText(const QNetworkReply& reply)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && !isSuccessStatus(reply))
        return QStringLiteral("HTTP %1").arg(status.toInt());
    return reply.errorString();
}

qint64 discardAvailable(QNetworkReply& reply)
{
    static char scratch[64 * 1024];
    qint64 total = 0;
    if (!reply.isOpen())
        return 0;
    for (;;) {
        const qint64 n = reply.read(scratch, sizeof scratch);
        if (n <= 0)
            break;
        total += n;
    }
    return total;
}

}  // namespace tovira

#include "SpeedTestClient.moc"
