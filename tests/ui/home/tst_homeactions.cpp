// The home pages' shared behaviour over a state without a core: the connect
// button, the region choice, the result-sheet decisions and the handlers.
#include "FakePanel.h"
#include "app/AppState.h"
#include "app/base/Clock.h"
#include "app/base/Localisation.h"
#include "panel/PanelEndpoints.h"
#include "support/AppStateSeed.h"
#include "support/ScriptedEngine.h"
#include "support/TestSupport.h"
#include "support/ToastRecorder.h"
#include "ui/home/HomeActions.h"
#include "ui/home/HomeHandlers.h"
#include "ui/home/RegionEntry.h"
#include "ui/kit/SheetOpeners.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

using namespace tovira;
using namespace std::chrono_literals;
using tovira::test::await;
using tovira::test::ScriptedEngine;

namespace {

// The name goes into the link's fragment too, so two names give two links and a test can rebuild
// the link it expects: `node("日本 01").link` ends in `#日本 01`.
NodeInfo node(const QString& name)
{
    return {name, QStringLiteral("socks://127.0.0.1:1080#") + name};
}

// A plan that gets a press past the plan check: `hasPlan` is set and the expiry lies 30 days after
// the real current time. A default `SubscriptionInfo{}` stands for the account without a plan.
SubscriptionInfo usablePlan()
{
    SubscriptionInfo subscription;
    subscription.planName = QStringLiteral("标准 VIP");
    subscription.hasPlan = true;
    subscription.expiresAt = QDateTime::currentDateTime().addDays(30);
    return subscription;
}

// `down` is there for records that must differ in traffic alone, as in
// `correctedCopyOpensNoSecondSheet`; the fields not set here keep their defaults.
SessionRecord record(bool live, const QString& nodeName, std::chrono::milliseconds duration,
                     qint64 down = 0)
{
    SessionRecord::Fields fields;
    fields.live = live;
    fields.nodeName = nodeName;
    fields.duration = duration;
    fields.downBytes = down;
    return SessionRecord::make(fields);
}

// A member plan above the user's whose content names these nodes.
PlanTier premiumWith(const QStringList& names)
{
    PlanTier tier;
    tier.level = 2;
    tier.featuredNodes = names;
    return tier;
}

}  // namespace

// A sheet handle as the kit hands out: `close()` closes exactly that sheet.
class SheetHandleStub : public QObject {
    Q_OBJECT

public:
    // A count rather than a flag, so that a second close of the same sheet fails the comparison
    // with 1.
    int closes = 0;
    Q_INVOKABLE void close() { ++closes; }
};

// Each test runs on a fresh `AppState` built around a scripted engine. The tests seed the state,
// act through `HomeActions` or a handler, then read the outcome from the engine's counters, the
// recorded toasts and the emitted signals.
class TestHomeActions : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempSettings> m_settings;
    // Not owned: the engine belongs to `m_state`, so this pointer is good from `init()` until
    // `cleanup()` resets the state.
    ScriptedEngine* m_engine = nullptr;
    std::unique_ptr<AppState> m_state;
    // Lives as long as the test object, across all tests, which is why `init()` has to clear it;
    // the same holds for `m_unlocks`.
    test::ToastRecorder m_toasts;
    QStringList m_unlocks;

    AppState& state() { return *m_state; }
    // Reads the engine itself rather than the state's view of it, so a connect that has published
    // nothing still reads as disconnected.
    QString engineState() const { return m_engine->status().state(); }

