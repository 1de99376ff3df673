/*
 * Checks that turning the desktop's proxy on and off leaves its settings as they were, for the
 * Windows, GNOME and KDE back ends. The Windows cases and some GNOME ones run against
 * FakeCommands, which logs the command lines and holds a JSON state behind them; the rest of the
 * GNOME cases and the KDE put-back run real tools in a dconf session of the test's own. A put-back
 * case lays down a state, calls set(), may change a value as a user would, calls clear() and
 * compares snapshots. The cases share the process environment, the kept-values file and the active
 * flag, so each has to leave these as the next one expects them.
 */
#include "FakeCommands.h"
#include "engine/GnomeSystemProxy.h"
#include "engine/KdeSystemProxy.h"
#include "engine/ProxyHttpOverrides.h"
#include "engine/WindowsSystemProxy.h"
#include "support/DconfSession.h"
#include "support/TestSupport.h"

#undef signals  // GLib's headers use the word
#include <gio/gio.h>
// Qt's own definition again. While it is in force, GIO's struct members named "signals" would
// expand to an access specifier and not compile, hence the #undef before that include.
#define signals Q_SIGNALS

#include <QNetworkProxy>
#include <QtTest>

using namespace tovira;
using tovira::test::await;

namespace {

const QString kKey =
    QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");
// Text patterns parted by semicolons, where GNOME and KDE get address ranges. The string is
// compared whole, so even a change of order fails the test.
const QString kOverride = QStringLiteral(
    "localhost;127.*;10.*;172.16.*;172.17.*;172.18.*;172.19.*;172.2*;172.30.*;172.31.*;192.168.*;<"
    "local>");

// The exact argument list expected for one registry write. "/f" lets reg overwrite an existing
// value without asking; nobody is there to answer a prompt.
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

// The expected refresh after the registry writes. The whole script is a single argument and is
// compared character by character, newlines included, so a change to the script in the program has
// to be repeated here.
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

// The value is passed in GVariant text form: a string carries its own single quotes, as in
// 'manual', and a number such as 17891 has none.
QStringList gset(const QString& schema, const QString& key, const QString& value)
{
    return {QStringLiteral("gsettings"), QStringLiteral("set"), schema, key, value};
}

// One registry value in the form FakeCommands keeps it. The data is text for REG_DWORD too, so "1"
// here must stay a string for the state comparisons to match.
QJsonObject regValue(const char* type, const QString& data)
{
    return {{QStringLiteral("type"), QLatin1String(type)}, {QStringLiteral("data"), data}};
}

// The calls that change something: every "reg query" and "gsettings get" left out.
QList<QStringList> writesOf(const QList<QStringList>& calls)
{
    QList<QStringList> writes;
    // value(1) gives an empty string for a call with fewer than two words, so such a call counts
    // as a write and does not assert. The powershell refresh has "-NoProfile" in that place and
    // counts as a write as well.
    for (const QStringList& call : calls)
        if (call.value(1) != QLatin1String("query") && call.value(1) != QLatin1String("get"))
            writes.append(call);
    return writes;
}

// Every key the program keeps of GNOME's proxy setting.
const QStringList kGnomeKeys{
    "org.gnome.system.proxy mode",           "org.gnome.system.proxy ignore-hosts",
    "org.gnome.system.proxy autoconfig-url", "org.gnome.system.proxy.http host",
    "org.gnome.system.proxy.http port",      "org.gnome.system.proxy.https host",
    "org.gnome.system.proxy.https port",     "org.gnome.system.proxy.socks host",
    "org.gnome.system.proxy.socks port"};

using Settings = QMap<QString, QString>;

// Takes the settings by value and returns the altered copy, so the caller's snapshot stays as it
// was. On a shared key the change wins: https port 3129 with a change to 8443 gives 8443.
Settings withChanges(Settings settings, const Settings& changes)
{
    for (auto it = changes.begin(); it != changes.end(); ++it)
        settings.insert(it.key(), it.value());
    return settings;
}

// The proxy that GLib's own resolver picks for an address, given the bypass
// list as the desktop stores it.
QString resolvedProxy(const QString& ignoreHosts, const QString& url)
{
    GError* error = nullptr;
    // The type is given to the parser so that an empty list, which has no element to infer a type
    // from, can be read too.
    GVariant* hosts = g_variant_parse(G_VARIANT_TYPE_STRING_ARRAY, ignoreHosts.toUtf8().constData(),
                                      nullptr, nullptr, &error);
    if (!hosts) {
        const QString message = QString::fromUtf8(error->message);
        g_error_free(error);
        return QStringLiteral("unreadable: ") + message;
    }
    // Only the array is newly allocated; the strings in it still belong to `hosts`. That is why it
    // is released with g_free and not g_strfreev, and why `hosts` is released last.
    const gchar** list = g_variant_get_strv(hosts, nullptr);
    GProxyResolver* resolver =
        g_simple_proxy_resolver_new("http://127.0.0.1:17891", const_cast<gchar**>(list));
    gchar** proxies = g_proxy_resolver_lookup(resolver, url.toUtf8().constData(), nullptr, nullptr);
    // A failed lookup returns null, which becomes an empty string and matches no expected result.
    const QString first = proxies && proxies[0] ? QString::fromUtf8(proxies[0]) : QString();
    g_strfreev(proxies);
    g_object_unref(resolver);
    g_free(list);
    g_variant_unref(hosts);
    return first;
}

// kioslaverc's proxy values through KDE's own reader; empty is not there.
QString kdeValue(const QString& key)
{
    // A missing key prints an empty line, which trimming turns into an empty string. Trimming also
    // removes the newline that ends every printed value.
    QProcess process;
    process.start(ProcessRunner::resolve(QStringLiteral("kreadconfig5")),
                  {"--file", "kioslaverc", "--group", "Proxy Settings", "--key", key});
    process.waitForFinished();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}
// True only for exit code 0. QProcess::execute answers with a negative number when the program
// cannot start or crashes, so those count as failures too.
bool setKdeValue(const QString& key, const QString& value)
{
    return QProcess::execute(
               ProcessRunner::resolve(QStringLiteral("kwriteconfig5")),
               {"--file", "kioslaverc", "--group", "Proxy Settings", "--key", key, value}) == 0;
}
// The keys that kdeSettings() takes into a snapshot. A key that the program starts to write has to
// be added here, or the put-back test will not notice it.
const QStringList kKdeKeys{"ProxyType", "httpProxy", "httpsProxy", "NoProxyFor",
                           "Proxy Config Script"};

// What `step` answers on a desktop whose session bus has gone away, with no
// bus started for the display either.
template <typename Step>
ErrorText withoutSessionBus(Step step)
{
    // The old values are read before anything is changed, because the rest of the run still needs
    // the real session.
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray display = qgetenv("DISPLAY");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    qunsetenv("DISPLAY");
    // `step` is a callable so that the operation is created only now, with the dead address in
    // place. Waiting for its end keeps the real address from coming back while its commands are
    // still being started.
    const ErrorText error = await(step());
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    // An empty DISPLAY is not the same as none, so it is set again only if it had a value.
    if (!display.isEmpty())
        qputenv("DISPLAY", display);
    return error;
}

}  // namespace

