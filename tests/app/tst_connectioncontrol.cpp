// The application state's connection control over the real road: a real
// XrayEngine running the stand-in core, the stand-in system-proxy commands and
// the fake panel, with the program's delays shrunk through the clock.
#include "FakePanel.h"
#include "app/AppState.h"
#include "app/base/Clock.h"
#include "engine/FakeCommands.h"
#include "engine/ProcessIds.h"
#include "engine/ProxyHttpOverrides.h"
#include "engine/SystemProxy.h"
#include "engine/WindowsSystemProxy.h"
#include "engine/XrayEngine.h"
#include "support/AppStateSeed.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <QtTest>

#include <algorithm>

using namespace tovira;
using namespace std::chrono_literals;
using tovira::test::await;
using tovira::test::FakeAnswer;
using tovira::test::FakePanel;

namespace {

constexpr double kTimeScale = 0.1;
const QString kMode = QStringLiteral("org.gnome.system.proxy mode");
const NodeInfo kNode{QStringLiteral("香港 01"), QStringLiteral("socks://127.0.0.1:1080#hk")};
const NodeInfo kAlternative{QStringLiteral("香港 01 [CF]"),
                            QStringLiteral("socks://127.0.0.1:1081#hk-cf")};
const NodeInfo kJapan{QStringLiteral("日本 01"), QStringLiteral("socks://127.0.0.1:1082#jp")};
const NodeInfo kUs{QStringLiteral("美国 01"), QStringLiteral("socks://127.0.0.1:1083#us")};
// The first command of a system-proxy set: from here on the core is up and the
// state still reads CONNECTING.
const QStringList kFirstProxySet{"gsettings", "set", "org.gnome.system.proxy.http", "host",
                                 "'127.0.0.1'"};

QString readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Real time that covers a program delay at the test's time scale.
int realMs(std::chrono::milliseconds programDelay)
{
    return Clock::instance().scaledMs(programDelay) + 200;
}

SubscriptionInfo usableSubscription()
{
    SubscriptionInfo subscription;
    subscription.planName = QStringLiteral("标准 VIP");
    subscription.hasPlan = true;
    subscription.expiresAt = QDateTime::currentDateTime().addDays(30);
    subscription.transferEnable = 100;
    subscription.usedBytes = 10;
    return subscription;
}

QJsonObject subscriptionAnswer(qint64 upload, qint64 download)
{
    return {{"plan_id", 2},
            {"u", upload},
            {"d", download},
            {"transfer_enable", 0},
            {"expired_at", QJsonValue::Null}};
}

}  // namespace

