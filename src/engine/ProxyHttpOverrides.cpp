#include "engine/ProxyHttpOverrides.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>

namespace tovira {
namespace {

bool g_systemProxyActive = false;
constexpr quint16 kLocalHttpPort = 17891;

}  // namespace

bool systemProxyActive() {
    return g_systemProxyActive;
}
void setSystemProxyActive(bool active) {
    g_systemProxyActive = active;
}

QString appProxyRule(const QUrl&) {
    return g_systemProxyActive ? QStringLiteral("PROXY 127.0.0.1:17891; DIRECT")
                               : QStringLiteral("DIRECT");
}

void ProxyHttpOverrides::install() {
    // Qt takes ownership of the factory.
    QNetworkProxyFactory::setApplicationProxyFactory(new ProxyHttpOverrides);
}

QNetworkAccessManager* ProxyHttpOverrides::createAppHttpClient(QObject* parent) {
    auto* client = new QNetworkAccessManager(parent);
    client->setAutoDeleteReplies(false);
    return client;
}

QList<QNetworkProxy> ProxyHttpOverrides::queryProxy(const QNetworkProxyQuery& query) {
    if (appProxyRule(query.url()).startsWith(QLatin1String("PROXY")))
        return {
            QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), kLocalHttpPort),
            QNetworkProxy(QNetworkProxy::NoProxy)};
    return {QNetworkProxy(QNetworkProxy::NoProxy)};
}

}  // namespace tovira
