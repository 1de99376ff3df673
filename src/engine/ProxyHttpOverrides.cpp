#include "engine/ProxyHttpOverrides.h"

#include "engine/SystemProxy.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>

#include <atomic>

namespace tovira {
namespace {

// Read by clients on the speed test's transfer threads too.
std::atomic<bool> g_systemProxyActive{false};

}  // namespace

bool systemProxyActive()
{
    return g_systemProxyActive;
}
void setSystemProxyActive(bool active)
{
    g_systemProxyActive = active;
}

QString appProxyRule(const QUrl&)
{
    return g_systemProxyActive ? QStringLiteral("PROXY 127.0.0.1:17891; DIRECT")
                               : QStringLiteral("DIRECT");
}

void ProxyHttpOverrides::install()
{
    // Qt takes ownership of the factory.
    QNetworkProxyFactory::setApplicationProxyFactory(new ProxyHttpOverrides);
}

QNetworkAccessManager* ProxyHttpOverrides::createAppHttpClient(QObject* parent)
{
    auto* client = new QNetworkAccessManager(parent);
    client->setAutoDeleteReplies(false);
    // The application-wide factory is never asked for loopback addresses; a
    // factory of the client's own is asked for every request.
    client->setProxyFactory(new ProxyHttpOverrides);
    return client;
}

QList<QNetworkProxy> ProxyHttpOverrides::queryProxy(const QNetworkProxyQuery& query)
{
    if (query.queryType() == QNetworkProxyQuery::UrlRequest &&
        appProxyRule(query.url()).startsWith(QLatin1String("PROXY")))
        return {QNetworkProxy(QNetworkProxy::HttpProxy, QLatin1String(kLocalProxyHost),
                              quint16(kLocalProxyPort)),
                QNetworkProxy(QNetworkProxy::NoProxy)};
    return {QNetworkProxy(QNetworkProxy::NoProxy)};
}

}  // namespace tovira
