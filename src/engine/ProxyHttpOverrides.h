#pragma once

#include <QNetworkProxyFactory>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QObject;

namespace tovira {

// True from the moment the engine has set the system proxy until its next stop.
bool systemProxyActive();
void setSystemProxyActive(bool active);

// "PROXY 127.0.0.1:17891; DIRECT" while the system proxy is ours, else "DIRECT".
// It does not look at the address: local addresses go to the core too, which
// sends private ranges on directly.
QString appProxyRule(const QUrl& address);

// The process-wide proxy factory: asked for every request, so a client made
// before a connect follows the tunnel as soon as it is up, and goes direct
// again after a stop. It routes HTTP requests only; raw sockets (latency probes,
// the port wait) always connect directly.
class ProxyHttpOverrides : public QNetworkProxyFactory {
public:
    static void install();
    static QNetworkAccessManager* createAppHttpClient(QObject* parent = nullptr);

    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override;
};

// Every HTTP client of the program is made here.
inline QNetworkAccessManager* createAppHttpClient(QObject* parent = nullptr)
{
    return ProxyHttpOverrides::createAppHttpClient(parent);
}

}  // namespace tovira
