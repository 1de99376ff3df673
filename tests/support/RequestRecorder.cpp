/*
 * Answers HTTP requests on a loopback port with an empty 404 and keeps the path from each request
 * line, driven by the event loop.
 */
#include "support/RequestRecorder.h"

#include <QTcpSocket>

namespace tovira::test {

RequestRecorder::RequestRecorder()
{
    // Port 0 lets the system pick a free port, which url() reads back.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                // "GET /a.png HTTP/1.1" splits into three parts, and "/a.png" is kept.
                const QList<QByteArray> line = socket->readLine().split(' ');
                if (line.size() >= 2)
                    m_paths.append(QString::fromUtf8(line.at(1)));
                socket->write(
                    "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                socket->disconnectFromHost();
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QString RequestRecorder::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

}  // namespace tovira::test
