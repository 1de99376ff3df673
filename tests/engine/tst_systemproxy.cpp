#include "FakeCommands.h"
#include "engine/GnomeSystemProxy.h"
#include "engine/ProxyHttpOverrides.h"
#include "engine/WindowsSystemProxy.h"
#include "support/TestSupport.h"

#include <QNetworkProxy>
#include <QtTest>

using namespace tovira;
using tovira::test::await;

namespace {

const QString kKey =
    QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");
const QString kOverride = QStringLiteral(
    "localhost;127.*;10.*;172.16.*;172.17.*;172.18.*;172.19.*;172.2*;172.30.*;172.31.*;192.168.*;<"
    "local>");

QStringList regAdd(const QString& name, const QString& type, const QString& data)
{
    return {QStringLiteral("reg"),
            QStringLiteral("add"),
            kKey,
            QStringLiteral("/v"),
            name,
            QStringLiteral("/t"),
            type,
            QStringLiteral("/d"),
            data,
            QStringLiteral("/f")};
}

QStringList powershellRefresh()
{
    return {QStringLiteral("powershell"),
            QStringLiteral("-NoProfile"),
            QStringLiteral("-NonInteractive"),
            QStringLiteral("-WindowStyle"),
            QStringLiteral("Hidden"),
            QStringLiteral("-Command"),
            QStringLiteral(
                "$s='[DllImport(\"wininet.dll\")] public static extern bool "
                "InternetSetOption(System.IntPtr h,int o,System.IntPtr b,int l);'\n"
                "$t=Add-Type -MemberDefinition $s -Name W -Namespace L -PassThru\n"
                "[void]$t::InternetSetOption([System.IntPtr]::Zero,39,[System.IntPtr]::Zero,0)\n"
                "[void]$t::InternetSetOption([System.IntPtr]::Zero,37,[System.IntPtr]::Zero,0)\n")};
}

QStringList gset(const QString& schema, const QString& key, const QString& value)
{
    return {QStringLiteral("gsettings"), QStringLiteral("set"), schema, key, value};
}

QJsonObject regValue(const char* type, const QString& data)
{
    return {{QStringLiteral("type"), QLatin1String(type)}, {QStringLiteral("data"), data}};
}

}  // namespace

Q_DECLARE_METATYPE(QList<QStringList>)

class TestSystemProxy : public QObject {
    Q_OBJECT

private slots:
    void windowsSetWritesThreeValuesThenRefreshes()
    {
        FakeCommands commands;
        WindowsSystemProxy proxy;
        QCOMPARE(await(proxy.set()), std::nullopt);
        const QList<QStringList> expected{
            regAdd(QStringLiteral("ProxyEnable"), QStringLiteral("REG_DWORD"), QStringLiteral("1")),
            regAdd(QStringLiteral("ProxyServer"), QStringLiteral("REG_SZ"),
                   QStringLiteral("127.0.0.1:17891")),
            regAdd(QStringLiteral("ProxyOverride"), QStringLiteral("REG_SZ"), kOverride),
            powershellRefresh()};
        QCOMPARE(commands.takeCalls(), expected);
        QVERIFY(await(proxy.isOwn()));
    }

