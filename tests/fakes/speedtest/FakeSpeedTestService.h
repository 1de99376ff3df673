#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QTcpServer;
class QTcpSocket;

namespace tovira::test {

// How the fake answers, changeable while it runs; every change applies to the
// requests that start afterwards.
struct SpeedServiceConfig {
    // The metadata answer: its body as it stands (bad UTF-8, not an object...),
    // sent after a real delay.
    QByteArray metaBody = R"({"city":"Singapore","colo":"SIN","clientIp":"203.0.113.7"})";
    int metaDelayMs = 0;
    // Headers of every download answer; the zero-byte one is the latency probe.
    QByteArray serverTiming = "cfRequestDuration;dur=0.5";
    QByteArray cfRay = "8f1e2d3c4b5a6978-SIN";
    // Every answer gets this status with an HTML body instead (503, 429); 0: off.
    int statusOverride = 0;
    // Per connection and direction, in bytes per second; 0: as fast as it goes.
    qint64 rateCap = 0;
    // For all transfer bodies together (a link's capacity), in bytes per
    // second; 0: none.
    qint64 totalRateCap = 0;
    // Milliseconds before a download answer's head goes out (not the latency
    // probe's).
    int downloadHeadDelayMs = 0;
    // A transfer body stalls or the connection drops after this many body
    // bytes (sent for downloads, received for uploads); -1: never.
    qint64 stallAfterBytes = -1;
    qint64 dropAfterBytes = -1;
    // The first N requests (counted from the last reset) are closed unanswered.
    int refuseFirst = 0;
    // Latency probes are read and never answered.
    bool holdLatencyProbes = false;
};

// A stand-in for the public speed-test service on 127.0.0.1: HTTP/1.1 with
// keep-alive, "/meta", "/__down?bytes=N" (streamed under back-pressure) and the
// "/__up" sink, with scriptable failures and counters of what it served
// ("/__stats" answers the body bytes sent and received so far).
class FakeSpeedTestService : public QObject {
    Q_OBJECT
public:
    explicit FakeSpeedTestService(QObject* parent = nullptr);
    ~FakeSpeedTestService() override;

    bool listen(quint16 port = 0);
    quint16 port() const;
    // "http://127.0.0.1:<port>".
    QString baseAddress() const;

    SpeedServiceConfig& config() { return m_config; }

    // Counters since the start or the last reset.
    int requestCount() const { return m_requests; }
    int requestCount(const QString& path) const { return m_requestsByPath.value(path); }
    int openConnections() const { return int(m_connections.size()); }
    int peakConnections() const { return m_peakConnections; }
    // Transfers under way now (downloads being sent, uploads being received).
    int activeTransfers() const;
    qint64 bytesSent() const { return m_bytesSent; }
    qint64 bytesReceived() const { return m_bytesReceived; }
    void resetCounters();

signals:
    void requestReceived(const QByteArray& method, const QString& path);

private:
    struct Connection;

    void accept();
    void readFrom(Connection& connection);
    void handleRequest(Connection& connection);
    void answer(Connection& connection, int status, const QByteArray& contentType,
                const QByteArray& body, const QList<QByteArray>& extraHeaders = {});
    void startDownload(Connection& connection, qint64 bytes);
    void pump(Connection& connection);
    void consumeUpload(Connection& connection);
    void finishResponse(Connection& connection);
    void closeConnection(Connection& connection);
    void pumpAll();
    void updatePumpTimer();
    // Bytes the shared cap lets the transfers move now.
    qint64 sharedAllowance();

    QTcpServer* m_server = nullptr;
    SpeedServiceConfig m_config;
    QHash<QTcpSocket*, Connection*> m_connections;
    QTimer m_pumpTimer;
    QByteArray m_filler;
    int m_requests = 0;
    QHash<QString, int> m_requestsByPath;
    int m_peakConnections = 0;
    qint64 m_bytesSent = 0;
    qint64 m_bytesReceived = 0;
    // The shared cap's token bucket, as a connection's own.
    double m_sharedCredit = 0;
    qint64 m_sharedRefilledNs = 0;
    QElapsedTimer m_sharedClock;
};

}  // namespace tovira::test
