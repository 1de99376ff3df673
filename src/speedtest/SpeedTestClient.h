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
    // the reply; callers keep a QPointer to it. A stage time-out replaces both
    // the connection and the idle time-out.
    QNetworkReply* get(const QUrl& url, std::chrono::milliseconds stageTimeout = {});
    // The body is shared, not copied.
    QNetworkReply* post(const QUrl& url, const QByteArray& body);

    // Aborts every request (their replies finish with an error at once) and
    // refuses new ones.
    void closeForce();
    bool isClosed() const { return m_closed; }

private:
    QNetworkReply* track(QNetworkReply* reply, std::chrono::milliseconds connectTimeout,
                         std::chrono::milliseconds idleTimeout);

    QNetworkAccessManager* m_manager = nullptr;
    QList<QPointer<QNetworkReply>> m_replies;
    bool m_closed = false;
};

// The answer's head has arrived (or the request has already ended).
bool hasResponseHead(const QNetworkReply& reply);
// Waits for the answer's head or the request's end; false on time-out or when
// the reply is gone (negative time-out: none of its own).
QCoro::Task<bool> waitForResponseHead(QPointer<QNetworkReply> reply,
                                      std::chrono::milliseconds timeout);
// The answer is a 2xx one.
bool isSuccessStatus(const QNetworkReply& reply);
// The error of a failed request as a text: the status line of a non-2xx
// answer, else the network error.
QString requestErrorText(const QNetworkReply& reply);

// Drops what the reply holds now and answers the number of bytes.
qint64 discardAvailable(QNetworkReply& reply);

}  // namespace tovira
