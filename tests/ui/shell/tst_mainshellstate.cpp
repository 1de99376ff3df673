// The main shell's start-up sequence and its return to the sign-in page, over
// the fake panel and an engine without a core.
#include "FakePanel.h"
#include "app/AppState.h"
#include "app/base/Clock.h"
#include "app/base/Localisation.h"
#include "app/base/SettingsStore.h"
#include "panel/PanelClient.h"
#include "panel/UpdateCheck.h"
#include "support/AppStateSeed.h"
#include "support/ScriptedEngine.h"
#include "support/TestSupport.h"
#include "support/ToastRecorder.h"
#include "ui/kit/SheetOpeners.h"
#include "ui/shell/MainShellState.h"
#include "ui/shell/ShellRoutes.h"
#include "ui/shell/SideBarAccount.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QtTest>

using namespace tovira;
using namespace std::chrono_literals;
using tovira::test::FakeAnswer;
using tovira::test::FakePanel;
using tovira::test::ScriptedEngine;

// Runs the shell's start against a local fake panel and a scripted engine, and judges it by what
// it leaves behind: the selected tab, the toasts, the node names sent to the unlock opener and the
// connects the engine recorded. init() renews settings, engine and AppState for each test or data
// row. A test then sets panel answers, flags and options before it builds the shell, because
// start() runs the sequence to its end. Language, panel address and unlock opener are set once in
// initTestCase() and stay for the whole run.
class TestMainShellState : public QObject {
    Q_OBJECT

    FakePanel m_panel;
    std::unique_ptr<test::TempSettings> m_settings;
    // Not owned: init() moves the engine into m_state and keeps this pointer to inspect it, so it
    // is valid until cleanup() resets m_state.
    ScriptedEngine* m_engine = nullptr;
    std::unique_ptr<AppState> m_state;
    test::ToastRecorder m_toasts;
    // Names received by the unlock opener, in call order. The opener records them and opens
    // nothing, so comparing the whole list also catches a second opening.
    QStringList m_unlocks;

    AppState& state() { return *m_state; }

    // Runs a shell's start to its end.
    void start(MainShellState& shell)
    {
        // wait() counts emissions made while it runs the event loop, so this relies on
        // startShellFinished coming after initMainShellState() has returned.
        QSignalSpy finished(&shell, &MainShellState::startShellFinished);
        shell.initMainShellState();
        QVERIFY(finished.wait(tovira::test::kHangMs));
    }

    // Answers the subscription request successfully but with a null plan, so the start meets an
    // account without a plan and not a failed request. Call it before start().
    void withoutPlan()
    {
        m_panel.setAnswer(FakePanel::apiPath(QStringLiteral("/user/getSubscribe")),
                          FakeAnswer::data(QJsonObject{{"plan_id", QJsonValue::Null},
                                                       {"email", "user@example.com"},
                                                       {"expired_at", QJsonValue::Null},
                                                       {"plan", QJsonValue::Null}}));
    }

private slots:
    void initTestCase()
    {
        // The expected toasts and plan lines are Chinese literals, so the language must be fixed
        // before they are compared.
        setAppLanguage(AppLang::hans);
        QVERIFY(m_panel.listen());
        // Comes after listen(), because the address is read from the running panel. The variable
        // holds for the whole process.
        qputenv("TOVIRA_TEST_PANEL_ADDRESS", m_panel.baseAddress().toUtf8());
        // The opener captures this object and stays installed across the tests; init() empties the
        // list it fills.
        setUnlockSheetOpener([this](const QString& name) { m_unlocks.append(name); });
    }

    void init()
    {
        m_settings = std::make_unique<test::TempSettings>();
        m_panel.setDefaultAnswers();
        m_panel.clearRequests();
        // Awaited so that the token is set before the AppState and the shell under test exist.
        test::await(panelClient().setAuthToken(QStringLiteral("token-1")));
        auto engine = std::make_unique<ScriptedEngine>();
        // The raw pointer has to be taken before the move below, which leaves the unique_ptr
        // empty.
        m_engine = engine.get();
        m_state = std::make_unique<AppState>(std::move(engine));
        test::seed(state()).systemLocaleName = QStringLiteral("en_US");
        m_toasts.clear();
        m_unlocks.clear();
        // The time of the last update check outlives a test. Without the reset, the ten-minute
        // limit would suppress the check of the next start.
        resetUpdateCheckState();
    }

