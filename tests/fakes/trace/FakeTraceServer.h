#pragma once

#include "FakePanel.h"

#include <QByteArray>
#include <QObject>
#include <QString>

namespace tovira::test {

// How the fake answers one path.
struct TraceReply {
    int status = 200;
    QByteArray body;
    QByteArray charset;    // empty: no charset in Content-Type
    int delayMs = 0;       // real time before answering; negative: never answer
    bool drop = false;     // close the connection instead of answering
    bool endless = false;  // a body without end, as fast as the client reads
};

// A stand-in for the public IP-trace service on a free port of 127.0.0.1,
// answering each path as scripted and 404 otherwise. It runs on the fake
// panel's HTTP server, without the panel's answers and signature checks.
class FakeTraceServer : public QObject {
public:
    explicit FakeTraceServer(QObject* parent = nullptr);

    bool isListening() const { return m_listening; }
    quint16 port() const { return m_server.port(); }
    // "http://127.0.0.1:<port>" followed by the path.
    QString url(const QString& path) const { return m_server.baseAddress() + path; }

    void script(const QString& path, const TraceReply& reply);
    int hits(const QString& path) const { return m_server.requestCount(path); }
    // The server underneath, for its signals.
    FakePanel* server() { return &m_server; }

private:
    FakePanel m_server;
    bool m_listening = false;
};

}  // namespace tovira::test
