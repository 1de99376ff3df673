#include "FakeTraceServer.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

namespace tovira::test {
namespace {

QByteArray reasonOf(int status)
{
    switch (status) {
        case 200:
            return "OK";
        case 404:
            return "Not Found";
        default:
            return "Status";
    }
}

}  // namespace

FakeTraceServer::FakeTraceServer(QObject* parent) : QObject(parent)
{
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) serve(socket);
    });
}

QString FakeTraceServer::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

void FakeTraceServer::serve(QTcpSocket* socket)
{
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
        // Requests are GETs without a body: answer once the head is complete.
        if (socket->property("answered").toBool() || !socket->peek(64 * 1024).contains("\r\n\r\n"))
            return;
        socket->setProperty("answered", true);
        const QList<QByteArray> requestLine = socket->readLine().trimmed().split(' ');
        socket->readAll();
        const QString path =
            requestLine.size() >= 2 ? QString::fromLatin1(requestLine[1]) : QString();
        ++m_hits[path];
        const TraceReply reply = m_replies.value(path, TraceReply{404, "not found\n"});
        if (reply.delayMs < 0)
            return;
        QTimer::singleShot(reply.delayMs, socket, [socket, reply] { answer(socket, reply); });
    });
}

void FakeTraceServer::answer(QTcpSocket* socket, const TraceReply& reply)
{
    if (reply.drop) {
        socket->abort();
        return;
    }
    QByteArray contentType = "text/plain";
    if (!reply.charset.isEmpty())
        contentType += "; charset=" + reply.charset;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' +
                      reasonOf(reply.status) + "\r\nContent-Type: " + contentType +
                      "\r\nContent-Length: " + QByteArray::number(reply.body.size()) +
                      "\r\nConnection: close\r\n\r\n";
    socket->write(head + reply.body);
    socket->disconnectFromHost();
}

}  // namespace tovira::test