    void windowsSetStopsAtTheFirstFailure_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<int>("callsMade");
        QTest::newRow("enable") << QStringLiteral("ProxyEnable") << 1;
        QTest::newRow("server") << QStringLiteral("ProxyServer") << 2;
        QTest::newRow("override") << QStringLiteral("ProxyOverride") << 3;
    }
    void windowsSetStopsAtTheFirstFailure()
    {
        QFETCH(QString, failing);
        QFETCH(int, callsMade);
        FakeCommands commands;
        commands.failOn(failing);
        QCOMPARE(await(WindowsSystemProxy().set()), QStringLiteral("ERROR: Access is denied."));
        const QList<QStringList> calls = commands.takeCalls();
        QCOMPARE(calls.size(), callsMade);
        QVERIFY(calls.last().contains(failing));
    }

    void windowsRefreshFailureIsIgnored()
    {
        FakeCommands commands;
        commands.failOn(QStringLiteral("powershell"));
        QCOMPARE(await(WindowsSystemProxy().set()), std::nullopt);
    }

    void windowsClearTurnsOnlyTheEnableValueOff()
    {
        FakeCommands commands;
        WindowsSystemProxy proxy;
        QCOMPARE(await(proxy.set()), std::nullopt);
        commands.takeCalls();
        QCOMPARE(await(proxy.clear()), std::nullopt);
        const QList<QStringList> expected{
            regAdd(QStringLiteral("ProxyEnable"), QStringLiteral("REG_DWORD"), QStringLiteral("0")),
            powershellRefresh()};
        QCOMPARE(commands.takeCalls(), expected);
        QCOMPARE(commands.registry(QStringLiteral("ProxyServer")),
                 QStringLiteral("127.0.0.1:17891"));
        QCOMPARE(commands.registry(QStringLiteral("ProxyOverride")), kOverride);
        QVERIFY(!await(proxy.isOwn()));
    }

    void windowsClearFailureSkipsTheRefresh()
    {
        FakeCommands commands;
        commands.failOn(QStringLiteral("ProxyEnable"));
        QCOMPARE(await(WindowsSystemProxy().clear()), QStringLiteral("ERROR: Access is denied."));
        QCOMPARE(commands.takeCalls().size(), 1);
    }

    void windowsOwnProxyNeedsOurServerAndEnabled_data()
    {
        QTest::addColumn<QJsonObject>("registry");
        QTest::addColumn<bool>("own");
        const auto ours = regValue("REG_SZ", QStringLiteral("127.0.0.1:17891"));
        const auto on = regValue("REG_DWORD", QStringLiteral("1"));
        const auto off = regValue("REG_DWORD", QStringLiteral("0"));
        QTest::newRow("left on by a crash")
            << QJsonObject{{"ProxyServer", ours}, {"ProxyEnable", on}} << true;
        QTest::newRow("after a disconnect")
            << QJsonObject{{"ProxyServer", ours}, {"ProxyEnable", off}} << false;
        QTest::newRow("another program")
            << QJsonObject{{"ProxyServer", regValue("REG_SZ", QStringLiteral("10.0.0.8:3128"))},
                           {"ProxyEnable", on}}
            << false;
        QTest::newRow("no values") << QJsonObject{} << false;
    }
    void windowsOwnProxyNeedsOurServerAndEnabled()
    {
        QFETCH(QJsonObject, registry);
        QFETCH(bool, own);
        FakeCommands commands;
        commands.setState(registry);
        QCOMPARE(await(WindowsSystemProxy().isOwn()), own);
        const QList<QStringList> expected{{QStringLiteral("reg"), QStringLiteral("query"), kKey,
                                           QStringLiteral("/v"), QStringLiteral("ProxyServer")},
                                          {QStringLiteral("reg"), QStringLiteral("query"), kKey,
                                           QStringLiteral("/v"), QStringLiteral("ProxyEnable")}};
        QCOMPARE(commands.takeCalls(), expected);
    }

    void missingCommandIsAFailure()
    {
        FakeCommands commands;
        ProcessRunner::setSearchPath({QDir::tempPath() + QStringLiteral("/no-such-folder")});
        QCOMPARE(await(WindowsSystemProxy().set()), QStringLiteral("reg: command not found"));
        QVERIFY(!await(WindowsSystemProxy().isOwn()));
    }

    void gnomeSetPointsHttpAndHttpsAtTheLocalInbound()
    {
        FakeCommands commands;
        GnomeSystemProxy proxy;
        QCOMPARE(await(proxy.set()), std::nullopt);
        const QString ignore = QStringLiteral(
            "['localhost', '127.*', '10.*', '172.16.*', '172.17.*', '172.18.*', '172.19.*', "
            "'172.2*', "
            "'172.30.*', '172.31.*', '192.168.*', '<local>']");
        const QString schema = QStringLiteral("org.gnome.system.proxy");
        const QList<QStringList> expected{
            gset(schema + QStringLiteral(".http"), QStringLiteral("host"),
                 QStringLiteral("'127.0.0.1'")),
            gset(schema + QStringLiteral(".http"), QStringLiteral("port"), QStringLiteral("17891")),
            gset(schema + QStringLiteral(".https"), QStringLiteral("host"),
                 QStringLiteral("'127.0.0.1'")),
            gset(schema + QStringLiteral(".https"), QStringLiteral("port"),
                 QStringLiteral("17891")),
            gset(schema, QStringLiteral("ignore-hosts"), ignore),
            gset(schema, QStringLiteral("mode"), QStringLiteral("'manual'"))};
        QCOMPARE(commands.takeCalls(), expected);
        QVERIFY(await(proxy.isOwn()));
        commands.takeCalls();

        QCOMPARE(await(proxy.clear()), std::nullopt);
        QCOMPARE(commands.takeCalls(), QList<QStringList>{gset(schema, QStringLiteral("mode"),
                                                               QStringLiteral("'none'"))});
        QCOMPARE(commands.gsettings(schema + QStringLiteral(".http host")),
                 QStringLiteral("'127.0.0.1'"));
        QVERIFY(!await(proxy.isOwn()));
    }

    void gnomeOwnProxyNeedsManualModeAndOurAddress_data()
    {
        QTest::addColumn<QJsonObject>("settings");
        QTest::addColumn<bool>("own");
        const QJsonObject ours{{"org.gnome.system.proxy mode", "'manual'"},
                               {"org.gnome.system.proxy.http host", "'127.0.0.1'"},
                               {"org.gnome.system.proxy.http port", "17891"}};
        QTest::newRow("left on by a crash") << ours << true;
        QJsonObject off = ours;
        off["org.gnome.system.proxy mode"] = "'none'";
        QTest::newRow("off") << off << false;
        QJsonObject other = ours;
        other["org.gnome.system.proxy.http port"] = "3128";
        QTest::newRow("another program") << other << false;
        QTest::newRow("defaults") << QJsonObject{} << false;
    }
    void gnomeOwnProxyNeedsManualModeAndOurAddress()
    {
        QFETCH(QJsonObject, settings);
        QFETCH(bool, own);
        FakeCommands commands;
        commands.setState(settings);
        QCOMPARE(await(GnomeSystemProxy().isOwn()), own);
    }

    void gnomeFailureStopsTheSequence()
    {
        FakeCommands commands;
        commands.failOn(QStringLiteral("ignore-hosts"));
        QCOMPARE(await(GnomeSystemProxy().set()), QStringLiteral("ERROR: Access is denied."));
        QCOMPARE(commands.takeCalls().size(), 5);
        QVERIFY(commands.gsettings(QStringLiteral("org.gnome.system.proxy mode")).isEmpty());
    }

    // Without "gsettings" nothing points the desktop at the tunnel: that is a
    // failure, never a quiet success.
    void desktopWithoutGsettingsFailsToSet()
    {
        FakeCommands commands;
        ProcessRunner::setSearchPath({QDir::tempPath() + QStringLiteral("/no-such-folder")});
        GnomeSystemProxy proxy;
        QCOMPARE(await(proxy.set()), QStringLiteral("gsettings: command not found"));
        QCOMPARE(await(proxy.clear()), QStringLiteral("gsettings: command not found"));
        QVERIFY(!await(proxy.isOwn()));
    }

    void clearProxyAndExitEndsTheEventLoopAfterClearing()
    {
        FakeCommands commands;
        QCOMPARE(await(setSystemProxy()), std::nullopt);
        QTimer::singleShot(0, [] { clearProxyAndExit(); });
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(!await(isOwnSystemProxy()));
    }

    void programRequestsFollowTheFlag_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<QNetworkProxyQuery::QueryType>("type");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QNetworkProxy::ProxyType>("proxy");
        using Q = QNetworkProxyQuery;
        QTest::newRow("connected, web")
            << true << Q::UrlRequest << "https://example.test/" << QNetworkProxy::HttpProxy;
        QTest::newRow("connected, loopback")
            << true << Q::UrlRequest << "http://127.0.0.1:17893/debug/vars"
            << QNetworkProxy::HttpProxy;
        QTest::newRow("connected, raw socket")
            << true << Q::TcpSocket << "" << QNetworkProxy::NoProxy;
        QTest::newRow("not connected")
            << false << Q::UrlRequest << "https://example.test/" << QNetworkProxy::NoProxy;
    }
    void programRequestsFollowTheFlag()
    {
        QFETCH(bool, active);
        QFETCH(QNetworkProxyQuery::QueryType, type);
        QFETCH(QString, url);
        QFETCH(QNetworkProxy::ProxyType, proxy);
        setSystemProxyActive(active);
        QCOMPARE(appProxyRule(QUrl(url)), active ? QStringLiteral("PROXY 127.0.0.1:17891; DIRECT")
                                                 : QStringLiteral("DIRECT"));
        QNetworkProxyQuery query(QUrl(url), type);
        if (type == QNetworkProxyQuery::TcpSocket)
            query = QNetworkProxyQuery(QStringLiteral("127.0.0.1"), 80);
        const QList<QNetworkProxy> proxies = ProxyHttpOverrides().queryProxy(query);
        setSystemProxyActive(false);
        QCOMPARE(proxies.first().type(), proxy);
        if (proxy == QNetworkProxy::HttpProxy) {
            QCOMPARE(proxies.first().hostName(), QStringLiteral("127.0.0.1"));
            QCOMPARE(proxies.first().port(), 17891);
            QCOMPARE(proxies.last().type(), QNetworkProxy::NoProxy);
        }
    }
};

QTEST_GUILESS_MAIN(TestSystemProxy)
#include "tst_systemproxy.moc"
