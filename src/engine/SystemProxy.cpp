#include "engine/SystemProxy.h"

#include "app/Clock.h"
#include "engine/GnomeSystemProxy.h"
#include "engine/WindowsSystemProxy.h"

#include <QCoreApplication>

#include <cstdlib>

using namespace std::chrono_literals;

namespace tovira {

QString proxyOverrideList()
{
    return QStringLiteral(
        "localhost;127.*;10.*;172.16.*;172.17.*;172.18.*;172.19.*;172.2*;172.30.*;172.31.*;"
        "192.168.*;<local>");
}

SystemProxy::~SystemProxy() = default;

namespace {
SystemProxy* g_proxyOverride = nullptr;
}

SystemProxy& platformSystemProxy()
{
#ifdef Q_OS_WIN
    static WindowsSystemProxy proxy;
#else
    static GnomeSystemProxy proxy;
#endif
    return g_proxyOverride ? *g_proxyOverride : proxy;
}

void setPlatformSystemProxy(SystemProxy* proxy)
{
    g_proxyOverride = proxy;
}

QCoro::Task<ErrorText> setSystemProxy()
{
    return platformSystemProxy().set();
}
QCoro::Task<ErrorText> clearSystemProxy()
{
    return platformSystemProxy().clear();
}
QCoro::Task<bool> isOwnSystemProxy()
{
    return platformSystemProxy().isOwn();
}

QCoro::Task<> clearProxyAndExit()
{
    co_await clearSystemProxy();
    const bool slept = co_await Clock::instance().sleep(300ms);
    if (!slept)
        co_return;  // the application has ended already
    if (QCoreApplication::instance())
        QCoreApplication::exit(0);
    else
        std::exit(0);
}

}  // namespace tovira