    void cleanup()
    {
        m_state.reset();
        // The clock is shared by the whole process. Restoring it here also covers a test that
        // changed the scale and then stopped at a failed check.
        Clock::instance().setTimeScale(1.0);
    }

    // The name wins wherever it stands in the list: "日本 01" is second and is still returned. An
    // unlisted name or no name gives the first entry, and an empty list gives no node even when a
    // name is passed.
    void lockedNodeNamedElseTheFirst()
    {
        const QList<LockedNode> locked{{QStringLiteral("美国 01"), {}, false},
                                       {QStringLiteral("日本 01"), {}, true}};
        QCOMPARE(tovira::firstOfLockedNodes(locked, QStringLiteral("日本 01"))->name,
                 QStringLiteral("日本 01"));
        QCOMPARE(tovira::firstOfLockedNodes(locked, QStringLiteral("德国 01"))->name,
                 QStringLiteral("美国 01"));
        QCOMPARE(tovira::firstOfLockedNodes(locked)->name, QStringLiteral("美国 01"));
        QVERIFY(!tovira::firstOfLockedNodes({}, QStringLiteral("美国 01")));
    }

    void layoutWidths()
    {
        // The limit is inclusive: 900 is already desktop, 899 is not. Page width is capped at 820,
        // so 1200 becomes 820 while 600 stays as it is.
        QVERIFY(isDesktopWidth(900));
        QVERIFY(!isDesktopWidth(899));
        QCOMPARE(constrainedPageWidth(1200), 820.0);
        QCOMPARE(constrainedPageWidth(600), 600.0);
    }

    void startLoadsAccountOnItsTabAndShowsMessage()
    {
        MainShellOptions options;
        options.startTab = MainTab::Nodes;
        options.startMessage = QStringLiteral("注册成功！去「节点」页就能连接使用");
        MainShellState shell(state(), options);
        start(shell);
        QCOMPARE(state().mainTab(), MainTab::Nodes);
        QVERIFY(state().subscription().has_value());
        QCOMPARE(m_toasts.texts(), QStringList{*options.startMessage});
        QVERIFY(m_engine->connects.isEmpty());  // nothing asked for a connect
        // init() reset the update-check state, so this time stems from the start just run.
        QVERIFY(lastUpdateCheckAt().has_value());
    }

    void refusalShownOnlyWhenTheRouteAskedForIt_data()
    {
        QTest::addColumn<bool>("connectOnStart");
        QTest::addColumn<QStringList>("toasts");
        QTest::newRow("auto_connect setting") << false << QStringList{};
        QTest::newRow("connectOnStart")
            << true << QStringList{QStringLiteral("你还没有套餐，请先购买")};
    }
    void refusalShownOnlyWhenTheRouteAskedForIt()
    {
        QFETCH(bool, connectOnStart);
        QFETCH(QStringList, toasts);
        withoutPlan();
        // The setting is on in both rows and the account has no plan, so connectOnStart alone
        // decides whether the refusal becomes a toast. Neither row may reach the engine.
        QVERIFY(SettingsStore::instance().setFlag(QStringLiteral("auto_connect"), true));
        MainShellOptions options;
        options.connectOnStart = connectOnStart;
        MainShellState shell(state(), options);
        start(shell);
        QCOMPARE(m_toasts.texts(), toasts);
        QVERIFY(m_engine->connects.isEmpty());
    }

    void autoConnectWithPlanConnectsAfterTheDelay()
    {
        QVERIFY(SettingsStore::instance().setFlag(QStringLiteral("auto_connect"), true));
        MainShellOptions options;
        // start() returns once the sequence has finished, so the connect that follows the delay is
        // already recorded when the checks run.
        options.startDelay = 300ms;
        MainShellState shell(state(), options);
        start(shell);
        QCOMPARE(m_engine->connects.size(), 1);
        QCOMPARE(m_engine->status().state(), QString(kStateConnected));
    }