private slots:
    // Runs once for the whole class. The language is fixed because the tests compare the
    // simplified Chinese texts word for word; the unlock sheet is replaced by a list of the node
    // names it was asked to open for.
    void initTestCase()
    {
        setAppLanguage(AppLang::hans);
        setUnlockSheetOpener([this](const QString& name) { m_unlocks.append(name); });
    }

    // Qt Test calls this before each test function, and before each data row of a data-driven one.
    void init()
    {
        // In force before the state is built; `cleanup()` puts it back to 1.0.
        Clock::instance().setTimeScale(0.01);
        m_settings = std::make_unique<test::TempSettings>();
        auto engine = std::make_unique<ScriptedEngine>();
        // Taken before the move: afterwards `engine` is null and the state holds the object.
        m_engine = engine.get();
        m_state = std::make_unique<AppState>(std::move(engine));
        // The same locale and home code for each test, whatever machine runs it.
        test::seed(state()).systemLocaleName = QStringLiteral("en_US");
        test::seed(state()).homeCode = QStringLiteral("US");
        m_toasts.clear();
        m_unlocks.clear();
    }

    // Called after a failed check as well, so the next test does not inherit the state or the time
    // scale.
    void cleanup()
    {
        m_state.reset();
        Clock::instance().setTimeScale(1.0);
    }

    // ---- Connect button ------------------------------------------------------

    void refusalWithoutUsablePlanOpensPlans_data()
    {
        QTest::addColumn<bool>("withSubscription");
        QTest::addColumn<QString>("toast");
        // Both rows end on the plans tab and differ in the toast: no subscription at all means the
        // account has not loaded, an empty one means it has loaded and holds no plan.
        QTest::newRow("account still loading") << false << "正在加载账户信息，请稍候";
        QTest::newRow("no plan") << true << "你还没有套餐，请先购买";
    }
    void refusalWithoutUsablePlanOpensPlans()
    {
        QFETCH(bool, withSubscription);
        QFETCH(QString, toast);
        if (withSubscription)
            test::seed(state()).subscription = SubscriptionInfo{};
        HomeActions actions(state());
        // `toggleConnection()` is awaited to its end, so the checks below can compare at once.
        // Tests that call `toggle()` get nothing to await and use `QTRY_COMPARE` for what comes
        // later.
        await(actions.toggleConnection());
        QCOMPARE(m_toasts.texts(), QStringList{toast});
        QCOMPARE(state().mainTab(), MainTab::Plans);
    }

    // After a failed account load the press answers as while loading and
    // opens the plans tab; the load is retried from the page, not the press.
    void failedAccountLoadAnswersAsLoading()
    {
        test::FakePanel panel;
        QVERIFY(panel.listen());
        // Set before the refresh below, so that its request goes to the fake panel.
        qputenv("TOVIRA_TEST_PANEL_ADDRESS", panel.baseAddress().toUtf8());
        const QString subscribe = test::FakePanel::apiPath(endpoint::getSubscribe);
        panel.setAnswer(subscribe, test::FakeAnswer::fail(QStringLiteral("维护中"), 500));
        // This refresh makes the one request counted at the end; a press that retried the load
        // would raise the count to 2.
        await(state().refreshAccount());
        QCOMPARE(state().loadError(), std::optional<QString>(QStringLiteral("维护中")));

        HomeActions actions(state());
        await(actions.toggleConnection());
        QCOMPARE(m_toasts.texts(), QStringList{QStringLiteral("正在加载账户信息，请稍候")});
        QCOMPARE(state().mainTab(), MainTab::Plans);
        QCOMPARE(panel.requestCount(subscribe), 1);
    }

    // A pull whose load fails after an earlier success keeps the loaded data;
    // the failure reaches the user as a toast, as the notice card is not shown.
    void failedPullToRefreshIsToasted()
    {
        // Two pulls against one path: the first is answered with data and must stay silent, the
        // second with an error and must toast the panel's own message.
        test::FakePanel panel;
        QVERIFY(panel.listen());
        qputenv("TOVIRA_TEST_PANEL_ADDRESS", panel.baseAddress().toUtf8());
        const QString subscribe = test::FakePanel::apiPath(endpoint::getSubscribe);
        panel.setAnswer(subscribe, test::FakeAnswer::data(QJsonObject{
                                       {QStringLiteral("email"), QStringLiteral("a@b.c")}}));
        await(refreshAccountShowingFailure(state()));
        QVERIFY(m_toasts.texts().isEmpty());
        panel.setAnswer(subscribe, test::FakeAnswer::fail(QStringLiteral("维护中"), 500));
        await(refreshAccountShowingFailure(state()));
        QCOMPARE(m_toasts.texts(), QStringList{QStringLiteral("维护中")});
        // The address came with the first answer; finding it here shows that the failed load did
        // not clear the subscription.
        QCOMPARE(state().subscription()->email, QStringLiteral("a@b.c"));
    }

    // The plan is fine but the node list is empty, so the refusal speaks of nodes and the user
    // stays on the home tab, where the advice to pull down applies.
    void refusalWithUsablePlanKeepsTab()
    {
        test::seed(state()).subscription = usablePlan();
        HomeActions actions(state());
        await(actions.toggleConnection());
        QCOMPARE(m_toasts.texts(), QStringList{QStringLiteral("没有可用节点，请下拉刷新")});
        QCOMPARE(state().mainTab(), MainTab::Home);
    }

    // Every press is answered, also while a connect is still being prepared:
    // the second stops it, the third connects again, and the stopped connect
    // tells no one; one session comes up.
    void everyPressWhilePreparingIsAnswered()
    {
        test::seed(state()).subscription = usablePlan();
        test::seed(state()).nodeList = {node(QStringLiteral("香港 01"))};
        test::seed(state()).selectedNodeName = QStringLiteral("香港 01");
        // From here a connect is entered in `connects` at once but publishes no status until
        // `release()`.
        m_engine->holdConnects = true;
        HomeActions home(state());
        // A second page over the same state. It makes the third press, which works only if the
        // connect in flight is tracked in the shared state and not in the page that began it.
        HomeActions overview(state());
        home.toggle();
        QCOMPARE(engineState(), QString(kStateDisconnected));  // nothing published yet
        // With no status published, this is what tells the second press that there is a connect to
        // stop.
        QVERIFY(state().connectInFlight());
        // A connect request from anywhere else meanwhile does nothing.
        auto elsewhere = state().requestConnect();
        // Ready straight away means the request returned without waiting; the list still holds the
        // first press's connect alone.
        QVERIFY(elsewhere.isReady());
        QCOMPARE(m_engine->connects.size(), 1);
        home.toggle();
        QCOMPARE(m_engine->disconnects, 1);
        overview.toggle();
        // One entry each for the first and third press; the second press added a disconnect
        // instead.
        QCOMPARE(m_engine->connects.size(), 2);
        m_engine->release();
        QTRY_COMPARE(engineState(), QString(kStateConnected));
        QVERIFY(!state().connectInFlight());
        // No toast, although the first connect was stopped midway: stopping it on purpose is not
        // reported as a failure.
        QVERIFY(m_toasts.texts().isEmpty());
        // Once up, the button disconnects.
        home.toggle();
        QTRY_COMPARE(engineState(), QString(kStateDisconnected));
    }

    // ---- Region choice -------------------------------------------------------

    void regionEntriesListAvailableThenLocked()
    {
        // Four nodes make two entries: the two Japanese ones share an entry with a count of 2,
        // Hong Kong has its own, and the last name, which points to no country, is left out.
        test::seed(state()).nodeList = {
            node(QStringLiteral("日本 01")), node(QStringLiteral("香港 01")),
            node(QStringLiteral("日本 02")), node(QStringLiteral("无名站"))};
        const auto entries = buildRegionEntries(state());
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[0].code, QStringLiteral("JP"));
        QCOMPARE(entries[0].nodeCount, 2);
        QCOMPARE(entries[0].flag, QString());
        QCOMPARE(entries[1].code, QStringLiteral("HK"));
        QVERIFY(!entries[1].locked);
    }

    // With one node in the region there is nothing to ask, so the choice selects that node and
    // connects to it in one step, though another node was selected before.
    void singleNodeRegionWhileIdleConnects()
    {
        test::seed(state()).subscription = usablePlan();
        test::seed(state()).nodeList = {node(QStringLiteral("香港 01")),
                                        node(QStringLiteral("日本 01"))};
        test::seed(state()).selectedNodeName = QStringLiteral("香港 01");
        HomeActions actions(state());
        // The entry is written by hand in the order code, name, flag, node count, locked.
        await(actions.selectRegion({QStringLiteral("JP"), QStringLiteral("日本"), {}, 1, false}));
        QCOMPARE(state().selectedNodeName(), std::optional<QString>(QStringLiteral("日本 01")));
        QCOMPARE(m_engine->connects, QStringList{node(QStringLiteral("日本 01")).link});
    }

    void regionChoiceWhileConnectingNeverToggles()
    {
        test::seed(state()).subscription = usablePlan();
        test::seed(state()).nodeList = {node(QStringLiteral("香港 01")),
                                        node(QStringLiteral("日本 01"))};
        test::seed(state()).selectedNodeName = QStringLiteral("香港 01");
        // Published directly, without a connect call, so `connects` is still empty and the counts
        // below belong to the region choice alone.
        m_engine->publish(ConnectionStatus::connecting());
        HomeActions actions(state());
        await(actions.selectRegion({QStringLiteral("JP"), QStringLiteral("日本"), {}, 1, false}));
        QCOMPARE(state().selectedNodeName(), std::optional<QString>(QStringLiteral("日本 01")));
        // The choice's own restart, once: the connection ends on the node chosen.
        QCOMPARE(m_engine->disconnects, 1);
        // One disconnect and one connect, the latter with the new node's link. A choice that acted
        // as a press of the button would stop the connection and leave it down.
        QCOMPARE(m_engine->connects, QStringList{node(QStringLiteral("日本 01")).link});
        QCOMPARE(engineState(), QString(kStateConnected));
    }

    // A region with two nodes opens the node picker and leaves the connection alone until
    // `pickNode()` names one.
    void severalNodesAskFirst()
    {
        test::seed(state()).subscription = usablePlan();
        test::seed(state()).nodeList = {node(QStringLiteral("日本 01")),
                                        node(QStringLiteral("🇯🇵 日本 02"))};
        test::seed(state()).selectedNodeName = QStringLiteral("日本 01");
        // Only the first node has a measured latency; the second row has to say so through
        // `hasLatency` rather than show a number.
        test::seed(state()).latencies.insert(QStringLiteral("日本 01"), 80);
        HomeActions actions(state());
        QSignalSpy asked(&actions, &HomeActions::nodePickerRequested);
        await(actions.selectRegion({QStringLiteral("JP"), QStringLiteral("日本"), {}, 2, false}));
        QCOMPARE(asked.size(), 1);
        // The title is flag, space, name and count. The entry passed in has an empty flag, which
        // leaves the space in front.
        QCOMPARE(asked[0][0].toString(), QStringLiteral(" 日本 · 2 个节点"));
        const QVariantList rows = asked[0][1].toList();
        QCOMPARE(rows.size(), 2);
        const auto first = rows[0].value<RegionNodeRow>();
        const auto second = rows[1].value<RegionNodeRow>();
        QVERIFY(first.selected && first.hasLatency && first.latency == 80);
        // The row's title drops the flag emoji, but the node is still picked and stored under its
        // full name, emoji included, as the end of this test shows.
        QCOMPARE(second.title, QStringLiteral("日本 02"));
        QVERIFY(!second.selected && !second.hasLatency);
        QVERIFY(m_engine->connects.isEmpty());  // dismissed: nothing happens

        actions.pickNode(QStringLiteral("🇯🇵 日本 02"));
        QTRY_COMPARE(m_engine->connects.size(), 1);
        QCOMPARE(state().selectedNodeName(), std::optional<QString>(QStringLiteral("🇯🇵 日本 02")));
    }

    // Japan has one node in the user's list and another in the higher plan. It appears once,
    // unlocked, and counts just the usable node: 1, not 2. The United States exists only in the
    // plan, so its entry is locked and counts both names.
    void countryWithAvailableAndLockedNodesIsListedOnce()
    {
        test::seed(state()).nodeList = {node(QStringLiteral("日本 01"))};
        test::seed(state()).memberPlans = {premiumWith(
            {QStringLiteral("日本 09"), QStringLiteral("美国 01"), QStringLiteral("美国 02")})};
        const auto entries = buildRegionEntries(state());
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[0].code, QStringLiteral("JP"));
        QCOMPARE(entries[0].nodeCount, 1);
        QVERIFY(!entries[0].locked);
        QCOMPARE(entries[1].code, QStringLiteral("US"));
        QCOMPARE(entries[1].nodeCount, 2);
        QVERIFY(entries[1].locked);
    }

    void lockedRegionOpensUnlockSheet()
    {
        test::seed(state()).memberPlans = {premiumWith({QStringLiteral("美国 01")})};
        HomeActions actions(state());
        const RegionEntry us{QStringLiteral("US"), QStringLiteral("美国"), {}, 1, true};
        await(actions.selectRegion(us));
        // The sheet is opened for a node's name taken from the plan, not for the region's name.
        QCOMPARE(m_unlocks, QStringList{QStringLiteral("美国 01")});
        // Its nodes vanished before the tap: nothing opens.
        test::seed(state()).memberPlans.clear();
        // The same entry again, now stale: the nodes are looked up at the tap, so the count stays
        // at 1.
        await(actions.selectRegion(us));
        QCOMPARE(m_unlocks.size(), 1);
    }

    void regionPickerRowsShowLockedEntries()
    {
        setAppLanguage(AppLang::hans);
        const QList<RegionEntry> entries{
            {QStringLiteral("JP"), QStringLiteral("日本"), {}, 3, false},
            {QStringLiteral("US"), QStringLiteral("美国"), {}, 1, true}};
        const QVariantList rows = regionPickerRows(entries);
        QCOMPARE(rows[0].value<RegionPickerRow>().subtitle, QStringLiteral("3 个节点"));
        const auto locked = rows[1].value<RegionPickerRow>();
        QVERIFY(locked.locked);
        QCOMPARE(locked.subtitle, QStringLiteral("升级套餐后可用"));
        // The row carries its entry, and `regionEntryFrom()` must give back an equal one, since
        // the choice made from a row depends on it.
        QCOMPARE(regionEntryFrom(locked.entry), entries[1]);
    }

    // ---- Result sheets -------------------------------------------------------

    void liveRecordOpensDetailsOnlyOnCompactPage()
    {
        // A new `HomeActions` behaves as the compact page until `setOverview(true)` is called.
        HomeActions home(state());
        HomeActions overview(state());
        overview.setOverview(true);
        QSignalSpy homeOpened(&home, &HomeActions::sessionSheetRequested);
        QSignalSpy overviewOpened(&overview, &HomeActions::sessionSheetRequested);
        state().setSessionRecord(record(true, QStringLiteral("香港 01"), 0ms));
        QTRY_COMPARE(homeOpened.size(), 1);
        // The signal's first argument is the number of the sheet, the second tells whether the
        // record is live.
        QCOMPARE(homeOpened[0][1].toBool(), true);
        QVERIFY(home.sheetOpen());
        QCOMPARE(overviewOpened.size(), 0);

        // Ended: both pages; the compact one closes its details sheet first.
        QSignalSpy homeClosing(&home, &HomeActions::sessionSheetCloseRequested);
        state().setSessionRecord(record(false, QStringLiteral("香港 01"), 5000ms));
        QTRY_COMPARE(overviewOpened.size(), 1);
        QCOMPARE(homeClosing.size(), 1);
        // The close names the sheet that was opened, so the page cannot shut another one by
        // mistake.
        QCOMPARE(homeClosing[0][0].toInt(), homeOpened[0][0].toInt());
        // Retried, because a sheet that replaces another opens after a pause; with no sheet up,
        // the request comes at once.
        QTRY_COMPARE(homeOpened.size(), 2);
        QCOMPARE(homeOpened[1][1].toBool(), false);
    }

    void siteAnimationOpensNoDetails()
    {
        test::seed(state()).siteAnimation = true;
        HomeActions home(state());
        QSignalSpy opened(&home, &HomeActions::sessionSheetRequested);
        state().setSessionRecord(record(true, QStringLiteral("香港 01"), 0ms));
        // Runs the event loop for a moment, so that a request made late would still be counted.
        QTest::qWait(20);
        QCOMPARE(opened.size(), 0);
    }

    // The two records differ only in bytes received, 10 and then 99. The second counts as a
    // correction of the first: the open sheet is neither closed nor opened again.
    void correctedCopyOpensNoSecondSheet()
    {
        HomeActions home(state());
        QSignalSpy opened(&home, &HomeActions::sessionSheetRequested);
        QSignalSpy closing(&home, &HomeActions::sessionSheetCloseRequested);
        state().setSessionRecord(record(false, QStringLiteral("香港 01"), 5000ms, 10));
        QCOMPARE(opened.size(), 1);
        state().setSessionRecord(record(false, QStringLiteral("香港 01"), 5000ms, 99));
        QTest::qWait(20);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(closing.size(), 0);
    }

    void oldSheetExitKeepsNewSheetsFlag()
    {
        HomeActions home(state());
        QSignalSpy opened(&home, &HomeActions::sessionSheetRequested);
        state().setSessionRecord(record(false, QStringLiteral("香港 01"), 5000ms));
        const int first = opened[0][0].toInt();
        // Replaces the open summary with a details sheet, which gets a number of its own.
        state().setSessionRecord(record(true, QStringLiteral("香港 01"), 0ms));
        QTRY_COMPARE(opened.size(), 2);
        const int second = opened[1][0].toInt();
        QVERIFY(second != first);
        // A closing report with an outdated number must be ignored; otherwise the page would
        // believe that no sheet is up while the second one is showing.
        home.sessionSheetClosed(first);  // the old sheet's exit animation ends late
        QVERIFY(home.sheetOpen());
        home.sessionSheetClosed(second);
        QVERIFY(!home.sheetOpen());
    }

    // The second and third records both arrive before the replacement sheet has opened. They share
    // that one opening, which shows the latest record: two requests in total, the last with live
    // set to false.
    void recordsDuringTheSwapPauseOpenOneSheet()
    {
        HomeActions home(state());
        QSignalSpy opened(&home, &HomeActions::sessionSheetRequested);
        state().setSessionRecord(record(false, QStringLiteral("香港 01"), 5000ms));
        state().setSessionRecord(record(true, QStringLiteral("香港 01"), 0ms));
        state().setSessionRecord(record(false, QStringLiteral("香港 01"), 1000ms));
        QTRY_COMPARE(opened.size(), 2);
        QTest::qWait(30);
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened[1][1].toBool(), false);
    }

    // A reconnect inside the running session (a changed setting) publishes a
    // new live record for the same node: no second details sheet; a new node
    // opens one.
    void reconnectInTheSessionOpensNoDetails()
    {
        HomeActions home(state());
        QSignalSpy opened(&home, &HomeActions::sessionSheetRequested);
        state().setSessionRecord(record(true, QStringLiteral("香港 01"), 0ms));
        QCOMPARE(opened.size(), 1);
        // The sheet is reported closed first, so the missing second request comes from the
        // unchanged node and not from a sheet still being up.
        home.sessionSheetClosed(opened[0][0].toInt());
        state().setSessionRecord(record(true, QStringLiteral("香港 01"), 0ms));
        QCOMPARE(opened.size(), 1);
        state().setSessionRecord(record(true, QStringLiteral("日本 东京 01"), 0ms));
        QCOMPARE(opened.size(), 2);
    }

    // On the overview the connection coming back closes the summary of its
    // loss, and opens nothing.
    void overviewSummaryClosesWhenTheConnectionIsBack()
    {
        // The overview does show the summary of an ended session; a live record then closes it by
        // its number and the count of openings stays at 1.
        HomeActions overview(state());
        overview.setOverview(true);
        QSignalSpy opened(&overview, &HomeActions::sessionSheetRequested);
        QSignalSpy closing(&overview, &HomeActions::sessionSheetCloseRequested);
        state().setSessionRecord(record(false, QStringLiteral("香港 01"), 5000ms));
        QCOMPARE(opened.size(), 1);
        state().setSessionRecord(record(true, QStringLiteral("香港 01"), 0ms));
        QCOMPARE(closing.size(), 1);
        QCOMPARE(closing[0][0].toInt(), opened[0][0].toInt());
        QCOMPARE(opened.size(), 1);
    }

    // ---- Handlers ------------------------------------------------------------

    void routeModeToastNamesTheChosenMode()
    {
        // The handler returns the confirmation it toasts, so the text can be compared across the
        // two pages.
        const auto global = await(pickRouteModeFromHome(state(), RouteMode::global));
        QCOMPARE(global,
                 std::optional<QString>(QStringLiteral("已切换到全局模式：所有访问都走代理")));
        QCOMPARE(state().routeMode(), RouteMode::global);
        // Already in force: the same confirmation.
        const auto again = await(pickRouteModeFromOverview(state(), RouteMode::global));
        QCOMPARE(again, global);
        // One toast for each call: choosing the mode already in force is confirmed again rather
        // than passed over.
        QCOMPARE(m_toasts.texts().size(), 2);
    }

    void protocolChoiceClosesItsPicker()
    {
        // The handle remains the test's: the handler closes the sheet through it but does not
        // delete it, and the count is read afterwards.
        auto* handle = new SheetHandleStub;
        await(pickProtocol(state(), QStringLiteral("cdn"), handle));
        QCOMPARE(state().protocolFilter(), QStringLiteral("cdn"));
        QCOMPARE(handle->closes, 1);
        delete handle;
    }

    // No subscription is seeded, so the reconnect is refused with the loading message. The sheet
    // is closed all the same, and the refusal is both returned and toasted, once.
    void reconnectFromSheetClosesThenToastsRefusal()
    {
        auto* handle = new SheetHandleStub;
        const auto error = await(reconnectFromSheet(state(), handle));
        QCOMPARE(handle->closes, 1);
        QCOMPARE(error, std::optional<QString>(QStringLiteral("正在加载账户信息，请稍候")));
        QCOMPARE(m_toasts.texts(), QStringList{*error});
        delete handle;
    }
};

// Runs on a `QCoreApplication` without a GUI, which suffices because sheets are observed here as
// signals and recorded calls, not as windows.
QTEST_GUILESS_MAIN(TestHomeActions)
#include "tst_homeactions.moc"
