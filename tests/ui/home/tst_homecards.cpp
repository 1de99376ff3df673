/*
 * Checks what the home page's plan, traffic, node and rate displays hold for a given application
 * state, and when they are rebuilt. A test writes fields straight into a fresh AppState through
 * test::seed, then reads either a view from a free build function or the rows and counters of a
 * HomeCardsModel. Where a model already exists, test::notify follows the seeding, since a plain
 * write to a field tells nobody. The rate history tests push statuses through the scripted engine
 * instead, and the chart test passes plain numbers to a static path function. Expected texts are
 * in simplified Chinese, so a test that switches the language switches it back.
 */
#include "app/AppState.h"
#include "app/Country.h"
#include "app/base/Localisation.h"
#include "app/models/PlanTier.h"
#include "engine/ConnectionStatus.h"
#include "support/AppStateSeed.h"
#include "support/ScriptedEngine.h"
#include "support/TestSupport.h"
#include "ui/home/HomeCards.h"
#include "ui/home/HomeCardsModel.h"
#include "ui/home/RateChart.h"
#include "ui/home/RateHistory.h"

#include <QSignalSpy>
#include <QTest>

using namespace tovira;
using tovira::test::ScriptedEngine;

namespace {

// A binary gigabyte, 1,073,741,824 bytes. Being 64 bits wide it keeps products such as 10 * GB
// exact, which would overflow a 32-bit int.
constexpr qint64 GB = 1024LL * 1024 * 1024;

// Builds a subscription with a paid plan, sizes in bytes. A limit of 0 stands for a plan without a
// traffic limit, and a missing expiry for one that runs on for good; the tests below rely on both
// readings.
SubscriptionInfo planWith(qint64 used, qint64 limit, std::optional<QDateTime> expiry = std::nullopt)
{
    SubscriptionInfo info;
    info.hasPlan = true;
    info.planName = QStringLiteral("标准会员");
    info.usedBytes = used;
    info.transferEnable = limit;
    info.expiresAt = expiry;
    return info;
}

}  // namespace

class TestHomeCards : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempSettings> m_settings;
    // Declared after the settings, so even without cleanup() the state would be destroyed before
    // the temporary settings it was created under.
    std::unique_ptr<AppState> m_state;
    // Borrowed: the AppState owns the engine. The pointer is valid from init() until cleanup()
    // destroys the state.
    ScriptedEngine* m_engine = nullptr;
    AppState& state() { return *m_state; }