    void alreadyConnectedMakesNoRequest()
    {
        // Published before the shell is built, so the start finds a live connection and must
        // ignore connectOnStart.
        m_engine->publish(ConnectionStatus::connected(1, 0, 0));
        MainShellOptions options;
        options.connectOnStart = true;
        MainShellState shell(state(), options);
        start(shell);
        QVERIFY(m_engine->connects.isEmpty());
    }

    void unlockOnStartWaitsForTheNamedNode()
    {
        MainShellOptions options;
        options.startTab = MainTab::Nodes;
        options.unlockOnStart = true;
        options.unlockNodeName = QStringLiteral("独享 日本 东京 CN2");
        MainShellState shell(state(), options);
        start(shell);
        // The opener must be called exactly once, with the requested name and not with the first
        // locked node.
        QCOMPARE(m_unlocks, QStringList{*options.unlockNodeName});
        QVERIFY(m_engine->connects.isEmpty());
    }

    // The unlock start without locked nodes is a plain start; without a name
    // it opens the first locked node at once (one wait of 200 ms would here
    // last 200 s); with a name never listed, after the waits.
    void unlockOnStartEdges_data()
    {
        QTest::addColumn<bool>("lockedNodes");
        QTest::addColumn<std::optional<QString>>("name");
        // Factor on the clock's waits: at 0.01 a wait of 200 ms takes 2 ms, so a row that goes
        // through its waits still ends quickly.
        QTest::addColumn<double>("timeScale");
        QTest::newRow("no locked nodes") << false << std::optional<QString>() << 0.01;
        QTest::newRow("no name") << true << std::optional<QString>() << 1000.0;
        QTest::newRow("name never listed")
            << true << std::optional(QStringLiteral("美国 01")) << 0.01;
    }
    void unlockOnStartEdges()
    {
        QFETCH(bool, lockedNodes);
        QFETCH(std::optional<QString>, name);
        QFETCH(double, timeScale);
        // Both the plan list and the node list are emptied; the check on lockedNodes() below
        // confirms that no locked node is left.
        if (!lockedNodes) {
            m_panel.setAnswer(FakePanel::apiPath(QStringLiteral("/user/plan/fetch")),
                              FakeAnswer::data(QJsonArray{}));
            m_panel.setAnswer(FakePanel::apiPath(QStringLiteral("/tovira/nodes")),
                              FakeAnswer::data(QJsonArray{}));
        }
        Clock::instance().setTimeScale(timeScale);
        MainShellOptions options;
        options.startTab = MainTab::Nodes;
        // Both requests are set, and the locked nodes decide between them: with none the shell
        // connects once, otherwise it opens the unlock sheet and makes no connect.
        options.connectOnStart = true;
        options.unlockOnStart = true;
        options.unlockNodeName = name;
        MainShellState shell(state(), options);
        start(shell);
        if (!lockedNodes) {
            QVERIFY(state().lockedNodes().isEmpty());
            QVERIFY(m_unlocks.isEmpty());
            QCOMPARE(m_engine->connects.size(), 1);
            return;
        }
        // Taken from the loaded state, so the expectation does not depend on the order of the fake
        // panel's nodes.
        const auto first = firstOfLockedNodes(state().lockedNodes(), std::nullopt);
        QVERIFY(first);
        QCOMPARE(m_unlocks, QStringList{first->name});
        QVERIFY(m_engine->connects.isEmpty());
    }

    void sessionExpiryLeavesOnlyTheSignInPage()
    {
        // The route comes first, because shellOptions() below has to carry the Rewards tab into
        // the shell.
        ShellRoutes::instance().showMainShell(MainTab::Rewards);
        MainShellState shell(state(), ShellRoutes::instance().shellOptions());
        start(shell);
        QCOMPARE(state().mainTab(), MainTab::Rewards);
        // Created after the start, so that it counts only the page changes caused by the expiry.
        QSignalSpy routed(&ShellRoutes::instance(), &ShellRoutes::pageChanged);
        test::seed(state()).sessionExpired = true;
        test::notify(state());
        // Checked without waiting: the shell must route to the sign-in page within notify()
        // itself.
        QCOMPARE(routed.size(), 1);
        QCOMPARE(ShellRoutes::instance().page(), QStringLiteral("signIn"));
        QCOMPARE(ShellRoutes::instance().signInMode(), QStringLiteral("login"));
        // The flag has been cleared by now, so setting it again below is a new expiry and not a
        // leftover.
        QVERIFY(!state().sessionExpired());
        // The shell no longer listens: a second expiry routes nothing.
        test::seed(state()).sessionExpired = true;
        test::notify(state());
        QCOMPARE(routed.size(), 1);
    }

