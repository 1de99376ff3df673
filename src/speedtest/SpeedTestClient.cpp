#include "speedtest/SpeedTestClient.h"

#include "app/base/Clock.h"
#include "engine/ProxyHttpOverrides.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <functional>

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

// Bounds each stage of a request for a small answer by itself: the request
// must be sent within its time, the head must follow within the head's, and
// the body must end within the body's after the head. Unlike the guard above,
// a trickle that keeps moving cannot stretch a stage, and a body past the size
// limit ends the request too: an answer without end holds neither the phase
// nor memory.
class StageGuard : public QObject {
public:
    StageGuard(QNetworkReply* reply, SpeedStageLimits limits, std::function<void()> givenUp)
        : QObject(reply), m_reply(reply), m_limits(limits), m_givenUp(std::move(givenUp))
    {
        // Qt stops reading the socket once it holds one byte past the limit.
        reply->setReadBufferSize(kSmallSpeedAnswerBytes + 1);
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &StageGuard::giveUp);
        connect(reply, &QNetworkReply::requestSent, this, [this] { enter(Stage::head); });
        connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
            enter(Stage::body);
            checkSize();
        });
        connect(reply, &QNetworkReply::readyRead, this, &StageGuard::checkSize);
        connect(reply, &QNetworkReply::finished, &m_timer, &QTimer::stop);
        m_timer.start(Clock::instance().scaled(limits.send));
    }

private:
    enum class Stage { send, head, body };

    void enter(Stage stage)
    {
        if (stage <= m_stage || m_reply->isFinished())
            return;
        m_stage = stage;
        m_timer.start(
            Clock::instance().scaled(stage == Stage::head ? m_limits.head : m_limits.body));
    }
    void checkSize()
    {
        const QVariant declared = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if ((declared.isValid() && declared.toLongLong() > kSmallSpeedAnswerBytes) ||
            m_reply->bytesAvailable() > kSmallSpeedAnswerBytes)
            giveUp();
    }
    void giveUp()
    {
        m_reply->abort();
        m_givenUp();
    }

    QNetworkReply* m_reply;
    const SpeedStageLimits m_limits;
    std::function<void()> m_givenUp;
    Stage m_stage = Stage::send;
    QTimer m_timer;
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

QNetworkReply* SpeedTestClient::get(const QUrl& url)
{
    if (m_closed)
        return nullptr;
    QNetworkReply* reply = m_manager->get(speedTestRequest(url));
    new RequestGuard(reply, Clock::instance().scaled(kSpeedTestConnectionTimeout),
                     Clock::instance().scaled(kSpeedTestIdleTimeout));
    return track(reply);
}

QNetworkReply* SpeedTestClient::getSmall(const QUrl& url, SpeedStageLimits limits)
{
    if (m_closed)
        return nullptr;
    QNetworkReply* reply = m_manager->get(speedTestRequest(url));
    new StageGuard(reply, limits, [this] { dropConnections(); });
    return track(reply);
}

void SpeedTestClient::dropConnections()
{
    // Qt leaves an aborted request's connection to its network thread, which a
    // server that floods the head keeps too busy to get round to closing it:
    // the connection stays and is read on for as long as the server sends.
    // Ending the network objects is what closes it; later requests get new ones.
    m_manager->deleteLater();
    m_manager = createAppHttpClient(this);
}

QNetworkReply* SpeedTestClient::post(const QUrl& url, const QByteArray& body)
{
    if (m_closed)
        return nullptr;
    QNetworkRequest request = speedTestRequest(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/octet-stream"));
    QNetworkReply* reply = m_manager->post(request, body);
    new RequestGuard(reply, Clock::instance().scaled(kSpeedTestConnectionTimeout),
                     Clock::instance().scaled(kSpeedTestIdleTimeout));
    return track(reply);
}

QNetworkReply* SpeedTestClient::track(QNetworkReply* reply)
{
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