class TestConnectionControl : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<test::TempSettings> m_settings;
    std::unique_ptr<FakeCommands> m_commands;
    std::unique_ptr<FakePanel> m_panel;
    std::unique_ptr<AppState> m_state;
    // Runs the Windows registry road against the stand-in reg and powershell.
    std::unique_ptr<WindowsSystemProxy> m_windowsProxy;

    // Off as it was before the tests' first connect: never set, or set off.
    bool systemProxyOff() const
    {
        const QString value = m_windowsProxy ? m_commands->registry(QStringLiteral("ProxyEnable"))
                                             : m_commands->gsettings(kMode);
        return value.isEmpty() ||
               value == (m_windowsProxy ? QLatin1String("0") : QLatin1String("'none'"));
    }
    QList<SessionRecord> m_records;
    QDateTime m_now;  // the wall clock of the tests that fix it

    void fixClock()
    {
        m_now = QDateTime::currentDateTime();
        Clock::instance().setNow([this] { return m_now; });
    }

    ConnectionEngine& engine() const { return m_state->connectionEngine(); }
    qint64 corePid() const { return static_cast<XrayEngine&>(engine()).coreProcessId(); }
    QString engineState() const { return engine().status().state(); }

    QList<qint64> startedCores() const
    {
        QList<qint64> pids;
        static const QRegularExpression start(QStringLiteral("^start pid=(\\d+)"));
        const QString log = readFile(m_home->filePath(QStringLiteral("core.log")));
        for (const QString& line : log.split(QLatin1Char('\n'))) {
            if (const auto match = start.match(line); match.hasMatch())
                pids.append(match.captured(1).toLongLong());
        }
        return pids;
    }

    void connectThroughToggle()
    {
        const auto answer = await(m_state->connectOrDisconnect());
        QVERIFY2(!answer, qPrintable(answer.value_or(QString())));
        QTRY_COMPARE(m_state->lastStatus(), QStringLiteral("CONNECTED"));
    }

    // The node port the running core's configuration goes to.
    static bool configGoesTo(const NodeInfo& node)
    {
        const QString port =
            QUrl(node.link).port() > 0 ? QString::number(QUrl(node.link).port()) : QString();
        static const QRegularExpression portField(QStringLiteral("\"port\"\\s*:\\s*(\\d+)"));
        auto matches = portField.globalMatch(readFile(coreConfigPath()));
        while (matches.hasNext()) {
            if (matches.next().captured(1) == port)
                return true;
        }
        return false;
    }
    int runningCores() const
    {
        int running = 0;
        for (const qint64 pid : startedCores())
            running += processRunsExecutable(pid, xrayExePath()) ? 1 : 0;
        return running;
    }
    // Holds a connect where it has started the core and sets the system proxy,
    // the state still CONNECTING, until the commands are released; however many
    // commands come before, waitInTheProxySet() waits for that moment.
    void holdTheProxySet() { m_commands->holdOn(kFirstProxySet.join(QLatin1Char(' '))); }
    void waitInTheProxySet()
    {
        QTRY_VERIFY(m_commands->calls().contains(kFirstProxySet));
        QCOMPARE(engineState(), QStringLiteral("CONNECTING"));
    }

    // No core runs, and then the system proxy must be off.
    void verifyProxyOffWithoutCore()
    {
        QTRY_COMPARE(corePid(), 0);
        for (const qint64 pid : startedCores())
            QTRY_VERIFY2(!processRunsExecutable(pid, xrayExePath()), "a core was left running");
        QVERIFY(!systemProxyActive());
        QTRY_VERIFY(systemProxyOff());
    }