private slots:
    // Runs once, before the first test. The language belongs to the whole process and not to the
    // AppState, so init() does not renew it and a test that changes it has to restore it.
    void initTestCase() { setAppLanguage(AppLang::hans); }

    // Runs before each test and again before each data row, so nothing seeded by one row is left
    // for the next.
    void init()
    {
        // The temporary settings must be in place before the AppState is constructed below.
        m_settings = std::make_unique<test::TempSettings>();
        auto engine = std::make_unique<ScriptedEngine>();
        // Taken before the move, because afterwards the unique_ptr is empty and the test would
        // have no way to publish statuses.
        m_engine = engine.get();
        m_state = std::make_unique<AppState>(std::move(engine));
        // A fixed locale name keeps the state the same whatever locale the test machine uses.
        test::seed(state()).systemLocaleName = QStringLiteral("en_US");
    }

    // Destroys the state, and with it the engine, while the temporary settings still exist. From
    // here until the next init() m_engine must not be used.
    void cleanup() { m_state.reset(); }

    void planCard_data()
    {
        QTest::addColumn<SubscriptionInfo>("subscription");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("unusable");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<bool>("barFull");
        QTest::addColumn<QString>("usedText");
        QTest::addColumn<QString>("actionText");

        SubscriptionInfo noPlan;
        // A subscription object without a plan gives the "offer" card. Only the kind is compared
        // for this row, as planCard() returns early for any kind other than "plan"; the remaining
        // values just fill the columns.
        QTest::newRow("no plan") << noPlan << "offer" << true << 0.0 << false << ""
                                 << "";
        QTest::newRow("half used")
            << planWith(5 * GB, 10 * GB, QDateTime::currentDateTime().addDays(3)) << "plan" << false
            << 0.5 << false << "已用 5 GB / 10 GB"
            << "续费 / 升级";
        // A plan without a limit shows only what was used, with an empty bar.
        QTest::newRow("no limit") << planWith(3 * GB, 0) << "plan" << false << 0.0 << false
                                  << "已用 3 GB"
                                  << "续费 / 升级";
        // Used up: no longer usable, a full orange bar and the renewal.
        QTest::newRow("used up") << planWith(10 * GB, 10 * GB) << "plan" << true << 1.0 << true
                                 << "已用 10 GB / 10 GB"
                                 << "立即续费";
    }

    // Seeds the row's subscription and compares the view built from it. No model and no
    // notification are involved, because buildPlanCard() reads the state directly.
    void planCard()
    {
        QFETCH(SubscriptionInfo, subscription);
        QFETCH(QString, kind);
        QFETCH(bool, unusable);
        QFETCH(double, ratio);
        QFETCH(bool, barFull);
        QFETCH(QString, usedText);
        QFETCH(QString, actionText);
        test::seed(state()).subscription = subscription;
        const PlanCardView view = buildPlanCard(state());
        QCOMPARE(view.kind, kind);
        if (view.kind != QLatin1String("plan"))
            return;
        QCOMPARE(view.unusable, unusable);
        QCOMPARE(view.ratio, ratio);
        QCOMPARE(view.barFull, barFull);
        QCOMPARE(view.usedText, usedText);
        QCOMPARE(view.actionText, actionText);
        // The expected title goes through the same localisation as node names, so the check does
        // not depend on how that function rewrites the plan name.
        QCOMPARE(view.title, localizeNodeText(QStringLiteral("标准会员")));
    }

    // No subscription at all differs from a subscription without a plan: the first gives kind
    // "none", the second "offer" (see the "no plan" row). The traffic card still sets showPlanCard
    // here, so that flag alone does not mean there is a plan card to draw.
    void planCardWithoutSubscriptionTakesNoSpace()
    {
        QCOMPARE(buildPlanCard(state()).kind, QStringLiteral("none"));
        QVERIFY(buildTrafficCard(state()).showPlanCard);
    }

    void planCardExpiryTexts_data()
    {
        QTest::addColumn<QString>("planName");
        QTest::addColumn<int>("daysAhead");  // 0: no expiry, -1: expired, INT_MAX: unreadable
        QTest::addColumn<QString>("text");
        QTest::newRow("days") << "标准会员" << 3 << "3 天后到期";
        QTest::newRow("expired") << "标准会员" << -1 << "已到期";
        // This row and the next both leave the expiry empty, so the plan name alone decides
        // between the daily reset text and the lifetime text.
        QTest::newRow("free trial") << "免费体验" << 0 << "每天 0 点重置";
        QTest::newRow("lifetime") << "标准会员" << 0 << "长期有效";
        QTest::newRow("unreadable") << "标准会员" << INT_MAX << "到期 --";
    }

    // One "now" serves both for the seeded expiry and for the builder. With two clock readings the
    // time left would shrink between them and a row near a boundary could change its text.
    void planCardExpiryTexts()
    {
        QFETCH(int, daysAhead);
        QFETCH(QString, planName);
        QFETCH(QString, text);
        const QDateTime now = QDateTime::currentDateTime();
        auto info = planWith(0, 10 * GB);
        info.planName = planName;
        info.expiryUnknown = daysAhead == INT_MAX;
        // A future expiry is set one minute short of full days: 3 gives 3 * 86400 - 60 = 259140
        // seconds, which must still read as 3 days, so a started day counts as whole. A value of
        // -1 gives exactly one day ago. For 0 and INT_MAX expiresAt stays empty, and the latter is
        // told apart by expiryUnknown.
        if (daysAhead != 0 && !info.expiryUnknown)
            info.expiresAt = now.addSecs(daysAhead * 86400 - (daysAhead > 0 ? 60 : 0));
        test::seed(state()).subscription = info;
        QCOMPARE(buildPlanCard(state(), now).expiryText, text);
    }

    // The large number is what is left, not what was used: 10 GB less 1 GB gives "9" and "GB",
    // split so that number and unit can be shown separately.
    void trafficCard()
    {
        test::seed(state()).subscription = planWith(GB, 10 * GB);
        TrafficCardView view = buildTrafficCard(state());
        QVERIFY(!view.showPlanCard);
        QCOMPARE(view.caption, QStringLiteral("本月流量"));
        QCOMPARE(view.remainingNumber, QStringLiteral("9"));
        QCOMPARE(view.remainingUnit, QStringLiteral("GB"));
        QCOMPARE(view.limitText, QStringLiteral("10 GB"));
        QVERIFY(!view.nearlyUsed);
        QCOMPARE(view.expiryText, QStringLiteral("长期有效"));

        // 19 * GB / 2 is 9.5 GB in whole-number arithmetic. With 95 % used the warning flag must
        // be set, while the 10 % above must leave it off.
        test::seed(state()).subscription = planWith(19 * GB / 2, 10 * GB);
        QVERIFY(buildTrafficCard(state()).nearlyUsed);
    }

    // A plan without a traffic limit says "不限", not "0 B 剩余 / 0 B".
    void trafficCardWithoutLimitSaysUnlimited()
    {
        test::seed(state()).subscription = planWith(2 * GB, 0);
        const TrafficCardView view = buildTrafficCard(state());
        QVERIFY(view.unlimited);
        QCOMPARE(view.remainingNumber, QStringLiteral("不限"));
        QVERIFY(view.limitText.isEmpty());
        // With a limit of 0 there is nothing to divide by, so the ratio is a plain 0 and the bar
        // stays empty.
        QCOMPARE(view.ratio, 0.0);
        QCOMPARE(view.usedText, QStringLiteral("已用 2 GB"));
    }

    // Favourites first, each group by latency, unmeasured last within its group.
    void commonNodesOrder()
    {
        // A and B are favourites, B with 300 ms and A unmeasured; C is measured at 20 ms but is no
        // favourite. B leads its group because it has a latency, A follows, and C comes last
        // although it is the fastest of all.
        test::seed(state()).nodeList = {{QStringLiteral("A"), QStringLiteral("a")},
                                        {QStringLiteral("B"), QStringLiteral("b")},
                                        {QStringLiteral("C"), QStringLiteral("c")}};
        test::seed(state()).favoriteNames = {QStringLiteral("A"), QStringLiteral("B")};
        test::seed(state()).latencies = {{QStringLiteral("B"), 300}, {QStringLiteral("C"), 20}};
        QStringList names;
        for (const NodeInfo& node : commonNodes(state())) names.append(node.name);
        QCOMPARE(names, (QStringList{"B", "A", "C"}));
    }

    // Covers the cut to six rows and how finely the model reports changes. A view that got a reset
    // instead of a row change would have to rebuild all its rows.
    void commonNodesKeepsSixAndReportsOnlyChangedRows()
    {
        for (int i = 0; i < 8; ++i)
            test::seed(state()).nodeList.append(
                {QStringLiteral("🇯🇵 日本 %1").arg(i), QStringLiteral("l")});
        // Latencies 10 to 17 in list order make the rank equal to the index, so row 2 below is
        // node 2 and nodes 6 and 7 drop out.
        for (int i = 0; i < 8; ++i)
            test::seed(state()).latencies.insert(test::seed(state()).nodeList[i].name, 10 + i);
        HomeCardsModel cards(state());
        CommonNodesModel& rows = *cards.commonNodes();
        QCOMPARE(rows.count(), 6);
        // The flag in front of the node name is not part of the title; the country is offered
        // separately as a code.
        QCOMPARE(rows.valueAt(0, QStringLiteral("title")).toString(),
                 localizeNodeText(QStringLiteral("日本 0")));
        QCOMPARE(rows.valueAt(0, QStringLiteral("countryCode")).toString(), QStringLiteral("JP"));

        // The spies are attached after the model has filled itself, so its first rows are not
        // counted.
        QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&rows, &QAbstractItemModel::modelReset);
        // Node 2 goes from 12 to 13 and now ties with node 3. The tie leaves node 2 in front, so
        // one row differs in its latency and no row moves.
        test::seed(state()).latencies[test::seed(state()).nodeList[2].name] =
            13;  // same rank order
        test::notify(state());
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed[0][0].toModelIndex().row(), 2);
        QCOMPARE(reset.size(), 0);
    }

    // The state notifies for many things the cards do not show (a sweep
    // starting, the route mode, the coupon); only their own inputs rebuild them.
    void cardsRebuildOnlyWhenTheirInputsChange()
    {
        test::seed(state()).nodeList = {{QStringLiteral("日本 01"), QStringLiteral("a")},
                                        {QStringLiteral("美国 01"), QStringLiteral("b")}};
        test::seed(state()).selectedNodeName = QStringLiteral("日本 01");
        HomeCardsModel cards(state());
        // Taken as a baseline, so the test does not depend on how many builds the constructor
        // needs.
        const int built = cards.rebuildCount();

        // Three notifications follow, two after changes to fields the cards do not use and one
        // after no change at all. None may raise the count.
        test::seed(state()).pingingAll = true;
        test::notify(state());
        test::seed(state()).couponCode = QStringLiteral("SAVE");
        test::seed(state()).routeMode = RouteMode::global;
        test::notify(state());
        test::notify(state());
        QCOMPARE(cards.rebuildCount(), built);

        // Until now neither node had a latency. With 90 ms the second node is the only measured
        // one and moves ahead of the first.
        test::seed(state()).latencies.insert(QStringLiteral("美国 01"), 90);
        test::notify(state());
        QCOMPARE(cards.rebuildCount(), built + 1);
        // The measured node now ranks first.
        QCOMPARE(cards.commonNodes()->valueAt(0, QStringLiteral("name")).toString(),
                 QStringLiteral("美国 01"));
        QCOMPARE(cards.commonNodes()->valueAt(0, QStringLiteral("latency")).toInt(), 90);
        test::seed(state()).selectedNodeName = QStringLiteral("美国 01");
        test::notify(state());
        QCOMPARE(cards.rebuildCount(), built + 2);
        QCOMPARE(cards.currentNode().latency.toInt(), 90);
        // A language change rebuilds the cards without test::notify, because the texts depend on
        // it while the state does not change.
        setAppLanguage(AppLang::en);
        QCOMPARE(cards.rebuildCount(), built + 3);
        setAppLanguage(AppLang::hans);
    }

    // The cards serve the pages of both layouts. While the pages that told are
    // all hidden, a new latency (each health check brings one) or language
    // changes nothing; the first page shown brings the cards up to date at
    // once, reporting only the row that changed.
    void theCardsOfHiddenPagesHoldTheirValuesUntilShown()
    {
        test::seed(state()).nodeList = {{QStringLiteral("日本 01"), QStringLiteral("a")},
                                        {QStringLiteral("美国 01"), QStringLiteral("b")}};
        test::seed(state()).latencies = {{QStringLiteral("日本 01"), 50},
                                         {QStringLiteral("美国 01"), 90}};
        test::seed(state()).selectedNodeName = QStringLiteral("日本 01");
        HomeCardsModel cards(state());
        // Plain objects stand in for the two pages; the model needs them just to tell one page
        // from another.
        QObject home;
        QObject overview;
        // Before any page has told, the cards follow the state, as the tests above rely on. This
        // first report, being "hidden", is what stops them.
        cards.setPageShown(&home, false);
        QVERIFY(!cards.live());
        const int built = cards.rebuildCount();
        QSignalSpy currentNode(&cards, &HomeCardsModel::currentNodeChanged);
        QSignalSpy rows(cards.commonNodes(), &QAbstractItemModel::dataChanged);

        test::seed(state()).latencies.insert(QStringLiteral("日本 01"), 60);
        test::notify(state());
        QCOMPARE(cards.rebuildCount(), built);
        QCOMPARE(currentNode.size(), 0);
        QCOMPARE(rows.size(), 0);
        QCOMPARE(cards.currentNode().latency.toInt(), 50);
        QCOMPARE(cards.commonNodes()->valueAt(0, QStringLiteral("latency")).toInt(), 50);

        // The other layout's page, shown.
        cards.setPageShown(&overview, true);
        QVERIFY(cards.live());
        QCOMPARE(cards.rebuildCount(), built + 1);
        QCOMPARE(currentNode.size(), 1);
        QCOMPARE(cards.currentNode().latency.toInt(), 60);
        QCOMPARE(rows.size(), 1);
        // At 60 ms the first node is still ahead of the other's 90 ms, so no row moves. The spy's
        // third argument is the list of changed roles.
        QCOMPARE(rows[0][0].toModelIndex().row(), 0);
        QCOMPARE(rows[0][2].value<QList<int>>().size(), 1);  // the latency alone
        QCOMPARE(cards.commonNodes()->valueAt(0, QStringLiteral("latency")).toInt(), 60);

        // Both hidden, then gone: with no page left the cards follow the state.
        cards.setPageShown(&overview, false);
        // Two changes pile up while hidden, a language and a latency. The single rebuild at the
        // end must bring both.
        setAppLanguage(AppLang::en);
        test::seed(state()).latencies.insert(QStringLiteral("日本 01"), 70);
        test::notify(state());
        QCOMPARE(cards.rebuildCount(), built + 1);
        QCOMPARE(cards.currentNode().latency.toInt(), 60);
        // The page forgotten first leaves the other one registered and hidden, so the cards still
        // hold their values.
        cards.forgetPage(&home);
        QVERIFY(!cards.live());
        // With the last page gone the cards are live at once, but the rebuild waits for the event
        // loop. QTRY_COMPARE below runs that loop; a plain QCOMPARE would still see the old count.
        cards.forgetPage(&overview);
        QVERIFY(cards.live());
        QCOMPARE(cards.rebuildCount(), built + 1);  // not while the last page is torn down
        QTRY_COMPARE(cards.rebuildCount(), built + 2);
        QCOMPARE(cards.currentNode().latency.toInt(), 70);
        QCOMPARE(cards.currentNode().title, QStringLiteral("Japan 01"));  // in the new language
        setAppLanguage(AppLang::hans);
    }

    // The selected node's load of 90 against 20 elsewhere makes the view name the other node.
    // Latency is left unmeasured on purpose of the check that it then comes as an invalid value
    // and not as 0.
    void currentNodeSuggestsAQuieterNode()
    {
        test::seed(state()).nodeList = {{QStringLiteral("busy"), QStringLiteral("a")},
                                        {QStringLiteral("quiet"), QStringLiteral("b")}};
        test::seed(state()).selectedNodeName = QStringLiteral("busy");
        NodeStatus busy;
        busy.load = 90;
        NodeStatus quiet;
        quiet.load = 20;
        test::seed(state()).nodeStatuses.insert(QStringLiteral("busy"), busy);
        test::seed(state()).nodeStatuses.insert(QStringLiteral("quiet"), quiet);
        const CurrentNodeView view = buildCurrentNode(state());
        QVERIFY(view.hasNode);
        QVERIFY(view.hasLoad);
        QCOMPARE(view.load, 90);
        QVERIFY(!view.latency.isValid());
        QCOMPARE(view.suggestionName, QStringLiteral("quiet"));

        // With neither a selection nor any node, the title depends on whether the account is still
        // loading: a waiting text first, then the text for no available node.
        test::seed(state()).selectedNodeName.reset();
        test::seed(state()).nodeList.clear();
        test::seed(state()).accountLoading = true;
        QCOMPARE(buildCurrentNode(state()).title, QStringLiteral("加载中…"));
        test::seed(state()).accountLoading = false;
        QCOMPARE(buildCurrentNode(state()).title, QStringLiteral("暂无可用节点"));
    }

    // One sample per second of connection, 60 at most, cleared on disconnect.
    void rateHistory()
    {
        // The history listens to the state's engine, which is the same object m_engine points to,
        // so publishing there reaches it without test::notify.
        RateHistory history(state().connectionEngine());
        m_engine->publish(ConnectionStatus::connected(1, 100, 200));
        m_engine->publish(
            ConnectionStatus::connected(1, 999, 999));  // same elapsed text: nothing new
        QCOMPARE(history.up(), (QList<double>{100}));
        QCOMPARE(history.down(), (QList<double>{200}));
        // Together with the first sample this makes 62. The cap of 60 drops the two oldest, so the
        // list runs from 3 to 62.
        for (int s = 2; s <= 62; ++s) m_engine->publish(ConnectionStatus::connected(s, s, s));
        QCOMPARE(history.up().size(), 60);
        QCOMPARE(history.up().first(), 3.0);
        QCOMPARE(history.up().last(), 62.0);
        // Attached after the samples, so it counts just the clearing. Both lists are emptied under
        // a single signal.
        QSignalSpy changed(&history, &RateHistory::changed);
        m_engine->disconnect();
        QVERIFY(history.up().isEmpty());
        QVERIFY(history.down().isEmpty());
        QCOMPARE(changed.size(), 1);
    }

    // Hidden, the histories keep their samples but tell no chart; shown
    // again, they tell once.
    void rateHistoryOfAHiddenPage()
    {
        RateHistory history(state().connectionEngine());
        history.setLive(false);
        QSignalSpy changed(&history, &RateHistory::changed);
        for (int s = 1; s <= 3; ++s) m_engine->publish(ConnectionStatus::connected(s, s, s));
        QCOMPARE(history.up(), (QList<double>{1, 2, 3}));
        QCOMPARE(changed.size(), 0);
        history.setLive(true);
        QCOMPARE(changed.size(), 1);
        history.setLive(false);
        history.setLive(true);
        QCOMPARE(changed.size(), 1);  // nothing new while hidden: nothing to tell
    }

    // Pins the mapping from samples to points. On a height of 100, the margins of 12 above and 10
    // below leave 78 for the curve.
    void rateChartGeometry()
    {
        const QSizeF size(590, 100);
        QVERIFY(RateChart::linePath({5000}, size).isEmpty());  // one sample: the baseline
        // Sixty samples have 59 gaps, so a width of 590 puts them exactly 10 apart. The single
        // 4096 at the end is the maximum that sets the scale.
        QList<double> samples(60, 0.0);
        samples[59] = 4096;
        const QPainterPath path = RateChart::linePath(samples, size);
        QCOMPARE(path.elementAt(0).x, 0.0);         // the oldest of 60 on the left edge
        QCOMPARE(path.elementAt(0).y, 100.0 - 10);  // zero 10 above the bottom
        const auto last = path.elementAt(path.elementCount() - 1);
        QCOMPARE(last.x, 590.0);  // the newest on the right edge
        QCOMPARE(last.y, 12.0);   // the maximum 12 below the top
        // Below 1 KB/s the scale stays at 1 KB/s: 512 B/s sits halfway.
        const QPainterPath small = RateChart::linePath({0, 512}, size);
        QCOMPARE(small.elementAt(small.elementCount() - 1).y, 100.0 - 10 - 0.5 * 78);
    }
};

// Runs with a core application, so no display is needed, yet there is an event loop for
// QTRY_COMPARE. The moc include below has to stay, because the Q_OBJECT class is defined in this
// source file.
QTEST_GUILESS_MAIN(TestHomeCards)
#include "tst_homecards.moc"