// Lets addColumn and QFETCH carry the type in a QVariant. The macro specialises a Qt template and
// so has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Settings)

Q_DECLARE_METATYPE(QList<QStringList>)

class TestSystemProxy : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    test::DconfSession m_dconf;
    // A failed start is only noted here. Failing in initTestCase would skip the whole class, while
    // this way the cases on FakeCommands still run and the GNOME cases on a real dconf fail on
    // their own check.
    bool m_dconfStarted = false;

    // A snapshot that also holds keys the tests do not expect the program to write, such as the
    // socks ones, so a stray write shows up when two snapshots are compared.
    Settings gnomeSettings() const
    {
        Settings settings;
        for (const QString& key : kGnomeKeys) settings.insert(key, m_dconf.get(key));
        return settings;
    }
    // A key that is not there gets an entry with an empty value, so two snapshots hold the same
    // keys and differ only in values.
    Settings kdeSettings() const
    {
        Settings settings;
        for (const QString& key : kKdeKeys) settings.insert(key, kdeValue(key));
        return settings;
    }
    // The file stands for a proxy still to be undone. The tests expect it after a successful set()
    // and after a clear() that failed, and expect it gone after a complete clear() or a set() that
    // was rolled back.
    bool keptFileExists() const { return QFile::exists(keptSystemProxyPath()); }