private slots:
    void initTestCase()
    {
        ProxyHttpOverrides::install();
        Clock::instance().setTimeScale(kTimeScale);
    }
    void cleanupTestCase()
    {
        // Lookups that a state started may still be finishing their requests.
        QTest::qWait(realMs(1s));
    }

    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        qputenv("HOME", m_home->path().toUtf8());
        qputenv("XDG_DATA_HOME", m_home->filePath(QStringLiteral("data")).toUtf8());
        qputenv("TOVIRA_XRAY_DIR",
                (qEnvironmentVariable("TOVIRA_FAKES_DIR") + QStringLiteral("/xray-core")).toUtf8());
        qputenv("TOVIRA_FAKE_CORE_LOG", m_home->filePath(QStringLiteral("core.log")).toUtf8());
        qunsetenv("TOVIRA_FAKE_CORE_IGNORE_TERM");
        m_settings = std::make_unique<test::TempSettings>();
        m_commands = std::make_unique<FakeCommands>();
        m_panel = std::make_unique<FakePanel>();
        QVERIFY(m_panel->listen());
        qputenv("TOVIRA_TEST_PANEL_ADDRESS", m_panel->baseAddress().toUtf8());

        useStateOn(platformSystemProxy());
    }

    // A fresh signed-in state whose engine drives the given system proxy.
    void useStateOn(SystemProxy& proxy)
    {
        m_state = std::make_unique<AppState>(std::make_unique<XrayEngine>(proxy));
        m_records.clear();
        connect(m_state.get(), &AppState::sessionRecordChanged, this, [this] {
            if (m_state->sessionRecord())
                m_records.append(*m_state->sessionRecord());
        });
        await(m_state->loadSettings());
        // A signed-in user outside the mainland with one node.
        test::seed(*m_state).systemLocaleName = QStringLiteral("en_US");
        test::seed(*m_state).homeCode = QStringLiteral("US");
        test::seed(*m_state).subscription = usableSubscription();
        test::seed(*m_state).nodeList = {kNode};
        test::seed(*m_state).selectedNodeName = kNode.name;
    }

    void cleanup()
    {
        Clock::instance().setNow({});
        Clock::instance().setTimeScale(kTimeScale);
        qunsetenv("TOVIRA_TEST_TRACE_ENDPOINT_1");
        test::seed(*m_state).stopRequested = true;
        await(engine().disconnect());
        QTRY_VERIFY(!m_state->session().healthCheckBusy());
        verifyProxyOffWithoutCore();
        m_state.reset();
        setPlatformSystemProxy(nullptr);
        m_windowsProxy.reset();
        m_panel.reset();
        m_commands.reset();
        m_settings.reset();
    }

    void aCoreThatDiesIsReconnectedOnlyWithAutoReconnect_data()
    {
        QTest::addColumn<bool>("autoReconnect");
        QTest::newRow("auto reconnect on") << true;
        QTest::newRow("auto reconnect off") << false;
    }
    void aCoreThatDiesIsReconnectedOnlyWithAutoReconnect()
    {
        QFETCH(bool, autoReconnect);
        await(m_state->setAutoReconnect(autoReconnect));
        connectThroughToggle();
        if (QTest::currentTestFailed())
            return;
        const qint64 first = corePid();
        QVERIFY(first > 0);

        killProcess(first);
        QTRY_COMPARE(m_state->lastStatus(), QStringLiteral("DISCONNECTED"));
        QCOMPARE(m_records.size(), 2);
        QVERIFY(!m_records.last().live());  // the session ended

        if (autoReconnect) {
            QTRY_COMPARE(m_state->lastStatus(), QStringLiteral("CONNECTED"));
            QCOMPARE(startedCores().size(), 2);
            QVERIFY(corePid() != first);
            QVERIFY(m_records.last().live());  // a new session
        } else {
            QTest::qWait(realMs(2s));
            QCOMPARE(startedCores().size(), 1);
            QCOMPARE(engineState(), QStringLiteral("DISCONNECTED"));
            verifyProxyOffWithoutCore();
        }
    }

    void aStopThroughTheToggleEndsTheSessionWithoutReconnect()
    {
        connectThroughToggle();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(await(m_state->connectOrDisconnect()), std::nullopt);
        QCOMPARE(engineState(), QStringLiteral("DISCONNECTED"));
        QCOMPARE(m_records.size(), 2);
        QVERIFY(m_records.first().live());
        QVERIFY(!m_records.last().live());
        QCOMPARE(m_records.last().nodeName(), kNode.name);
        QVERIFY(m_records.last().duration() > 0ms);

        QTest::qWait(realMs(2s));
        QCOMPARE(startedCores().size(), 1);
        verifyProxyOffWithoutCore();
    }

    // The state, and its engine with it, destroyed in the middle of a connect
    // (as a test's clean-up or the program's exit does): the connect ends
    // without resuming into either, and leaves neither a core nor the system
    // proxy of the tunnel behind.
    void aStateDestroyedWhileConnectingLeavesNothingBehind()
    {
        holdTheProxySet();
        auto connecting = m_state->requestConnect();
        waitInTheProxySet();
        m_state.reset();
        m_commands->release();
        await(std::move(connecting));
        QTRY_COMPARE(runningCores(), 0);
        QVERIFY(!systemProxyActive());
        QVERIFY(systemProxyOff());
        useStateOn(platformSystemProxy());  // for the clean-up
    }

    // The power control answers every press: one while the connect sets the
    // system proxy stops it, one while a stop ends connects again.
    void aPressWhileConnectingStops()
    {
        holdTheProxySet();
        auto connecting = m_state->connectOrDisconnect();
        waitInTheProxySet();
        m_commands->release();
        QCOMPARE(await(m_state->connectOrDisconnect()), std::nullopt);
        QCOMPARE(await(std::move(connecting)), std::nullopt);  // superseded, told to no one
        QCOMPARE(engineState(), QStringLiteral("DISCONNECTED"));
        QVERIFY(!m_state->sessionRecord());
        verifyProxyOffWithoutCore();
    }
    void aPressDuringAStopConnectsAgain()
    {
        // The panel saw no traffic of its own, so the closed session keeps its
        // record however long the new connect takes.
        m_panel->setAnswer(FakePanel::apiPath(QStringLiteral("/user/getSubscribe")),
                           FakeAnswer::data(subscriptionAnswer(0, 0)));
        connectThroughToggle();
        if (QTest::currentTestFailed())
            return;
        const qint64 first = corePid();
        m_commands->takeCalls();
        m_commands->holdOn();  // the stop waits in its first system-proxy command
        auto stopping = m_state->connectOrDisconnect();
        QTRY_VERIFY(!m_commands->calls().isEmpty());
        m_commands->release();
        auto again = m_state->connectOrDisconnect();
        await(std::move(stopping));
        QCOMPARE(await(std::move(again)), std::nullopt);
        QTRY_COMPARE(m_state->lastStatus(), QStringLiteral("CONNECTED"));
        QVERIFY(!processRunsExecutable(first, xrayExePath()));
        QCOMPARE(runningCores(), 1);
        // The first session closed, a new one runs. The closed record may be
        // published once more, with the panel's traffic, when the panel answers
        // before the new session starts.
        const auto live = std::count_if(m_records.cbegin(), m_records.cend(),
                                        [](const SessionRecord& record) { return record.live(); });
        QCOMPARE(live, 2);
        QVERIFY(m_records.first().live());
        QVERIFY(!m_records.at(1).live());
        QVERIFY(m_records.last().live());
    }

    // A node picked while the connect to another one runs is the node the
    // connection ends on.
    void aNodePickedWhileConnectingIsTheNodeInUse()
    {
        test::seed(*m_state).nodeList = {kNode, kJapan};
        holdTheProxySet();
        auto connecting = m_state->requestConnect();
        waitInTheProxySet();
        m_commands->release();
        await(m_state->selectNode(kJapan));
        QCOMPARE(await(std::move(connecting)), std::nullopt);
        QTRY_COMPARE(m_state->lastStatus(), QStringLiteral("CONNECTED"));
        QVERIFY(configGoesTo(kJapan));
        QCOMPARE(runningCores(), 1);
        QCOMPARE(m_state->sessionRecord()->nodeName(), kJapan.name);
        QVERIFY(m_state->sessionRecord()->live());
    }

    // Two changes during one restart end on the last one, in one session that
    // runs on, and the connect the second change superseded reports nothing.
    void twoQuickChangesEndOnTheLast_data()
    {
        QTest::addColumn<bool>("nodes");            // else route modes: global, then smart
        QTest::addColumn<bool>("whileConnecting");  // else at once, still connected
        QTest::newRow("nodes, the second while connecting") << true << true;
        QTest::newRow("nodes, one after the other") << true << false;
        QTest::newRow("route modes, the second while connecting") << false << true;
        QTest::newRow("route modes, one after the other") << false << false;
    }
    void twoQuickChangesEndOnTheLast()
    {
        QFETCH(bool, nodes);
        QFETCH(bool, whileConnecting);
        test::seed(*m_state).nodeList = {kNode, kJapan, kUs};
        connectThroughToggle();
        if (QTest::currentTestFailed())
            return;
        const auto change = [this, nodes](bool first) -> QCoro::Task<std::optional<QString>> {
            if (nodes) {
                co_await m_state->selectNode(first ? kJapan : kUs);
                co_return std::nullopt;
            }
            co_return co_await m_state->setRouteMode(first ? RouteMode::global : RouteMode::smart);
        };
        m_commands->takeCalls();
        if (whileConnecting)
            holdTheProxySet();
        auto firstChange = change(true);
        if (whileConnecting) {
            waitInTheProxySet();
            m_commands->release();
        }
        QCOMPARE(await(change(false)), std::nullopt);
        QCOMPARE(await(std::move(firstChange)), std::nullopt);
        QTRY_COMPARE(m_state->lastStatus(), QStringLiteral("CONNECTED"));
        QTRY_COMPARE(runningCores(), 1);
        if (nodes)
            QVERIFY(configGoesTo(kUs));
        else
            QVERIFY(readFile(coreConfigPath()).contains(QStringLiteral("geoip:cn")));
        for (const SessionRecord& record : std::as_const(m_records)) QVERIFY(record.live());
        QCOMPARE(m_state->sessionRecord()->nodeName(), nodes ? kUs.name : kNode.name);
        QVERIFY(!m_state->restarting());
    }

    void aMainlandNodeFailingTwiceSwitchesToItsAlternative()
    {
        test::seed(*m_state).homeCode = QStringLiteral("CN");
        test::seed(*m_state).mainlandAlternatives = {{kNode.name, kAlternative}};
        connectThroughToggle();
        if (QTest::currentTestFailed())
            return;
        // The probe before connecting found neither route, so the node's own
        // link was used.
        QCOMPARE(m_state->latencies().value(kNode.name), -1);
        QVERIFY(readFile(coreConfigPath()).contains(QStringLiteral("1080")));

        // The health probes fail (the speed-test service is a closed port):
        // the second failure in a row switches the route.
        QTRY_VERIFY(m_state->alternativeEnabled().contains(kNode.name));
        QTRY_COMPARE(startedCores().size(), 2);
        QTRY_COMPARE(m_state->lastStatus(), QStringLiteral("CONNECTED"));
        QVERIFY(readFile(coreConfigPath()).contains(QStringLiteral("1081")));
        QVERIFY(!m_state->restarting());

        // The session ran on: no closed record, a new live one naming the node.
        QCOMPARE(m_records.size(), 2);
        for (const SessionRecord& record : std::as_const(m_records)) {
            QVERIFY(record.live());
            QCOMPARE(record.nodeName(), kNode.name);
        }
        QVERIFY(!(m_records.first() == m_records.last()));
    }

    void aChangedSettingRestartsTheCoreOnceWithTheNewConfiguration_data()
    {
        QTest::addColumn<bool>("routeMode");  // else the ad blocking
        QTest::addColumn<QString>("mark");
        QTest::addColumn<bool>("markAfter");
        QTest::newRow("route mode global") << true << "geoip:cn" << false;
        QTest::newRow("ad blocking on") << false << "geosite:category-ads-all" << true;
    }
    void aChangedSettingRestartsTheCoreOnceWithTheNewConfiguration()
    {
        QFETCH(bool, routeMode);
        QFETCH(QString, mark);
        QFETCH(bool, markAfter);
        connectThroughToggle();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(readFile(coreConfigPath()).contains(mark), !markAfter);

        const auto answer = routeMode ? await(m_state->setRouteMode(RouteMode::global))
                                      : await(m_state->setFilterSettings(true, std::nullopt));
        QVERIFY2(!answer, qPrintable(answer.value_or(QString())));
        QTRY_COMPARE(m_state->lastStatus(), QStringLiteral("CONNECTED"));
        QCOMPARE(startedCores().size(), 2);
        QCOMPARE(readFile(coreConfigPath()).contains(mark), markAfter);
        QCOMPARE(m_records.size(), 2);  // the session went on
        QVERIFY(m_records.last().live());

        // The same value again changes nothing.
        QCOMPARE(routeMode ? await(m_state->setRouteMode(RouteMode::global))
                           : await(m_state->setFilterSettings(true, std::nullopt)),
                 std::nullopt);
        QCOMPARE(startedCores().size(), routeMode ? 2 : 3);
    }

    // A restart whose connect fails ends the session: the closed record is
    // published, no live one stays behind.
    void aFailedRestartEndsTheSession()
    {
        connectThroughToggle();
        if (QTest::currentTestFailed())
            return;
        qputenv("TOVIRA_FAKE_CORE_FAIL_LINES", "failed to listen");
        const auto answer = await(m_state->setRouteMode(RouteMode::global));
        qunsetenv("TOVIRA_FAKE_CORE_FAIL_LINES");
        QVERIFY(answer.has_value());
        QCOMPARE(engineState(), QStringLiteral("DISCONNECTED"));
        QVERIFY(!m_state->restarting());
        QCOMPARE(m_records.size(), 2);
        QVERIFY(m_records.first().live());
        QVERIFY(!m_records.last().live());
        QVERIFY(!m_state->sessionRecord()->live());
        QCOMPARE(m_records.last().nodeName(), kNode.name);
        QVERIFY(!m_state->session().running());
    }

    void anExitRequestLeavesTheSystemProxyOff_data()
    {
        QTest::addColumn<bool>("coreIgnoresTerminate");
        QTest::addColumn<int>("commandDelayMs");
        QTest::addColumn<bool>("windowsRegistry");
        QTest::newRow("core ignores terminate") << true << 0 << false;
        QTest::newRow("core ignores terminate, registry") << true << 0 << true;
        // The engine's own clean-up takes longer than the exit waits.
        QTest::newRow("engine stop too slow") << false << realMs(4s) << false;
        QTest::newRow("engine stop too slow, registry") << false << realMs(4s) << true;
    }
    void anExitRequestLeavesTheSystemProxyOff()
    {
        QFETCH(bool, coreIgnoresTerminate);
        QFETCH(int, commandDelayMs);
        QFETCH(bool, windowsRegistry);
        if (windowsRegistry) {
            m_windowsProxy = std::make_unique<WindowsSystemProxy>();
            setPlatformSystemProxy(m_windowsProxy.get());
            useStateOn(*m_windowsProxy);
        }
        if (coreIgnoresTerminate)
            qputenv("TOVIRA_FAKE_CORE_IGNORE_TERM", "1");
        connectThroughToggle();
        if (QTest::currentTestFailed())
            return;
        if (commandDelayMs)
            m_commands->delayBy(commandDelayMs);

        QCOMPARE(await(m_state->onExitRequested()), QStringLiteral("exit"));
        QVERIFY(!systemProxyActive());
        QVERIFY(systemProxyOff());
        // No automatic reconnect brings a core back while the program ends.
        QTest::qWait(realMs(2s));
        QCOMPARE(startedCores().size(), 1);
        verifyProxyOffWithoutCore();
        QTRY_VERIFY(!QFile::exists(corePidPath()));  // the engine's stop has ended too
    }

    void aStateChangeSchedulesTheRefreshes_data()
    {
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("now");
        QTest::addColumn<bool>("withNodes");
        QTest::addColumn<int>("homeLookups");
        QTest::addColumn<int>("statusLoads");
        QTest::newRow("connected") << "CONNECTING"
                                   << "CONNECTED" << true << 3 << 3;
        QTest::newRow("connected without nodes") << "CONNECTING"
                                                 << "CONNECTED" << false << 3 << 0;
        QTest::newRow("dropped") << "CONNECTED"
                                 << "DISCONNECTED" << true << 1 << 3;
        QTest::newRow("a connect that failed") << "CONNECTING"
                                               << "DISCONNECTED" << true << 1 << 0;
        QTest::newRow("connecting") << "DISCONNECTED"
                                    << "CONNECTING" << true << 0 << 0;
    }
    void aStateChangeSchedulesTheRefreshes()
    {
        QFETCH(QString, previous);
        QFETCH(QString, now);
        QFETCH(bool, withNodes);
        QFETCH(int, homeLookups);
        QFETCH(int, statusLoads);
        // The lookups ask the fake panel, which records them.
        const QString trace = QStringLiteral("/cdn-cgi/trace");
        qputenv("TOVIRA_TEST_TRACE_ENDPOINT_1", (m_panel->baseAddress() + trace).toUtf8());
        test::seed(*m_state).nodeStatusTimer = std::make_unique<QTimer>();  // no periodic loads
        test::seed(*m_state).autoReconnect = false;
        if (!withNodes)
            test::seed(*m_state).nodeList.clear();
        test::seed(*m_state).lastStatus = previous;
        Clock::instance().setTimeScale(0.005);
        const ConnectionStatus status =
            now == QLatin1String("CONNECTED")    ? ConnectionStatus::connected(0, 0, 0)
            : now == QLatin1String("CONNECTING") ? ConnectionStatus::connecting()
                                                 : ConnectionStatus::disconnected();
        QSignalSpy notified(m_state.get(), &AppState::changed);
        m_state->onEngineStatusChanged(status);
        // The same state again schedules nothing and tells no one.
        m_state->onEngineStatusChanged(status);
        QCOMPARE(notified.size(), 1);
        QCOMPARE(m_state->connectedTicker() != nullptr, now == QLatin1String("CONNECTED"));
        // The refreshes are scheduled at the shrunk scale; the requests they make
        // run with their real time-outs, which a loaded machine could otherwise
        // outlast before a request is even sent.
        const int lastRefreshMs = realMs(75s);
        Clock::instance().setTimeScale(1.0);

        QTest::qWait(lastRefreshMs);
        QTRY_COMPARE(m_panel->requestCount(trace), homeLookups);
        QTRY_COMPARE(m_panel->requestCount(FakePanel::apiPath(QStringLiteral("/tovira/nodes"))),
                     statusLoads);
        QCOMPARE(m_panel->requests().size(), homeLookups + statusLoads);
    }

    void connectRefusalsComeInOrder_data()
    {
        QTest::addColumn<std::optional<SubscriptionInfo>>("subscription");
        QTest::addColumn<bool>("withNode");
        QTest::addColumn<QString>("answer");

        SubscriptionInfo noPlan = usableSubscription();
        noPlan.hasPlan = false;
        noPlan.expiresAt = QDateTime::currentDateTime().addDays(-1);
        SubscriptionInfo expired = usableSubscription();
        expired.expiresAt = QDateTime::currentDateTime().addSecs(-60);
        expired.usedBytes = 100;
        SubscriptionInfo usedUp = usableSubscription();
        usedUp.usedBytes = 100;
        SubscriptionInfo unlimited = usableSubscription();
        unlimited.transferEnable = 0;
        unlimited.usedBytes = qint64(1) << 40;

        QTest::newRow("no subscription yet")
            << std::optional<SubscriptionInfo>() << false << "正在加载账户信息，请稍候";
        QTest::newRow("no plan, expired, no node")
            << std::optional(noPlan) << false << "你还没有套餐，请先购买";
        QTest::newRow("expired and used up")
            << std::optional(expired) << true << "套餐已到期，请续费";
        QTest::newRow("used up") << std::optional(usedUp) << true << "本月流量已用完，请续费或升级";
        QTest::newRow("unlimited, no node")
            << std::optional(unlimited) << false << "没有可用节点，请下拉刷新";
    }
    void connectRefusalsComeInOrder()
    {
        QFETCH(std::optional<SubscriptionInfo>, subscription);
        QFETCH(bool, withNode);
        QFETCH(QString, answer);
        test::seed(*m_state).subscription = subscription;
        if (!withNode)
            test::seed(*m_state).nodeList.clear();
        test::seed(*m_state).stopRequested = true;
        QCOMPARE(await(m_state->requestConnect()), answer);
        QVERIFY(m_state->stopRequested());  // only a passed check clears it
        QCOMPARE(engineState(), QStringLiteral("DISCONNECTED"));
        QVERIFY(startedCores().isEmpty());
    }

    // No account to connect with because its load failed: the refusal is the
    // one of an account still on its way (the page offers the retry), and no
    // core starts.
    void failedAccountLoadRefusesAsLoading()
    {
        const QString failure = QStringLiteral("网络连接失败，请检查网络后重试");
        test::seed(*m_state).subscription.reset();
        test::seed(*m_state).loadError = failure;
        QCOMPARE(await(m_state->requestConnect()), QStringLiteral("正在加载账户信息，请稍候"));
        test::seed(*m_state).accountLoading = true;
        QCOMPARE(await(m_state->requestConnect()), QStringLiteral("正在加载账户信息，请稍候"));
        QVERIFY(startedCores().isEmpty());
    }

    void ratesAddTrafficOnlyForShortGaps_data()
    {
        QTest::addColumn<int>("gapMs");
        QTest::addColumn<qint64>("downRate");
        QTest::addColumn<qint64>("upRate");
        QTest::addColumn<qint64>("downAdded");
        QTest::addColumn<qint64>("upAdded");
        QTest::newRow("one second")
            << 1000 << qint64(2000) << qint64(100) << qint64(2000) << qint64(100);
        QTest::newRow("half a second rounds")
            << 500 << qint64(2000) << qint64(101) << qint64(1000) << qint64(51);
        QTest::newRow("just under five seconds")
            << 4999 << qint64(1000) << qint64(0) << qint64(4999) << qint64(0);
        QTest::newRow("five seconds")
            << 5000 << qint64(1000) << qint64(1000) << qint64(0) << qint64(0);
        QTest::newRow("same instant")
            << 0 << qint64(1000) << qint64(1000) << qint64(0) << qint64(0);
        QTest::newRow("clock went back")
            << -1000 << qint64(1000) << qint64(1000) << qint64(0) << qint64(0);
    }
    void ratesAddTrafficOnlyForShortGaps()
    {
        QFETCH(int, gapMs);
        QFETCH(qint64, downRate);
        QFETCH(qint64, upRate);
        QFETCH(qint64, downAdded);
        QFETCH(qint64, upAdded);
        fixClock();
        const auto tick = [&](int advanceMs, qint64 down, qint64 up) {
            m_now = m_now.addMSecs(advanceMs);
            m_state->onEngineStatusChanged(ConnectionStatus::connected(1, up, down));
        };

        tick(0, 0, 0);           // the session starts: no sample yet
        tick(1000, 9999, 9999);  // the first sample adds nothing
        QCOMPARE(m_state->session().downBytes(), 0);
        tick(gapMs, downRate, upRate);
        QCOMPARE(m_state->session().downBytes(), downAdded);
        QCOMPARE(m_state->session().upBytes(), upAdded);
        // Whatever the gap, the next second counts again.
        tick(1000, 10, 20);
        QCOMPARE(m_state->session().downBytes(), downAdded + 10);
        QCOMPARE(m_state->session().upBytes(), upAdded + 20);
    }

    void theClosedRecordRisesToThePanelsTraffic_data()
    {
        QTest::addColumn<qint64>("panelUp");
        QTest::addColumn<qint64>("panelDown");
        QTest::addColumn<qint64>("upAfter");
        QTest::addColumn<qint64>("downAfter");
        QTest::newRow("panel counted more upload")
            << qint64(5000) << qint64(500) << qint64(5000) << qint64(2000);
        QTest::newRow("panel counted less")
            << qint64(100) << qint64(500) << qint64(1000) << qint64(2000);
    }
    void theClosedRecordRisesToThePanelsTraffic()
    {
        QFETCH(qint64, panelUp);
        QFETCH(qint64, panelDown);
        QFETCH(qint64, upAfter);
        QFETCH(qint64, downAfter);
        constexpr qint64 kUploadAtStart = 7'000'000;
        constexpr qint64 kDownloadAtStart = 9'000'000;
        test::seed(*m_state).subscription->uploadBytes = kUploadAtStart;
        test::seed(*m_state).subscription->downloadBytes = kDownloadAtStart;
        test::seed(*m_state).autoReconnect = false;
        m_panel->setAnswer(FakePanel::apiPath(QStringLiteral("/user/getSubscribe")),
                           FakeAnswer::data(subscriptionAnswer(kUploadAtStart + panelUp,
                                                               kDownloadAtStart + panelDown)));
        fixClock();
        m_state->onEngineStatusChanged(ConnectionStatus::connected(0, 0, 0));
        m_now = m_now.addSecs(1);
        m_state->onEngineStatusChanged(ConnectionStatus::connected(1, 0, 0));
        m_now = m_now.addSecs(1);
        m_state->onEngineStatusChanged(ConnectionStatus::connected(2, 1000, 2000));
        m_now = m_now.addSecs(1);
        m_state->onEngineStatusChanged(ConnectionStatus::disconnected());
        Clock::instance().setNow({});

        const SessionRecord closed = *m_state->sessionRecord();
        QVERIFY(!closed.live());
        QCOMPARE(closed.duration(), 3000ms);
        QCOMPARE(closed.upBytes(), 1000);
        QCOMPARE(closed.downBytes(), 2000);

        QTRY_COMPARE(m_state->subscription()->uploadBytes, kUploadAtStart + panelUp);
        QCOMPARE(m_state->sessionRecord()->upBytes(), upAfter);
        QCOMPARE(m_state->sessionRecord()->downBytes(), downAfter);
        QCOMPARE(m_state->sessionRecord()->nodeName(), kNode.name);
        QCOMPARE(m_state->sessionRecord() == closed, upAfter == 1000 && downAfter == 2000);
    }
};

QTEST_GUILESS_MAIN(TestConnectionControl)
#include "tst_connectioncontrol.moc"
