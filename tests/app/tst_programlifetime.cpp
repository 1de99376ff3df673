// The real program (its test build) against the fake panel, the stand-in core
// and the stand-in system-proxy commands: what it leaves behind at its start
// and at its end. At the start a system proxy of ours that a crash left on and
// that crash's core go, signed in or not; at the end, however it came (a
// signal as a session's logout sends, Ctrl+C, a stop that overran the exit's
// limit), the system proxy is off, no core runs and the process-id file names
// no live core. A second launch only brings the first copy's window to the
// front.
#include "FakePanel.h"
#include "engine/FakeCommands.h"
#include "engine/LocalHttpServer.h"
#include "engine/ProcessIds.h"
#include "support/DconfSession.h"
#include "support/Waits.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QRasterWindow>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QtTest>

#include <sys/resource.h>

#include <csignal>
#include <cstring>

using tovira::test::FakeAnswer;
using tovira::test::FakePanel;

namespace {

const QString kMode = QStringLiteral("org.gnome.system.proxy mode");

// Every value of GNOME's proxy setting that the program may touch, as another
// program left them.
QJsonObject proxySetting(const QJsonObject& changes)
{
    QJsonObject setting{{"org.gnome.system.proxy mode", "'none'"},
                        {"org.gnome.system.proxy ignore-hosts", "['localhost', '127.0.0.0/8']"},
                        {"org.gnome.system.proxy autoconfig-url", "''"},
                        {"org.gnome.system.proxy.http host", "''"},
                        {"org.gnome.system.proxy.http port", "8080"},
                        {"org.gnome.system.proxy.https host", "''"},
                        {"org.gnome.system.proxy.https port", "0"},
                        {"org.gnome.system.proxy.socks host", "''"},
                        {"org.gnome.system.proxy.socks port", "0"}};
    for (auto it = changes.begin(); it != changes.end(); ++it) setting[it.key()] = it.value();
    return setting;
}
const QJsonObject kOtherManualProxy =
    proxySetting({{"org.gnome.system.proxy mode", "'manual'"},
                  {"org.gnome.system.proxy.http host", "'10.0.0.8'"},
                  {"org.gnome.system.proxy.http port", "3128"},
                  {"org.gnome.system.proxy.https host", "'10.0.0.8'"},
                  {"org.gnome.system.proxy.https port", "3128"}});
const QJsonObject kPacSetUp =
    proxySetting({{"org.gnome.system.proxy mode", "'auto'"},
                  {"org.gnome.system.proxy autoconfig-url", "'http://127.0.0.1:9/proxy.pac'"}});

// Plasma's proxy setting in kioslaverc, the same two set-ups.
const QJsonObject kKdeManualProxy{{"ProxyType", "1"},
                                  {"httpProxy", "http://10.0.0.8 3128"},
                                  {"httpsProxy", "http://10.0.0.8 3128"},
                                  {"NoProxyFor", "corp.example"}};
const QJsonObject kKdePacSetUp{{"ProxyType", "2"}, {"Proxy Config Script", "http://127.0.0.1:9/p"}};

QString readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString standInCoreDir()
{
    return qEnvironmentVariable("TOVIRA_FAKES_DIR") + QStringLiteral("/xray-core");
}
QString standInCore()
{
    return standInCoreDir() + QStringLiteral("/xray");
}

// The titles of the display's top-level windows, the top one first.
QStringList windowsTopFirst()
{
    QProcess xwininfo;
    xwininfo.start(QStringLiteral("xwininfo"),
                   {QStringLiteral("-root"), QStringLiteral("-children")});
    if (!xwininfo.waitForFinished(10000))
        return {};
    static const QRegularExpression window(QStringLiteral("^\\s+0x[0-9a-f]+ \"([^\"]*)\":"));
    QStringList titles;
    for (const QString& line : QString::fromUtf8(xwininfo.readAllStandardOutput()).split('\n')) {
        if (const auto match = window.match(line); match.hasMatch())
            titles.append(match.captured(1));
    }
    return titles;
}

// Under the sanitizer, the launched program's options: the inherited ones
// and `more`.
void addSanitizerOptions(QMap<QString, QString>& environment, const QString& more)
{
    if (qEnvironmentVariableIsSet("ASAN_OPTIONS"))
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           qEnvironmentVariable("ASAN_OPTIONS") + more);
}