private slots:
    void initTestCase()
    {
        // The kept values and kioslaverc go to folders of the test's own.
        qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toUtf8());
        // Keeps a developer's own Plasma session from choosing KDE's proxy in the cases that go
        // through the platform's default one.
        qunsetenv("XDG_CURRENT_DESKTOP");
        m_dconfStarted = m_dconf.start();
        m_dconf.enter();  // kioslaverc goes to the session's config folder too
    }
    // Runs before every case and every data row. Some cases end with the file in place, and
    // without this the next set() or clear() would meet values kept by another case.
    void init() { QFile::remove(keptSystemProxyPath()); }

    void windowsSetWritesThreeValuesThenRefreshes()
    {
        FakeCommands commands;
        WindowsSystemProxy proxy;
        // An ErrorText without a value means success; otherwise it holds the message of the
        // command that failed.
        QCOMPARE(await(proxy.set()), std::nullopt);
        const QList<QStringList> expected{
            regAdd(QStringLiteral("ProxyEnable"), QStringLiteral("REG_DWORD"), QStringLiteral("1")),
            regAdd(QStringLiteral("ProxyServer"), QStringLiteral("REG_SZ"),
                   QStringLiteral("127.0.0.1:17891")),
            regAdd(QStringLiteral("ProxyOverride"), QStringLiteral("REG_SZ"), kOverride),
            powershellRefresh()};
        // writesOf drops the queries, so this pins the text and order of the writes but leaves the
        // program free in how it reads the old values.
        QCOMPARE(writesOf(commands.takeCalls()), expected);
        QVERIFY(await(proxy.isOwn()));
        QVERIFY(keptFileExists());
    }

    void windowsSetStopsAtTheFirstFailure_data()
    {
        // callsMade is the place of the failing value in the write order, counting the failing
        // write itself: for ProxyServer, ProxyEnable succeeds and ProxyServer fails, which makes
        // 2.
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
        // The pattern is matched against the arguments joined by spaces, so it hits only the "add"
        // for this one value.
        commands.failOn(QStringLiteral("add ") + kKey + QStringLiteral(" /v ") + failing);
        QCOMPARE(await(WindowsSystemProxy().set()), QStringLiteral("ERROR: Access is denied."));
        // Only "add" calls are counted. The registry starts empty, so taking back means removing
        // values, and those calls must not change the count.
        QList<QStringList> adds;
        for (const QStringList& call : commands.takeCalls())
            if (call.value(1) == QLatin1String("add"))
                adds.append(call);
        QCOMPARE(adds.size(), callsMade);
        QVERIFY(adds.last().contains(failing));
        // What was written before the failure is taken back.
        QCOMPARE(commands.state(), QJsonObject());
        QVERIFY(!keptFileExists());
    }

    // The three values are already in the registry when the refresh runs, so its failure neither
    // turns into an error nor undoes them.
    void windowsRefreshFailureIsIgnored()
    {
        FakeCommands commands;
        commands.failOn(QStringLiteral("powershell"));
        QCOMPARE(await(WindowsSystemProxy().set()), std::nullopt);
    }

    // Connecting and disconnecting leave the registry exactly as it was, values
    // that were not there included; a proxy that is no longer ours when the
    // connection ends, and one the program never set, are never written.
    void windowsPutsBackExactlyWhatWasThere_data()
    {
        // `before` is the registry ahead of connecting. A `changedMeanwhile` that is not empty
        // replaces the whole registry while connected; an empty one means nobody touched it.
        QTest::addColumn<QJsonObject>("before");
        QTest::addColumn<QJsonObject>("changedMeanwhile");
        const QJsonObject other{
            {"ProxyEnable", regValue("REG_DWORD", QStringLiteral("1"))},
            {"ProxyServer", regValue("REG_SZ", QStringLiteral("10.0.0.8:3128"))},
            {"ProxyOverride", regValue("REG_SZ", QStringLiteral("<local>"))}};
        QJsonObject otherOff = other;
        otherOff["ProxyEnable"] = regValue("REG_DWORD", QStringLiteral("0"));
        QTest::newRow("no values") << QJsonObject{} << QJsonObject{};
        QTest::newRow("another program's proxy, on") << other << QJsonObject{};
        QTest::newRow("another program's proxy, off") << otherOff << QJsonObject{};
        QTest::newRow("the user's proxy set while connected") << otherOff << other;
    }
    void windowsPutsBackExactlyWhatWasThere()
    {
        QFETCH(QJsonObject, before);
        QFETCH(QJsonObject, changedMeanwhile);
        FakeCommands commands;
        commands.setState(before);
        WindowsSystemProxy proxy;
        QCOMPARE(await(proxy.clear()), std::nullopt);  // never set: nothing written
        QCOMPARE(writesOf(commands.takeCalls()), QList<QStringList>());
        QCOMPARE(await(proxy.set()), std::nullopt);
        QVERIFY(await(proxy.isOwn()));
        // If nobody interfered, the old state must return. If the user set a proxy of their own,
        // that one must stay, even though the kept values say otherwise.
        const QJsonObject after = changedMeanwhile.isEmpty() ? before : changedMeanwhile;
        if (!changedMeanwhile.isEmpty())
            commands.setState(changedMeanwhile);
        // Drops the calls made by set() and isOwn(), so the last check sees only what clear()
        // does.
        commands.takeCalls();

        QCOMPARE(await(proxy.clear()), std::nullopt);
        QCOMPARE(commands.state(), after);
        QVERIFY(!keptFileExists());
        // Writes are expected exactly when the proxy was still ours. The row without earlier
        // values counts as well, because our three values then have to be removed.
        QCOMPARE(writesOf(commands.takeCalls()).isEmpty(), !changedMeanwhile.isEmpty());
    }

    void windowsClearFailureSkipsTheRefreshAndKeepsWhatWasThere()
    {
        FakeCommands commands;
        // ProxyEnable starts as 0, so putting it back needs the very write that is made to fail
        // below.
        commands.setState({{"ProxyEnable", regValue("REG_DWORD", QStringLiteral("0"))}});
        WindowsSystemProxy proxy;
        QCOMPARE(await(proxy.set()), std::nullopt);
        commands.takeCalls();
        // Ends in "/d 0", so it matches the put-back and not the "/d 1" that set() writes.
        commands.failOn(QStringLiteral("/v ProxyEnable /t REG_DWORD /d 0"));
        QCOMPARE(await(proxy.clear()), QStringLiteral("ERROR: Access is denied."));
        for (const QStringList& call : commands.takeCalls())
            QCOMPARE_NE(call.first(), QStringLiteral("powershell"));
        // Kept for the next start's clean-up.
        QVERIFY(keptFileExists());
    }

    void windowsOwnProxyNeedsOurServerAndEnabled_data()
    {
        QTest::addColumn<QJsonObject>("registry");
        QTest::addColumn<bool>("own");
        const auto ours = regValue("REG_SZ", QStringLiteral("127.0.0.1:17891"));
        const auto on = regValue("REG_DWORD", QStringLiteral("1"));
        const auto off = regValue("REG_DWORD", QStringLiteral("0"));
        // Ownership takes both values: our address with the proxy off is what a disconnect can
        // leave behind, and an enabled proxy with another address belongs to someone else.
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
        // The server is asked for first, then the switch. Both queries are expected in every row,
        // even where the server's answer alone would settle it.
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
        // A query that cannot run reads as "not ours" and not as an error, unlike set() above,
        // which has to report it.
        QVERIFY(!await(WindowsSystemProxy().isOwn()));
    }

    // A system proxy destroyed while its commands run ends its operations,
    // the one running and the one waiting for its turn, without resuming into
    // it and without a write after its end.
    void aProxyDestroyedWhileItsCommandsRunEndsItsOperations()
    {
        FakeCommands commands;
        const QStringList firstWrite =
            regAdd(QStringLiteral("ProxyEnable"), QStringLiteral("REG_DWORD"), QStringLiteral("1"));
        // Holds the first write open, so that the proxy can be destroyed at a known point in the
        // middle of set().
        commands.holdOn(firstWrite.join(QLatin1Char(' ')));
        auto proxy = std::make_unique<WindowsSystemProxy>();
        // Neither operation is awaited yet: the first stops at the held write and the second has
        // to wait for it.
        auto setting = proxy->set();
        auto clearing = proxy->clear();
        // Runs the event loop until the held write has been started; destroying the proxy earlier
        // would test a different moment.
        QTRY_VERIFY(commands.calls().contains(firstWrite));
        proxy.reset();
        // Empties the log before the held command is let go, so a write found at the end can only
        // have come after the proxy's destruction.
        commands.takeCalls();
        commands.release();
        // Both must finish with an error. An operation that was simply dropped would leave await()
        // waiting.
        QVERIFY(await(std::move(setting)).has_value());
        QVERIFY(await(std::move(clearing)).has_value());
        QCOMPARE(writesOf(commands.calls()), QList<QStringList>());
    }

    void gnomeSetPointsHttpAndHttpsAtTheLocalInbound()
    {
        FakeCommands commands;
        GnomeSystemProxy proxy;
        QCOMPARE(await(proxy.set()), std::nullopt);
        const QString ignore = QStringLiteral(
            "['localhost', '127.0.0.0/8', '::1', '10.0.0.0/8', '172.16.0.0/12', "
            "'192.168.0.0/16', '*.local']");
        const QString schema = QStringLiteral("org.gnome.system.proxy");
        // The mode comes last, so the desktop switches to the manual proxy only when the addresses
        // and the bypass list are already in place.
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
        QCOMPARE(writesOf(commands.takeCalls()), expected);
        QVERIFY(await(proxy.isOwn()));
    }

    void gnomeOwnProxyNeedsManualModeAndOurAddress_data()
    {
        QTest::addColumn<QJsonObject>("settings");
        QTest::addColumn<bool>("own");
        // There are no https values here and the answer is still "ours": mode, http host and http
        // port are enough to decide.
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
        // The four values written ahead of the failure have old contents here, so rolling back
        // takes four "set" calls that can be counted.
        const QJsonObject before{{"org.gnome.system.proxy mode", "'none'"},
                                 {"org.gnome.system.proxy.http host", "''"},
                                 {"org.gnome.system.proxy.http port", "0"},
                                 {"org.gnome.system.proxy.https host", "''"},
                                 {"org.gnome.system.proxy.https port", "0"}};
        commands.setState(before);
        commands.failOn(QStringLiteral("set org.gnome.system.proxy ignore-hosts"));
        QCOMPARE(await(GnomeSystemProxy().set()), QStringLiteral("ERROR: Access is denied."));
        const QList<QStringList> writes = writesOf(commands.takeCalls());
        QCOMPARE(writes.size(), 5 + 4);  // four values, the failing one, four taken back
        // Index 4 is the fifth write, after host and port for http and https. The mode would have
        // been the sixth and is not reached.
        QVERIFY(writes[4].contains(QStringLiteral("ignore-hosts")));
        QCOMPARE(commands.state(), before);
    }

    // Without "gsettings" nothing points the desktop at the tunnel: that is a
    // failure, never a quiet success.
    void desktopWithoutGsettingsFailsToSet()
    {
        FakeCommands commands;
        ProcessRunner::setSearchPath({QDir::tempPath() + QStringLiteral("/no-such-folder")});
        GnomeSystemProxy proxy;
        QCOMPARE(await(proxy.set()), QStringLiteral("gsettings: command not found"));
        QCOMPARE(await(proxy.clear()), std::nullopt);  // nothing there is ours
        QVERIFY(!await(proxy.isOwn()));
    }

    void clearProxyAndExitEndsTheEventLoopAfterClearing()
    {
        FakeCommands commands;
        QCOMPARE(await(setSystemProxy()), std::nullopt);
        // Queued so that it runs inside exec(). Asking the application to quit before its loop has
        // started would have no effect, and exec() would then not return.
        QTimer::singleShot(0, [] { clearProxyAndExit(); });
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(!await(isOwnSystemProxy()));
    }

    // GNOME on a real dconf: connecting and disconnecting put back every value
    // as it was (a PAC set-up stays a PAC set-up); a setting changed while
    // connected, and one the program never set, are left alone.
    void gnomePutsBackExactlyWhatWasThere_data()
    {
        QTest::addColumn<Settings>("before");
        QTest::addColumn<Settings>("changedMeanwhile");
        // Says whether the proxy still counts as ours after the change. Another bypass list, socks
        // host or https port leaves mode and http address alone, so it does; a switch to PAC
        // changes the mode, so it does not.
        QTest::addColumn<bool>("stillOurs");
        const Settings manual{{"org.gnome.system.proxy mode", "'manual'"},
                              {"org.gnome.system.proxy.http host", "'10.0.0.8'"},
                              {"org.gnome.system.proxy.http port", "3128"},
                              {"org.gnome.system.proxy.https host", "'10.0.0.8'"},
                              {"org.gnome.system.proxy.https port", "3129"},
                              {"org.gnome.system.proxy ignore-hosts", "['corp.example']"}};
        const Settings pac{
            {"org.gnome.system.proxy mode", "'auto'"},
            {"org.gnome.system.proxy autoconfig-url", "'http://127.0.0.1:9/proxy.pac'"}};
        QTest::newRow("defaults") << Settings{} << Settings{} << true;
        QTest::newRow("another program's manual proxy") << manual << Settings{} << true;
        QTest::newRow("a PAC set-up") << pac << Settings{} << true;
        QTest::newRow("the user's PAC set while connected") << manual << pac << false;
        QTest::newRow("bypass list changed while connected")
            << manual << Settings{{"org.gnome.system.proxy ignore-hosts", "['intranet.example']"}}
            << true;
        QTest::newRow("socks host set while connected")
            << Settings{} << Settings{{"org.gnome.system.proxy.socks host", "'10.0.0.9'"}} << true;
        QTest::newRow("https port changed while connected")
            << manual << Settings{{"org.gnome.system.proxy.https port", "8443"}} << true;
    }
    void gnomePutsBackExactlyWhatWasThere()
    {
        QFETCH(Settings, before);
        QFETCH(Settings, changedMeanwhile);
        QFETCH(bool, stillOurs);
        QVERIFY(m_dconfStarted);
        // The dconf database outlives a data row, so each row has to start from the defaults.
        QVERIFY(m_dconf.resetProxySettings());
        for (auto it = before.begin(); it != before.end(); ++it)
            QVERIFY(m_dconf.set(it.key(), it.value()));
        // Read back after the writes and not copied from `before`, so it also holds the defaults
        // of keys the row does not mention.
        const Settings original = gnomeSettings();
        GnomeSystemProxy proxy;
        QCOMPARE(await(proxy.clear()), std::nullopt);  // never set: nothing written
        QCOMPARE(gnomeSettings(), original);

        QCOMPARE(await(proxy.set()), std::nullopt);
        QVERIFY(await(proxy.isOwn()));
        QCOMPARE(m_dconf.get("org.gnome.system.proxy.https port"), QStringLiteral("17891"));
        for (auto it = changedMeanwhile.begin(); it != changedMeanwhile.end(); ++it)
            QVERIFY(m_dconf.set(it.key(), it.value()));
        const Settings meanwhile = gnomeSettings();

        QCOMPARE(await(proxy.clear()), std::nullopt);
        // While the proxy is ours, the old values return except for the keys the user changed.
        // Otherwise nothing may move, so even our http host stays beside the user's PAC mode.
        QCOMPARE(gnomeSettings(), stillOurs ? withChanges(original, changedMeanwhile) : meanwhile);
        QVERIFY(!keptFileExists());
    }

    // The bypass list as GLib itself reads it: private ranges and local names
    // go direct, everything else to the tunnel.
    void gnomeBypassListMeansWhatTheWindowsOneMeans_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("direct");
        QTest::newRow("localhost") << "http://localhost/" << true;
        QTest::newRow("loopback") << "http://127.0.0.5:8080/" << true;
        QTest::newRow("loopback v6") << "http://[::1]/" << true;
        QTest::newRow("10/8") << "http://10.20.30.40/" << true;
        QTest::newRow("172.16/12") << "http://172.20.1.1/" << true;
        QTest::newRow("172.32 is not private") << "http://172.32.1.1/" << false;
        QTest::newRow("192.168/16") << "http://192.168.1.10/" << true;
        QTest::newRow("local name") << "http://printer.local/" << true;
        QTest::newRow("the web") << "https://example.com/" << false;
        QTest::newRow("a public address") << "http://8.8.4.4/" << false;
    }
    void gnomeBypassListMeansWhatTheWindowsOneMeans()
    {
        QFETCH(QString, url);
        QFETCH(bool, direct);
        QVERIFY(m_dconfStarted);
        QVERIFY(m_dconf.resetProxySettings());
        QCOMPARE(await(GnomeSystemProxy().set()), std::nullopt);
        // Read back from dconf, so GLib gets the list as it was stored and not as the program
        // passed it on.
        const QString stored = m_dconf.get("org.gnome.system.proxy ignore-hosts");
        QCOMPARE(resolvedProxy(stored, url),
                 direct ? QStringLiteral("direct://") : QStringLiteral("http://127.0.0.1:17891"));
        QCOMPARE(await(GnomeSystemProxy().clear()), std::nullopt);
    }

    // Without a session bus "gsettings set" only warns and ends with 0: the
    // write did not happen, and setting fails.
    void gnomeWriteThatDidNotHappenFails()
    {
        QVERIFY(m_dconfStarted);
        QVERIFY(m_dconf.resetProxySettings());
        GnomeSystemProxy proxy;
        // The proxy lives outside the lambda because the operation returned by set() is still
        // running when the lambda has returned.
        const ErrorText error = withoutSessionBus([&proxy] { return proxy.set(); });
        QVERIFY(error);
        QVERIFY2(error->contains(QLatin1String("dconf")), qPrintable(*error));
        // Read with the real bus address in place again, so this is the true setting and not
        // another failed read.
        QCOMPARE(m_dconf.get("org.gnome.system.proxy mode"), QStringLiteral("'none'"));
    }

    // The session bus goes away while connected: the stop cannot put the
    // setting back and says so; the next clean-up (the next start) can.
    void aStopThatCannotPutTheProxyBackIsOwedUntilItCan()
    {
        QVERIFY(m_dconfStarted);
        QVERIFY(m_dconf.resetProxySettings());
        const QString mode = QStringLiteral("org.gnome.system.proxy mode");
        GnomeSystemProxy proxy;
        QCOMPARE(await(proxy.set()), std::nullopt);
        QVERIFY(!systemProxyRestoreOwed());
        // Created after set(), so it counts only what follows: one signal when the restore becomes
        // owed, and a second when it is settled.
        QSignalSpy owed(&systemProxyRestoreNotifier(), &SystemProxyRestoreNotifier::changed);
        const ErrorText error = withoutSessionBus([&proxy] { return proxy.clear(); });
        QVERIFY(error);
        QVERIFY(systemProxyRestoreOwed());
        QCOMPARE(owed.size(), 1);
        QVERIFY(keptFileExists());
        QCOMPARE(m_dconf.get(mode), QStringLiteral("'manual'"));

        // The settings were not touched by the failed stop, so the proxy is still recognised as
        // ours and the second clear() has something to undo.
        QVERIFY(await(proxy.isOwn()));
        QCOMPARE(await(proxy.clear()), std::nullopt);
        QVERIFY(!systemProxyRestoreOwed());
        QCOMPARE(owed.size(), 2);
        QCOMPARE(m_dconf.get(mode), QStringLiteral("'none'"));
        QVERIFY(!keptFileExists());
    }

    // Plasma with KDE's own kwriteconfig and kreadconfig: the same keep and
    // put-back.
    void kdePutsBackExactlyWhatWasThere_data()
    {
        QTest::addColumn<Settings>("before");
        QTest::addColumn<Settings>("changedMeanwhile");
        QTest::addColumn<bool>("stillOurs");
        // KDE keeps address and port in one value, parted by a space. A user's change to the https
        // proxy is therefore one entry here, where GNOME has a host and a port that can change
        // separately.
        const Settings manual{{"ProxyType", "1"},
                              {"httpProxy", "http://10.0.0.8 3128"},
                              {"httpsProxy", "http://10.0.0.8 3129"},
                              {"NoProxyFor", "corp.example"}};
        const Settings pac{{"ProxyType", "2"},
                           {"Proxy Config Script", "http://127.0.0.1:9/proxy.pac"}};
        QTest::newRow("nothing set") << Settings{} << Settings{} << true;
        QTest::newRow("another program's manual proxy") << manual << Settings{} << true;
        QTest::newRow("a PAC set-up") << pac << Settings{} << true;
        QTest::newRow("the user's PAC set while connected") << manual << pac << false;
        QTest::newRow("bypass list changed while connected")
            << manual << Settings{{"NoProxyFor", "intranet.example"}} << true;
        QTest::newRow("https proxy set while connected")
            << Settings{} << Settings{{"httpsProxy", "http://10.0.0.9 8080"}} << true;
    }
    void kdePutsBackExactlyWhatWasThere()
    {
        QFETCH(Settings, before);
        QFETCH(Settings, changedMeanwhile);
        QFETCH(bool, stillOurs);
        if (ProcessRunner::resolve(QStringLiteral("kwriteconfig5")).isEmpty())
            QSKIP("KDE's kwriteconfig5 is not installed (libkf5config-bin)");
        // Removes what the previous row left, so that a value missing from `before` is truly not
        // there. The path comes from the session's environment, where the KDE tools write as well.
        QFile::remove(m_dconf.environment().value("XDG_CONFIG_HOME") + "/kioslaverc");
        for (auto it = before.begin(); it != before.end(); ++it)
            QVERIFY(setKdeValue(it.key(), it.value()));
        const Settings original = kdeSettings();
        KdeSystemProxy proxy;
        QCOMPARE(await(proxy.clear()), std::nullopt);  // never set: nothing written
        QCOMPARE(kdeSettings(), original);

        QCOMPARE(await(proxy.set()), std::nullopt);
        QVERIFY(await(proxy.isOwn()));
        QCOMPARE(kdeValue("ProxyType"), QStringLiteral("1"));
        QCOMPARE(kdeValue("httpsProxy"), QStringLiteral("http://127.0.0.1 17891"));
        // The same ranges and names as GNOME's list, but as plain text parted by commas, without
        // quotes or brackets.
        QCOMPARE(kdeValue("NoProxyFor"),
                 QStringLiteral(
                     "localhost,127.0.0.0/8,::1,10.0.0.0/8,172.16.0.0/12,192.168.0.0/16,*.local"));
        for (auto it = changedMeanwhile.begin(); it != changedMeanwhile.end(); ++it)
            QVERIFY(setKdeValue(it.key(), it.value()));
        const Settings meanwhile = kdeSettings();

        QCOMPARE(await(proxy.clear()), std::nullopt);
        QCOMPARE(kdeSettings(), stillOurs ? withChanges(original, changedMeanwhile) : meanwhile);
        // Holds for every row: either the old values are back or the user's own PAC set-up is in
        // force.
        QVERIFY(!await(proxy.isOwn()));
        QVERIFY(!keptFileExists());
    }

    void thePlasmaSessionHasKdesProxy_data()
    {
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<bool>("kde");
        QTest::newRow("Plasma") << "KDE" << true;
        // The variable is a list parted by colons, so KDE has to be found in any place and not
        // only as the whole value.
        QTest::newRow("Plasma, listed second") << "openSUSE:KDE" << true;
        QTest::newRow("GNOME") << "ubuntu:GNOME" << false;
        QTest::newRow("none") << "" << false;
    }
    void thePlasmaSessionHasKdesProxy()
    {
        QFETCH(QString, desktop);
        QFETCH(bool, kde);
        qputenv("XDG_CURRENT_DESKTOP", desktop.toUtf8());
        // A cast of a pointer gives null for another type, where a cast of the reference would
        // throw. The rows expect different answers within one process, so the choice has to follow
        // the variable on each call.
        const bool isKde = dynamic_cast<KdeSystemProxy*>(&platformSystemProxy()) != nullptr;
        // Unset ahead of the comparison, because a failing QCOMPARE returns at once and would
        // leave the desktop name to later cases.
        qunsetenv("XDG_CURRENT_DESKTOP");
        QCOMPARE(isKde, kde);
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
        // Loopback addresses are not exempt for the program's own URL requests: with the flag on
        // they go to the proxy like any other.
        QTest::newRow("connected, loopback")
            << true << Q::UrlRequest << "http://127.0.0.1:17893/debug/vars"
            << QNetworkProxy::HttpProxy;
        // A raw socket connects directly even with the flag on; only URL requests are sent through
        // the proxy.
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
        // The rule depends on the flag alone. The raw socket row passes an empty address and still
        // expects the proxy rule.
        QCOMPARE(appProxyRule(QUrl(url)), active ? QStringLiteral("PROXY 127.0.0.1:17891; DIRECT")
                                                 : QStringLiteral("DIRECT"));
        QNetworkProxyQuery query(QUrl(url), type);
        // A socket asks by host and port and has no URL, so the query is built again in that form.
        if (type == QNetworkProxyQuery::TcpSocket)
            query = QNetworkProxyQuery(QStringLiteral("127.0.0.1"), 80);
        const QList<QNetworkProxy> proxies = ProxyHttpOverrides().queryProxy(query);
        // The flag is global. It is switched off as soon as the answer is in hand, so a failing
        // comparison below does not leave it on.
        setSystemProxyActive(false);
        QCOMPARE(proxies.first().type(), proxy);
        if (proxy == QNetworkProxy::HttpProxy) {
            QCOMPARE(proxies.first().hostName(), QStringLiteral("127.0.0.1"));
            QCOMPARE(proxies.first().port(), 17891);
            // The list ends with a direct connection to fall back on, matching the "; DIRECT" at
            // the end of the rule above.
            QCOMPARE(proxies.last().type(), QNetworkProxy::NoProxy);
        }
    }
};

// Starts a QCoreApplication without a GUI: no display is needed, and the case that runs exec()
// still has an event loop.
QTEST_GUILESS_MAIN(TestSystemProxy)
#include "tst_systemproxy.moc"
