#include "speedtest/SpeedTestClient.h"

#include "app/base/Clock.h"
#include "engine/ProxyHttpOverrides.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <qcoro/qcorosignal.h>

using namespace std::chrono_literals;

namespace tovira {
namespace {

// Drops a request whose connection does not come up in time, and, once it
// moves, one that stops moving. Qt's own transfer time-out cannot tell the two
// apart: it would give a connection that takes 6 s the idle allowance of 5 s.
class RequestGuard : public QObject {
public:
    RequestGuard(QNetworkReply* reply, std::chrono::milliseconds connectTimeout,
                 std::chrono::milliseconds idleTimeout)
        : QObject(reply), m_reply(reply), m_idleTimeout(idleTimeout)
    {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &RequestGuard::expired);
        connect(reply, &QNetworkReply::metaDataChanged, this, &RequestGuard::moved);
        connect(reply, &QNetworkReply::readyRead, this, &RequestGuard::moved);
        connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64) {
            if (sent > 0)
                moved();
        });
        connect(reply, &QNetworkReply::finished, &m_timer, &QTimer::stop);
        m_timer.start(connectTimeout);
    }

private:
    // Called for every chunk: it only notes the time; the timer looks at it.
    void moved()
    {
        if (!m_lastMove.isValid()) {
            m_lastMove.start();
            if (!m_reply->isFinished())
                m_timer.start(m_idleTimeout);
            return;
        }
        m_lastMove.restart();
    }
    void expired()
    {
        if (m_lastMove.isValid()) {
            const auto quiet = std::chrono::milliseconds(m_lastMove.elapsed());
            if (quiet < m_idleTimeout) {
                m_timer.start(m_idleTimeout - quiet);
                return;
            }
        }
        m_reply->abort();
    }

    QNetworkReply* m_reply;
    QTimer m_timer;
    QElapsedTimer m_lastMove;
    std::chrono::milliseconds m_idleTimeout;
};

// Resolves once: with true at the answer's head or the request's end, with
// false at the time-out or when the reply goes. It holds no queued call, so a
// late signal can never wake a wait that has already ended; it is released
// with deleteLater, as the wait resumes inside one of its signals.
class HeadWatch : public QObject {
    Q_OBJECT
public:
    HeadWatch(QNetworkReply* reply, std::chrono::milliseconds timeout)
    {
        connect(reply, &QNetworkReply::metaDataChanged, this, [this] { resolve(true); });
        connect(reply, &QNetworkReply::finished, this, [this] { resolve(true); });
        connect(reply, &QObject::destroyed, this, [this] { resolve(false); });
        if (timeout.count() >= 0) {
            m_timer.setSingleShot(true);
            connect(&m_timer, &QTimer::timeout, this, [this] { resolve(false); });
            m_timer.start(timeout);
        }
    }

signals:
    // moc defines the signal with argument names of its own.
    // NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
    void ready(bool arrived);

private:
    void resolve(bool arrived)
    {
        if (m_resolved)
            return;
        m_resolved = true;
        m_timer.stop();
        emit ready(arrived);
    }

    QTimer m_timer;
    bool m_resolved = false;
};

QNetworkRequest speedTestRequest(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(kSpeedTestUserAgent));
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // The guard below stands for Qt's transfer time-out.
    request.setTransferTimeout(0);
    return request;
}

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
    const bool staged = stageTimeout.count() > 0;
    return track(m_manager->get(speedTestRequest(url)),
                 staged ? stageTimeout : kSpeedTestConnectionTimeout,
                 staged ? stageTimeout : kSpeedTestIdleTimeout);
}

QNetworkReply* SpeedTestClient::post(const QUrl& url, const QByteArray& body)
{
    if (m_closed)
        return nullptr;
    QNetworkRequest request = speedTestRequest(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/octet-stream"));
    return track(m_manager->post(request, body), kSpeedTestConnectionTimeout,
                 kSpeedTestIdleTimeout);
}

QNetworkReply* SpeedTestClient::track(QNetworkReply* reply,
                                      std::chrono::milliseconds connectTimeout,
                                      std::chrono::milliseconds idleTimeout)
{
    new RequestGuard(reply, Clock::instance().scaled(connectTimeout),
                     Clock::instance().scaled(idleTimeout));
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
    auto* watch = new HeadWatch(reply.data(), timeout);
    const bool arrived = co_await qCoro(watch, &HeadWatch::ready);
    watch->deleteLater();
    co_return arrived && !reply.isNull();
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
    // One scratch buffer per thread: the transfers read on a thread of their own.
    thread_local char scratch[64 * 1024];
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