bool isAbove(const QString& upper, const QString& lower)
{
    const QStringList stack = windowsTopFirst();
    const qsizetype top = stack.indexOf(upper);
    return top >= 0 && top < stack.indexOf(lower);
}

// A page fetched through the core's HTTP inbound; empty on failure.
QByteArray fetchThroughCore(const QString& address)
{
    QNetworkAccessManager client;
    client.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 17891));
    std::unique_ptr<QNetworkReply> reply(client.get(QNetworkRequest(QUrl(address))));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    if (!reply->isFinished() && !finished.wait(10000))
        return {};
    return reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
}

}  // namespace

class TestProgramLifetime : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<FakeCommands> m_commands;
    FakePanel m_panel;
    std::unique_ptr<QProcess> m_program;
    std::unique_ptr<QProcess> m_staleCore;
    // The executable of the core the program runs: the stand-in, or v2ray.
    QString m_coreExe = standInCore();
    // A session bus with dconf behind it, for a program that runs the
    // desktop's real commands.
    std::unique_ptr<tovira::test::DconfSession> m_session;

    QString dataHome() const { return m_home->filePath(QStringLiteral("data")); }
    // The engine's folder and the settings' folder under the per-user data folder.
    QString pidFile() const { return dataHome() + QStringLiteral("/Tovira/xray.pid"); }
    QString settingsFolder() const { return dataHome() + QStringLiteral("/Tovira/Tovira"); }
    QString coreLog() const { return m_home->filePath(QStringLiteral("core.log")); }

    QList<qint64> startedCores() const
    {
        QList<qint64> pids;
        static const QRegularExpression start(QStringLiteral("^start pid=(\\d+)"));
        for (const QString& line : readFile(coreLog()).split(QLatin1Char('\n'))) {
            if (const auto match = start.match(line); match.hasMatch())
                pids.append(match.captured(1).toLongLong());
        }
        return pids;
    }
    bool anyCoreRuns() const
    {
        for (const qint64 pid : startedCores())
            if (tovira::processRunsExecutable(pid, standInCore()))
                return true;
        return false;
    }
    bool pidFileNamesALiveCore() const
    {
        bool isNumber = false;
        const qint64 pid = readFile(pidFile()).trimmed().toLongLong(&isNumber);
        return isNumber && tovira::processRunsExecutable(pid, m_coreExe);
    }
    QString proxyMode() const { return m_commands->gsettings(kMode); }

    // Stored settings and the stored token, as an earlier run left them.
    void storeUser(bool signedIn, bool autoConnect)
    {
        QVERIFY(writeFile(settingsFolder() + QStringLiteral("/settings.json"),
                          QJsonDocument(QJsonObject{{"auto_connect", autoConnect}}).toJson()));
        // The file outranks the keychain; an empty token is no token.
        QVERIFY(writeFile(
            settingsFolder() + QStringLiteral("/credentials.json"),
            QJsonDocument(QJsonObject{{"auth_data", signedIn ? "token-1" : ""}}).toJson()));
    }

    void startProgram(const QMap<QString, QString>& extra = {})
    {
        m_program = launch(extra);
        QVERIFY(m_program->waitForStarted());
    }

    std::unique_ptr<QProcess> launch(const QMap<QString, QString>& extra = {}) const
    {
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_home->path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home->filePath("config"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home->path());
        environment.insert(QStringLiteral("PATH"),
                           FakeCommands::folder() + QLatin1Char(':') + environment.value("PATH"));
        environment.insert(QStringLiteral("TOVIRA_TEST_PANEL_ADDRESS"), m_panel.baseAddress());
        environment.insert(QStringLiteral("TOVIRA_XRAY_DIR"), standInCoreDir());
        environment.insert(QStringLiteral("TOVIRA_FAKE_CORE_LOG"), coreLog());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));  // GNOME's stand-in
        for (auto it = extra.begin(); it != extra.end(); ++it)
            environment.insert(it.key(), it.value());
        // Under the sanitizer a program without a display keeps whole stacks
        // for its allocations: Qt's libraries have no frame pointers, and the
        // suppression that names the software scene graph's function only
        // matches a stack that reaches it. On a display the GL driver draws
        // instead, and its shader compiler registers the unwind tables of the
        // code it makes; from then on libgcc's unwinder allocates while it
        // holds its own lock, and a whole-stack unwind of that allocation
        // waits for that lock for ever: the program hangs at its first frame.
        if (environment.contains(QStringLiteral("ASAN_OPTIONS")) &&
            environment.value(QStringLiteral("QT_QPA_PLATFORM")) == QLatin1String("offscreen"))
            environment.insert(QStringLiteral("ASAN_OPTIONS"),
                               environment.value(QStringLiteral("ASAN_OPTIONS")) +
                                   QStringLiteral(":fast_unwind_on_malloc=0"));
        auto program = std::make_unique<QProcess>();
        program->setProcessEnvironment(environment);
        program->setProcessChannelMode(QProcess::ForwardedChannels);
        program->start(QStringLiteral(TOVIRA_TESTBUILD), {});
        return program;
    }

    // A later launch, which must end at once by itself without running a
    // command. The first copy may still be at its own (a connect's read-back,
    // a clean-up's last values): the record tells the two apart by caller.
    void launchAgainAndWaitForItsEnd(const QMap<QString, QString>& extra = {})
    {
        const auto again = launch(extra);
        QVERIFY(again->waitForStarted());
        const qint64 pid = again->processId();
        QVERIFY2(again->waitForFinished(30000), "the second launch did not end");
        QCOMPARE(again->exitStatus(), QProcess::NormalExit);
        QCOMPARE(again->exitCode(), 0);
        QCOMPARE(m_commands->callsBy(pid), QList<QStringList>());
    }

    void signalProgramAndWaitForItsEnd(int number)
    {
        ::kill(pid_t(m_program->processId()), number);
        QVERIFY2(m_program->waitForFinished(30000), "the program did not end");
        QCOMPARE(m_program->exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_program->exitCode(), 0);
    }

    bool proxyIsOurs() const
    {
        return proxyMode() == QLatin1String("'manual'") &&
               m_commands->gsettings("org.gnome.system.proxy.http port") == QLatin1String("17891");
    }
    void waitUntilConnected()
    {
        QTRY_VERIFY_WITH_TIMEOUT(proxyIsOurs(), 60000);
        QTRY_VERIFY(pidFileNamesALiveCore());
    }

    void verifyNothingLeft()
    {
        QCOMPARE(proxyMode(), QStringLiteral("'none'"));
        QVERIFY2(!anyCoreRuns(), "a core outlived the program");
        QVERIFY2(!pidFileNamesALiveCore(), "the process-id file names a live core");
    }

    // A v2ray node server on a free local port; its vmess link, empty when it
    // did not start.
    QString startV2rayNode(QProcess& node) const
    {
        const QString id = QStringLiteral("b831381d-6324-4d53-ad4f-8cda48b30811");
        quint16 port = 0;
        {
            QTcpServer probe;
            if (!probe.listen(QHostAddress::LocalHost))
                return {};
            port = probe.serverPort();
        }
        const QString config = m_home->filePath(QStringLiteral("node.json"));
        if (!writeFile(config, QStringLiteral(
                                   R"({"inbounds":[{"listen":"127.0.0.1","port":%1,)"
                                   R"("protocol":"vmess","settings":{"clients":[{"id":"%2"}]}}],)"
                                   R"("outbounds":[{"protocol":"freedom"}]})")
                                   .arg(port)
                                   .arg(id)
                                   .toUtf8()))
            return {};
        node.start(m_coreExe, {QStringLiteral("-config"), config});
        if (!node.waitForStarted())
            return {};
        const QJsonObject vmess{
            {"v", "2"}, {"ps", "日本 东京 01"}, {"add", "127.0.0.1"}, {"port", port}, {"id", id},
            {"aid", 0}, {"net", "tcp"}};
        return QStringLiteral("vmess://") +
               QString::fromLatin1(QJsonDocument(vmess).toJson(QJsonDocument::Compact).toBase64());
    }

    // Plasma's value, read with KDE's own tool on the test's session; empty
    // is not there.
    QString kdeValue(const QString& key) const
    {
        QProcess read;
        read.setProcessEnvironment(m_session->environment());
        read.start(QStringLiteral("kreadconfig5"),
                   {"--file", "kioslaverc", "--group", "Proxy Settings", "--key", key});
        read.waitForFinished();
        return QString::fromUtf8(read.readAllStandardOutput()).trimmed();
    }
    bool setKdeValue(const QString& key, const QString& value) const
    {
        QProcess write;
        write.setProcessEnvironment(m_session->environment());
        write.start(QStringLiteral("kwriteconfig5"),
                    {"--file", "kioslaverc", "--group", "Proxy Settings", "--key", key, value});
        return write.waitForFinished() && write.exitStatus() == QProcess::NormalExit &&
               write.exitCode() == 0;
    }
    // Every value of the real setting that the program may touch: GNOME's on
    // dconf, or Plasma's.
    QJsonObject realSetting(bool plasma) const
    {
        QJsonObject setting;
        const QStringList keys = plasma ? QStringList{"ProxyType", "httpProxy", "httpsProxy",
                                                      "NoProxyFor", "Proxy Config Script"}
                                        : proxySetting({}).keys();
        for (const QString& key : keys)
            setting.insert(key, plasma ? kdeValue(key) : m_session->get(key));
        return setting;
    }
    bool setRealSetting(bool plasma, const QJsonObject& values) const
    {
        for (auto it = values.begin(); it != values.end(); ++it)
            if (!(plasma ? setKdeValue(it.key(), it.value().toString())
                         : m_session->set(it.key(), it.value().toString())))
                return false;
        return true;
    }
    bool realProxyIsOurs(bool plasma) const
    {
        if (plasma)
            return kdeValue("ProxyType") == QLatin1String("1") &&
                   kdeValue("httpProxy") == QLatin1String("http://127.0.0.1 17891");
        return m_session->get(kMode) == QLatin1String("'manual'") &&
               m_session->get("org.gnome.system.proxy.http port") == QLatin1String("17891");
    }
    // What the program needs to run the desktop's own commands on the
    // test's session instead of the stand-ins.
    QMap<QString, QString> onTheRealDesktop(bool plasma) const
    {
        const QProcessEnvironment session = m_session->environment();
        QMap<QString, QString> environment{{"PATH", qEnvironmentVariable("PATH")}};
        for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR",
                                 "GSETTINGS_BACKEND"})
            environment.insert(QLatin1String(name), session.value(QLatin1String(name)));
        if (plasma)
            environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE"));
        return environment;
    }