    void resumeChecksForUpdatesAtMostEveryTenMinutes()
    {
        MainShellState shell(state(), {});
        const QString manifest = QStringLiteral("/app/desktop/version.json");
        start(shell);
        // The start's own check may outlast the start. The count is a usable baseline only once
        // that check has ended.
        QTRY_VERIFY(!updateCheckBusy());
        const int checks = m_panel.requestCount(manifest);
        QVERIFY(checks >= 1);
        // Back in the foreground soon after the start's check: no second one.
        shell.onAppLifecycleChange(Qt::ApplicationInactive);
        shell.onAppLifecycleChange(Qt::ApplicationActive);
        QVERIFY(!updateCheckBusy());
        // Gives a stray request time to reach the panel before the counts are compared.
        QTest::qWait(100);
        QCOMPARE(m_panel.requestCount(manifest), checks);
        // Ten minutes later a resume checks again.
        resetUpdateCheckState();
        shell.onAppLifecycleChange(Qt::ApplicationInactive);
        shell.onAppLifecycleChange(Qt::ApplicationActive);
        QTRY_COMPARE(m_panel.requestCount(manifest), checks + 1);
    }

    void bottomBarIgnoresTheSelectedTab()
    {
        MainShellState shell(state(), {});
        QSignalSpy tab(&state(), &AppState::mainTabChanged);
        shell.selectTabFromBar(MainTab::Home);
        // Home is the selected tab of a new state, so choosing it again must emit no change.
        QCOMPARE(tab.size(), 0);
        shell.selectTabFromBar(MainTab::Plans);
        QCOMPARE(state().mainTab(), MainTab::Plans);
        shell.selectTabFromSideBar(MainTab::Me);
        QCOMPARE(state().mainTab(), MainTab::Me);
    }

    void sideBarAccountCard_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("hasPlan");
        QTest::addColumn<int>("days");  // -1: never expires
        QTest::addColumn<QString>("avatar");
        QTest::addColumn<QString>("planLine");
        QTest::newRow("plan with expiry") << "bob@x.org" << true << 3 << "B"
                                          << "标准 VIP · 剩 3 天";
        QTest::newRow("plan without expiry") << "" << true << -1 << "?"
                                             << "标准 VIP";
        QTest::newRow("no plan") << "a@x.org" << false << -1 << "A"
                                 << "未开通会员";
    }
    void sideBarAccountCard()
    {
        QFETCH(QString, email);
        QFETCH(bool, hasPlan);
        QFETCH(int, days);
        QFETCH(QString, avatar);
        QFETCH(QString, planLine);
        SideBarAccount card(state());
        QVERIFY(!card.isVisible());
        SubscriptionInfo subscription;
        subscription.email = email;
        subscription.hasPlan = hasPlan;
        // Set in the row without a plan too, which shows that hasPlan and not the name decides the
        // card's line.
        subscription.planName = QStringLiteral("标准 VIP");
        // One minute short of whole days: 3 days become 259140 seconds, and the card must still
        // say 3, so a part of a day counts as a full one. A negative value leaves the expiry
        // unset.
        if (days >= 0)
            subscription.expiresAt = QDateTime::currentDateTime().addSecs(days * 86400 - 60);
        test::seed(state()).subscription = subscription;
        test::notify(state());
        QVERIFY(card.isVisible());
        QCOMPARE(card.avatar(), avatar);
        QCOMPARE(card.planLine(), planLine);
    }
};

// Needs no window or GUI application: the shell's state is driven by signals and network answers
// alone.
QTEST_GUILESS_MAIN(TestMainShellState)
#include "tst_mainshellstate.moc"
