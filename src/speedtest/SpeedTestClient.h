#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>

class QNetworkAccessManager;
class QNetworkReply;

namespace tovira {

// Every speed-test connection may take this long to come up, and, once it
// moves, may then stay still for this long before it is dropped.
inline constexpr std::chrono::milliseconds kSpeedTestConnectionTimeout{8000};
inline constexpr std::chrono::milliseconds kSpeedTestIdleTimeout{5000};
inline constexpr char kSpeedTestUserAgent[] = "Tovira/1.5.5";

// The metadata and latency answers hold a few hundred bytes; a longer one is a
// broken or hostile server.
inline constexpr qint64 kSmallSpeedAnswerBytes = 64 * 1024;

// The time each stage of a request for a small answer may take: until the
// request has been sent (its connection included), from then until the
// answer's head, and from the head to the body's end.
struct SpeedStageLimits {
    std::chrono::milliseconds send;
    std::chrono::milliseconds head;
    std::chrono::milliseconds body;
};

// One HTTP client of a speed-test phase, made by the program's client factory
// (so through the tunnel while it is up). Every request stays on HTTP/1.1, so
// that parallel requests each get a connection of their own instead of sharing
// one multiplexed stream. Closing it with force aborts every request at once.
//
// A request is dropped when its connection has not come up within 8 s, or
// when, once it moves, nothing moves for 5 s. The client lives in the thread
// that made it and is used from that thread only.
class SpeedTestClient : public QObject {
    Q_OBJECT
public:
    explicit SpeedTestClient(QObject* parent = nullptr);
    ~SpeedTestClient() override;

    // A started request, or nullptr once the client is closed. The client owns
    // the reply; callers keep a QPointer to it.
    QNetworkReply* get(const QUrl& url);
    // A request for a small answer: each stage ends by its own limit however
    // slowly bytes trickle in, and a body longer than kSmallSpeedAnswerBytes
    // ends it too. Either way the request is aborted and its connection closed,
    // with every other connection of the client: use it for one request at a
    // time.
    QNetworkReply* getSmall(const QUrl& url, SpeedStageLimits limits);
    // The body is shared, not copied.
    QNetworkReply* post(const QUrl& url, const QByteArray& body);

    // Aborts every request (their replies finish with an error at once) and
    // refuses new ones.
    void closeForce();
    bool isClosed() const { return m_closed; }

private:
    QNetworkReply* track(QNetworkReply* reply);
    void dropConnections();

    QNetworkAccessManager* m_manager = nullptr;
    QList<QPointer<QNetworkReply>> m_replies;
    bool m_closed = false;
};

// The answer is a 2xx one.
bool isSuccessStatus(const QNetworkReply& reply);
// The error of a failed request as a text: the status line of a non-2xx
// answer, else the network error.
QString requestErrorText(const QNetworkReply& reply);

// Drops what the reply holds now and answers the number of bytes.
qint64 discardAvailable(QNetworkReply& reply);

}  // namespace tovira