private slots:
    void initTestCase()
    {
        // The program is killed by fatal signals on purpose: no core files.
        const rlimit noCore{0, 0};
        QCOMPARE(::setrlimit(RLIMIT_CORE, &noCore), 0);
        QVERIFY(m_panel.listen());
        QVERIFY(QFileInfo::exists(QStringLiteral(TOVIRA_TESTBUILD)));
    }

    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        m_commands = std::make_unique<FakeCommands>();
        m_commands->setState({{kMode, "'none'"}});
    }

    void cleanup()
    {
        if (m_program && m_program->state() != QProcess::NotRunning) {
            m_program->kill();
            m_program->waitForFinished();
        }
        m_program.reset();
        if (pidFileNamesALiveCore())
            tovira::killProcess(readFile(pidFile()).trimmed().toLongLong());
        m_coreExe = standInCore();
        if (m_staleCore) {
            m_staleCore->kill();
            m_staleCore->waitForFinished();
            m_staleCore.reset();
        }
        for (const qint64 pid : startedCores())
            if (tovira::processRunsExecutable(pid, standInCore()))
                tovira::killProcess(pid);
        m_commands.reset();
        m_session.reset();
    }

    void theStartClearsWhatACrashLeft_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("signed out, on the sign-in page") << false;
        QTest::newRow("signed in") << true;
    }
    void theStartClearsWhatACrashLeft()
    {
        QFETCH(bool, signedIn);
        storeUser(signedIn, false);
        m_commands->setState({{kMode, "'manual'"},
                              {"org.gnome.system.proxy.http host", "'127.0.0.1'"},
                              {"org.gnome.system.proxy.http port", "17891"}});
        // The crashed run's core, still serving its ports.
        const QString staleConfig = dataHome() + QStringLiteral("/Tovira/config.json");
        QVERIFY(writeFile(staleConfig,
                          R"({"inbounds":[{"protocol":"http","listen":"127.0.0.1","port":17891}],)"
                          R"("outbounds":[{"tag":"proxy"}]})"));
        m_staleCore = std::make_unique<QProcess>();
        m_staleCore->start(standInCore(),
                           {QStringLiteral("run"), QStringLiteral("-c"), staleConfig});
        QVERIFY(m_staleCore->waitForStarted());
        QVERIFY(writeFile(pidFile(), QByteArray::number(m_staleCore->processId())));

        startProgram();
        QTRY_COMPARE(proxyMode(), QStringLiteral("'none'"));
        QTRY_COMPARE(m_staleCore->state(), QProcess::NotRunning);
        QTRY_VERIFY(!QFile::exists(pidFile()));
        QCOMPARE(m_program->state(), QProcess::Running);
        signalProgramAndWaitForItsEnd(SIGTERM);
        verifyNothingLeft();
    }

    void nothingOutlivesTheProgram_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("clearDelayMs");
        QTest::newRow("SIGTERM") << int(SIGTERM) << 0;
        QTest::newRow("SIGINT") << int(SIGINT) << 0;
        QTest::newRow("SIGHUP") << int(SIGHUP) << 0;
        // Turning the proxy off takes longer than the exit's 4 s limit.
        QTest::newRow("the exit's limit passed") << int(SIGTERM) << 4500;
    }
    void nothingOutlivesTheProgram()
    {
        QFETCH(int, signal);
        QFETCH(int, clearDelayMs);
        storeUser(true, true);  // connects on its own at start
        QMap<QString, QString> extra;
        if (clearDelayMs > 0) {
            extra.insert(QStringLiteral("TOVIRA_FAKE_COMMAND_DELAY_MS"),
                         QString::number(clearDelayMs));
            extra.insert(QStringLiteral("TOVIRA_FAKE_COMMAND_DELAY_ON"), QStringLiteral("'none'"));
        }
        startProgram(extra);
        QTRY_COMPARE_WITH_TIMEOUT(proxyMode(), QStringLiteral("'manual'"), 60000);
        QTRY_VERIFY(pidFileNamesALiveCore());
        QVERIFY(anyCoreRuns());
        signalProgramAndWaitForItsEnd(signal);
        verifyNothingLeft();
    }

    // A double-click on the launcher while the window is open: the running
    // copy's core, proxy and traffic stay as they are; its window comes up.
    void aSecondLaunchOnlyRaisesTheFirstWindow_data()
    {
        QTest::addColumn<bool>("realCore");
        QTest::newRow("the stand-in core") << false;
        // Debian's v2ray behind the core's command line, with a local v2ray
        // node server as the subscription's first node.
        QTest::newRow("a real core") << true;
    }
    void aSecondLaunchOnlyRaisesTheFirstWindow()
    {
        QFETCH(bool, realCore);
        LocalHttpServer page;
        QVERIFY(page.listen());
        page.answer(QHttpServerResponder::StatusCode::Ok, "through the core");
        const QString address = page.address() + QStringLiteral("/page");
        QMap<QString, QString> onDisplay{{"QT_QPA_PLATFORM", "xcb"}};
        QProcess node;
        const auto stopNode = qScopeGuard([&node] {
            node.kill();
            node.waitForFinished();
        });
        const QString subscribe = FakePanel::apiPath(QStringLiteral("/client/subscribe"));
        const auto standing = m_panel.answer(subscribe);
        const auto restoreAnswer = qScopeGuard([&] {
            if (standing)
                m_panel.setAnswer(subscribe, *standing);
        });
        if (realCore) {
            m_coreExe = QStandardPaths::findExecutable(QStringLiteral("v2ray"));
            if (m_coreExe.isEmpty())
                QSKIP("v2ray is not installed (tools/setup-deps.sh test installs it)");
            QVERIFY(standing);
            const QString link = startV2rayNode(node);
            QVERIFY(!link.isEmpty());
            QStringList links = FakePanel::defaultShareLinks();
            links.first() = link;
            m_panel.setAnswer(
                subscribe, FakeAnswer::raw(links.join(QLatin1Char('\n')).toUtf8().toBase64(), 200,
                                           "text/plain; charset=utf-8"));
            onDisplay.insert(
                QStringLiteral("TOVIRA_XRAY_DIR"),
                qEnvironmentVariable("TOVIRA_FAKES_DIR") + QStringLiteral("/v2ray-core"));
        }
        storeUser(true, true);  // connects on its own at start
        startProgram(onDisplay);
        QTRY_COMPARE_WITH_TIMEOUT(proxyMode(), QStringLiteral("'manual'"), 60000);
        QTRY_VERIFY(pidFileNamesALiveCore());
        QTRY_VERIFY_WITH_TIMEOUT(windowsTopFirst().contains(QStringLiteral("Tovira")), 30000);
        QCOMPARE(fetchThroughCore(address), QByteArray("through the core"));

        // Another window over it.
        QRasterWindow cover;
        cover.setTitle(QStringLiteral("cover"));
        cover.resize(400, 300);
        cover.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cover, tovira::test::kHangMs));
        QVERIFY(isAbove(QStringLiteral("cover"), QStringLiteral("Tovira")));
        const QString pid = readFile(pidFile());
        const QList<qint64> cores = startedCores();

        launchAgainAndWaitForItsEnd(onDisplay);
        // Stacked on top. Whether it also takes the focus is the window
        // manager's call; without one the server refuses it the focus, as the
        // first copy's last event is older than the cover's activation.
        QTRY_VERIFY(isAbove(QStringLiteral("Tovira"), QStringLiteral("cover")));
        QCOMPARE(m_program->state(), QProcess::Running);
        QCOMPARE(readFile(pidFile()), pid);
        QCOMPARE(startedCores(), cores);
        QVERIFY(pidFileNamesALiveCore());
        QCOMPARE(proxyMode(), QStringLiteral("'manual'"));
        QCOMPARE(fetchThroughCore(address), QByteArray("through the core"));
        signalProgramAndWaitForItsEnd(SIGTERM);
        verifyNothingLeft();
    }

    // The lock and the socket of a copy that was killed do not keep the next
    // one from running, nor from being the one copy afterwards.
    void aCrashedCopyIsTakenOver()
    {
        storeUser(true, true);
        startProgram();
        QTRY_COMPARE_WITH_TIMEOUT(proxyMode(), QStringLiteral("'manual'"), 60000);
        m_program->kill();
        QVERIFY(m_program->waitForFinished());
        storeUser(true, false);
        startProgram();
        // Its start-up clean-up runs: the crash's proxy and core go.
        QTRY_COMPARE_WITH_TIMEOUT(proxyMode(), QStringLiteral("'none'"), 30000);
        launchAgainAndWaitForItsEnd();
        QCOMPARE(m_program->state(), QProcess::Running);
        signalProgramAndWaitForItsEnd(SIGTERM);
        verifyNothingLeft();
    }

    // Another program's proxy is the user's: starting, signing in, a connect
    // that fails and every way out leave it exactly as it is.
    void anotherProgramsProxyIsNeverTouched_data()
    {
        QTest::addColumn<QJsonObject>("setting");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("failedConnect");
        QTest::addColumn<int>("signal");
        const QList<std::pair<const char*, QJsonObject>> settings{
            {"a manual proxy", kOtherManualProxy}, {"a PAC set-up", kPacSetUp}};
        for (const auto& [name, setting] : settings) {
            QTest::addRow("%s, signed out, SIGTERM", name)
                << setting << false << false << int(SIGTERM);
            QTest::addRow("%s, signed in, SIGINT", name) << setting << true << false << int(SIGINT);
            QTest::addRow("%s, a failed connect, SIGTERM", name)
                << setting << true << true << int(SIGTERM);
        }
    }
    void anotherProgramsProxyIsNeverTouched()
    {
        QFETCH(QJsonObject, setting);
        QFETCH(bool, signedIn);
        QFETCH(bool, failedConnect);
        QFETCH(int, signal);
        m_commands->setState(setting);
        storeUser(signedIn, failedConnect);
        QMap<QString, QString> extra;
        if (failedConnect)
            extra.insert(QStringLiteral("TOVIRA_FAKE_CORE_FAIL_LINES"),
                         QStringLiteral("failed to listen"));
        startProgram(extra);
        if (failedConnect) {
            // The core started, failed and was taken down.
            QTRY_VERIFY_WITH_TIMEOUT(!startedCores().isEmpty(), 60000);
            QTRY_VERIFY(!anyCoreRuns() && !QFile::exists(pidFile()));
        }
        // The start has looked at the system proxy: it is past routing the signals.
        QTRY_VERIFY(!m_commands->calls().isEmpty());
        QCOMPARE(m_program->state(), QProcess::Running);
        signalProgramAndWaitForItsEnd(signal);
        QCOMPARE(m_commands->state(), setting);
        QVERIFY2(!anyCoreRuns(), "a core outlived the program");
    }

    // Connected over another program's proxy, then ended every way: the
    // setting comes back exactly as it was; after a kill -9 no core is left
    // and the next start puts it back.
    void theProxyComesBackAsItWas_data()
    {
        QTest::addColumn<QJsonObject>("setting");
        QTest::addColumn<int>("signal");
        const QList<std::pair<const char*, QJsonObject>> settings{
            {"a manual proxy", kOtherManualProxy}, {"a PAC set-up", kPacSetUp}};
        for (const auto& [name, setting] : settings) {
            QTest::addRow("%s, SIGTERM", name) << setting << int(SIGTERM);
            QTest::addRow("%s, SIGHUP", name) << setting << int(SIGHUP);
            QTest::addRow("%s, kill -9 and a start", name) << setting << int(SIGKILL);
        }
    }
    void theProxyComesBackAsItWas()
    {
        QFETCH(QJsonObject, setting);
        QFETCH(int, signal);
        m_commands->setState(setting);
        storeUser(true, true);
        startProgram();
        waitUntilConnected();
        if (signal == SIGKILL) {
            ::kill(pid_t(m_program->processId()), SIGKILL);
            QVERIFY(m_program->waitForFinished(30000));
            QTRY_VERIFY2(!anyCoreRuns(), "the core outlived a killed program");
            QVERIFY(proxyIsOurs());
            storeUser(true, false);
            startProgram();
            QTRY_COMPARE(m_commands->state(), setting);
            signal = SIGTERM;
        }
        signalProgramAndWaitForItsEnd(signal);
        QCOMPARE(m_commands->state(), setting);
        QVERIFY2(!anyCoreRuns(), "a core outlived the program");
    }

    // A death by a fatal signal, as the render thread's when the display goes
    // away: the desktop's real setting still comes back as it was, unless the
    // user changed it meanwhile, and the core ends.
    void aFatalSignalStillPutsTheProxyBack_data()
    {
        QTest::addColumn<bool>("plasma");
        QTest::addColumn<int>("signal");
        QTest::addColumn<QJsonObject>("change");  // made while connected
        QTest::addColumn<bool>("stillOurs");      // after the change
        for (const int signal : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL})
            QTest::addRow("GNOME, SIG%s", ::sigabbrev_np(signal))
                << false << signal << QJsonObject() << true;
        QTest::newRow("Plasma, SIGSEGV") << true << int(SIGSEGV) << QJsonObject() << true;
        QTest::newRow("GNOME, the user's PAC set while connected")
            << false << int(SIGSEGV) << kPacSetUp << false;
        QTest::newRow("Plasma, the user's PAC set while connected")
            << true << int(SIGSEGV) << kKdePacSetUp << false;
        // Another key alone: it stays, the rest comes back.
        QTest::newRow("GNOME, the bypass list changed while connected")
            << false << int(SIGSEGV)
            << QJsonObject{{"org.gnome.system.proxy ignore-hosts", "['intranet.example']"}} << true;
        QTest::newRow("Plasma, the bypass list changed while connected")
            << true << int(SIGSEGV) << QJsonObject{{"NoProxyFor", "intranet.example"}} << true;
    }
    void aFatalSignalStillPutsTheProxyBack()
    {
        QFETCH(bool, plasma);
        QFETCH(int, signal);
        QFETCH(QJsonObject, change);
        QFETCH(bool, stillOurs);
        if (plasma && QStandardPaths::findExecutable(QStringLiteral("kwriteconfig5")).isEmpty())
            QSKIP("KDE's kwriteconfig5 is not installed (libkf5config-bin)");
        m_session = std::make_unique<tovira::test::DconfSession>();
        QVERIFY(m_session->start());
        const QJsonObject other = plasma ? kKdeManualProxy : kOtherManualProxy;
        QVERIFY(setRealSetting(plasma, other));
        const QJsonObject before = realSetting(plasma);
        storeUser(true, true);
        QMap<QString, QString> environment = onTheRealDesktop(plasma);
        // Under the sanitizer the signal goes from the program's own handler
        // to the default action, as in a real build: the sanitizer's handler
        // behind it would report the signal and end the program with an exit
        // code instead.
        addSanitizerOptions(environment, QStringLiteral(":handle_segv=0:handle_sigbus=0:"
                                                        "handle_sigfpe=0:handle_sigill=0"));
        startProgram(environment);
        QTRY_VERIFY_WITH_TIMEOUT(realProxyIsOurs(plasma), 60000);
        QTRY_VERIFY(pidFileNamesALiveCore());
        // Past the read-back of its values: the first statistics request,
        // which goes through the tunnel, is in the core's log.
        QTRY_VERIFY(readFile(coreLog()).contains(QLatin1String("/debug/vars")));
        QVERIFY(setRealSetting(plasma, change));
        QJsonObject expected = stillOurs ? before : realSetting(plasma);
        if (stillOurs)
            for (auto it = change.begin(); it != change.end(); ++it)
                expected[it.key()] = it.value();

        ::kill(pid_t(m_program->processId()), signal);
        QVERIFY2(m_program->waitForFinished(30000), "the program did not end");
        QCOMPARE(m_program->exitStatus(), QProcess::CrashExit);
        QCOMPARE(m_program->exitCode(), signal);  // it still dies of it
        QCOMPARE(realSetting(plasma), expected);
        // Nothing is left for the next start to put back.
        QCOMPARE(QFile::exists(dataHome() + QStringLiteral("/Tovira/system-proxy.json")),
                 !stillOurs);
        QTRY_VERIFY2(!anyCoreRuns(), "a core outlived the program");
    }

    // The display going away ends the program from inside the toolkit; the
    // system proxy still comes back and the core ends.
    void aBrokenDisplayStillPutsTheProxyBack()
    {
        QTemporaryDir work;
        QProcess display;
        display.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        display.start(
            QStringLiteral("Xvfb"),
            {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
             QStringLiteral("0"), QStringLiteral("800x600x24"), QStringLiteral("-nolisten"),
             QStringLiteral("tcp"), QStringLiteral("-nolisten"), QStringLiteral("unix")});
        if (!display.waitForStarted())
            QSKIP("Xvfb is not installed");
        QVERIFY(display.waitForReadyRead(20000));
        const QString number = QString::fromUtf8(display.readLine()).trimmed();
        QVERIFY(!number.isEmpty());

        m_commands->setState(kOtherManualProxy);
        storeUser(true, true);
        QMap<QString, QString> onDisplay{
            {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")},
            {QStringLiteral("DISPLAY"), QLatin1Char(':') + number},
            {QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1")},
            {QStringLiteral("QSG_RHI_BACKEND"), QStringLiteral("opengl")}};
        // The toolkit's end tears nothing down, so under the sanitizer what
        // only the script engine's own heap (which the leak check does not
        // read) still refers to would read as leaked, and the leak check's
        // exit code would pass for the toolkit's.
        addSanitizerOptions(onDisplay, QStringLiteral(":detect_leaks=0"));
        startProgram(onDisplay);
        waitUntilConnected();
        display.kill();
        display.waitForFinished();
        QVERIFY2(m_program->waitForFinished(30000), "the program did not end");
        // The toolkit's own end, or (about one end in eight) the threaded
        // render loop's crash on the vanished display before it.
        if (m_program->exitStatus() == QProcess::NormalExit)
            QCOMPARE(m_program->exitCode(), 1);
        QCOMPARE(m_commands->state(), kOtherManualProxy);
        QVERIFY2(!anyCoreRuns(), "a core outlived the program");
    }
};

QTEST_MAIN(TestProgramLifetime)
#include "tst_programlifetime.moc"
