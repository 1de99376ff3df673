/*
 * Gives tests a local HTTP endpoint whose reply they choose. No routes are registered, so each
 * request falls to one handler, which notes the path and query and sends the reply last set by
 * answer(). That reply stays in force until replaced. Requests are served from the event loop, so
 * a test has to keep it running while it waits. TLS must be set up before listening starts.
 */
#pragma once

#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QSslCertificate>
#include <QSslKey>
#include <QStringList>

// An HTTP(S) server on 127.0.0.1 that answers every request alike and records
// what it was asked for.
class LocalHttpServer {
public:
    LocalHttpServer()
    {
        m_server.setMissingHandler([this](const QHttpServerRequest& request,
                                          QHttpServerResponder&& responder) {
            // Recorded as "/a?b=1", or just "/a" without a query.
            m_requests.append(request.url().path() + (request.url().hasQuery()
                                                          ? QLatin1Char('?') + request.url().query()
                                                          : QString()));
            responder.writeStatusLine(m_status);
            responder.writeHeader("Content-Type", "application/octet-stream");
            responder.writeHeader("Content-Length", QByteArray::number(m_body.size()));
            for (const auto& [name, value] : m_headers) responder.writeHeader(name, value);
            responder.writeBody(m_body);
        });
    }

    void useTls(const QSslCertificate& certificate, const QSslKey& key)
    {
        m_server.sslSetup(certificate, key);
    }
    // No port is given, so the system picks a free one; 0 means that listening failed.
    quint16 listen() { return m_port = m_server.listen(QHostAddress::LocalHost); }
    quint16 port() const { return m_port; }
    // Useful only after listen(), as the port is 0 until then; the scheme stays http even with
    // TLS.
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

    void answer(QHttpServerResponder::StatusCode status, QByteArray body = {},
                QList<std::pair<QByteArray, QByteArray>> headers = {})
    {
        m_status = status;
        m_body = std::move(body);
        m_headers = std::move(headers);
    }
    QStringList takeRequests() { return std::exchange(m_requests, {}); }

private:
    QHttpServer m_server;
    quint16 m_port = 0;
    QHttpServerResponder::StatusCode m_status = QHttpServerResponder::StatusCode::Ok;
    QByteArray m_body;
    QList<std::pair<QByteArray, QByteArray>> m_headers;
    QStringList m_requests;
};
