#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTcpServer>

namespace tovira::test {

// How the fake answers one path.
struct TraceReply {
    int status = 200;
    QByteArray body;
    QByteArray charset;  // empty: no charset in Content-Type
    int delayMs = 0;     // real time before answering; negative: never answer
    bool drop = false;   // close the connection instead of answering
};

// A stand-in for the public IP-trace service: a minimal HTTP/1.1 server on a
// free port of 127.0.0.1, answering each path as scripted and 404 otherwise.
class FakeTraceServer : public QObject {
public:
    explicit FakeTraceServer(QObject* parent = nullptr);

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    // "http://127.0.0.1:<port>" followed by the path.
    QString url(const QString& path) const;

    void script(const QString& path, TraceReply reply) { m_replies.insert(path, std::move(reply)); }
    int hits(const QString& path) const { return m_hits.value(path); }

private:
    void serve(class QTcpSocket* socket);
    static void answer(QTcpSocket* socket, const TraceReply& reply);

    QTcpServer m_server;
    QHash<QString, TraceReply> m_replies;
    QHash<QString, int> m_hits;
};

}  // namespace tovira::test
