#pragma once

#include <QObject>
#include <QStringList>
#include <QTcpServer>

namespace tovira::test {

// A local HTTP server that records the path of every request it gets and
// answers 404: shows whether a view fetched an address it should not have.
class RequestRecorder : public QObject {
public:
    RequestRecorder();
    quint16 port() const { return m_server.serverPort(); }
    QString url(const QString& path) const;
    const QStringList& paths() const { return m_paths; }

private:
    QTcpServer m_server;
    QStringList m_paths;
};

}  // namespace tovira::test
