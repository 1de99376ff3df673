// The nodes page's decisions without a window: which rows search, filter and
// folding leave, how a latency result reaches one row, and the page's actions.
#include "FakePanel.h"
#include "app/AppState.h"
#include "app/base/Localisation.h"
#include "panel/PanelClient.h"
#include "support/AppStateSeed.h"
#include "support/ScriptedEngine.h"
#include "support/TestSupport.h"
#include "support/ToastRecorder.h"
#include "ui/kit/SheetOpeners.h"
#include "ui/kit/TierStyle.h"
#include "ui/nodes/NodesPageState.h"

#include <QSignalSpy>
#include <QtTest>

using namespace tovira;
using tovira::test::await;
using tovira::test::ScriptedEngine;

namespace {

// The name ends the link, so each node has a link of its own. That matters because the scripted
// engine keys its latencies by link and records probes and connects as links: node(kUs).link is
// the key for kUs.
NodeInfo node(const QString& name)
{
    return {name, QStringLiteral("socks://127.0.0.1:1080#") + name};
}

// Fills in load, services and the free flag; the other fields keep their defaults. Lower load
// means less busy, and the page recommends a node by it.
NodeStatus status(int load, QStringList unlock = {}, bool free = false)
{
    NodeStatus value;
    value.load = load;
    value.unlock = std::move(unlock);
    value.free = free;
    return value;
}

// Price and traffic grow with the level, so the tiers are told apart by every field: level 1 gets
// a month price of 2000 and a transfer of 200. Featured names that are not in the node list show
// up as locked rows.
PlanTier tier(qint64 id, const QString& name, int level, QStringList featured = {})
{
    PlanTier value;
    value.plan.id = id;
    value.plan.name = name;
    value.plan.prices = {{QStringLiteral("month_price"), 1000 * (level + 1)}};
    value.plan.transferEnable = 100 * (level + 1);
    value.level = level;
    value.featuredNodes = std::move(featured);
    return value;
}

// The expiry lies 30 days after the moment of the call, so the plan is valid whenever the tests
// run. The plan's name must equal that of a member plan for the page to find a tier; tierCaption()
// shows the case where it does not.
SubscriptionInfo subscription(const QString& plan)
{
    SubscriptionInfo value;
    value.planName = plan;
    value.hasPlan = true;
    value.expiresAt = QDateTime::currentDateTime().addDays(30);
    return value;
}

// Writes headers as "#" plus the region and nodes by their name, so that one comparison covers
// grouping, order and folding together.
QStringList rowNames(const NodeListModel& model)
{
    QStringList names;
    for (const NodeListRow& row : model.nodeRows())
        names.append(row.kind == NodeListRow::Kind::header ? QLatin1Char('#') + row.region
                                                           : row.name);
    return names;
}

// The contents of these names matter to the tests: searches match parts of them, and the prefix 独享
// puts kExclusive under the filter of that name. kLockedJapan is not part of the node list and
// comes in only as a featured node of the highest tier.
const QString kJapan = QStringLiteral("日本 东京 01");
const QString kHongKong = QStringLiteral("香港 02");
const QString kSingapore = QStringLiteral("新加坡 03");
const QString kUs = QStringLiteral("美国 洛杉矶 04");
const QString kExclusive = QStringLiteral("独享 英国 伦敦 05");
const QString kLockedJapan = QStringLiteral("日本 大阪 VIP");

}  // namespace

// Tests the page object directly on an AppState whose engine is scripted, so no window or core is
// involved. init() builds a fresh state for each test. A test then changes data through
// test::seed() and calls test::notify(), upon which the page takes the new values up. Results are
// read from the page's properties, from the rows of its two models, and from what the engine
// recorded.
class TestNodesPageState : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempSettings> m_settings;
    // Not owned: the engine belongs to m_state, so this pointer is valid only from init() until
    // cleanup() destroys the state.
    ScriptedEngine* m_engine = nullptr;
    std::unique_ptr<AppState> m_state;

    // The common starting point, on which the expected lists of most tests rest. Loads are 72 for
    // Japan, 91 for Hong Kong and 46 for Singapore, while kUs and kExclusive have no status at
    // all. Netflix runs in Japan and Hong Kong, ChatGPT in Japan and Singapore, and only Hong Kong
    // is free. Japan is the selected node, and the account is on the middle one of three tiers.
    void fill()
    {
        AppState& state = *m_state;
        test::seed(state).subscription = subscription(QStringLiteral("标准 VIP"));
        test::seed(state).nodeList = {node(kJapan), node(kHongKong), node(kSingapore), node(kUs),
                                      node(kExclusive)};
        test::seed(state).nodeStatuses.insert(kJapan, status(72, {"Netflix", "ChatGPT"}));
        test::seed(state).nodeStatuses.insert(kHongKong, status(91, {"Netflix"}, true));
        test::seed(state).nodeStatuses.insert(kSingapore, status(46, {"ChatGPT"}));
        test::seed(state).memberPlans = {tier(1, QStringLiteral("轻量 VIP"), 0),
                                         tier(2, QStringLiteral("标准 VIP"), 1),
                                         tier(3, QStringLiteral("重度 VIP"), 2, {kLockedJapan})};
        test::seed(state).selectedNodeName = kJapan;
        test::notify(state);
    }

private slots:
    void init()
    {
        m_settings = std::make_unique<test::TempSettings>();
        auto engine = std::make_unique<ScriptedEngine>();
        // The pointer has to be taken before the next line moves the engine into the state. The
        // temporary settings are made first, so that they are in place when the state is created.
        m_engine = engine.get();
        m_state = std::make_unique<AppState>(std::move(engine));
        fill();
    }

    void cleanup()
    {
        m_state.reset();
        // The language is global and not part of the state, so a test that switched to English
        // would otherwise affect the next one, even when it returned early.
        setAppLanguage(AppLang::hans);
    }

    // Levels outside 0 to 2 take the style of the nearest end: -1 gives level 0 and 7 gives level
    // 2. The colours are written as alpha, red, green, blue. A background is its foreground colour
    // with a lower alpha, 0x24 or 0x1F of 0xFF, and only the highest level has a gradient.
    void tierStyles_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QRgb>("color");
        QTest::addColumn<QRgb>("background");
        QTest::addColumn<bool>("gradient");
        QTest::newRow("below") << -1 << 0 << "wave" << 0xFF7FB0FFu << 0x247FB0FFu << false;
        QTest::newRow("lite") << 0 << 0 << "wave" << 0xFF7FB0FFu << 0x247FB0FFu << false;
        QTest::newRow("standard") << 1 << 1 << "globe" << 0xFF34E1C4u << 0x2434E1C4u << false;
        QTest::newRow("premium") << 2 << 2 << "crown" << 0xFFFFD27Au << 0x1FFFD27Au << true;
        QTest::newRow("above") << 7 << 2 << "crown" << 0xFFFFD27Au << 0x1FFFD27Au << true;
    }

    void tierStyles()
    {
        QFETCH(int, level);
        QFETCH(int, expected);
        QFETCH(QString, icon);
        QFETCH(QRgb, color);
        QFETCH(QRgb, background);
        QFETCH(bool, gradient);
        const TierStyle style = tierStyle(level);
        QCOMPARE(style.level(), expected);
        QCOMPARE(style.icon(), icon);
        QCOMPARE(style.color().rgba(), color);
        QCOMPARE(style.background().rgba(), background);
        QCOMPARE(style.hasGradient(), gradient);
        if (gradient) {
            QCOMPARE(style.gradientStart().rgba(), 0xFFFFD27Au);
            QCOMPARE(style.gradientEnd().rgba(), 0xFFFF8A65u);
        }
    }

    void groupsFollowRegionOrder()
    {
        NodesPageState page(*m_state);
        QCOMPARE(rowNames(*page.nodes()), (QStringList{"#亚洲", kJapan, kHongKong, kSingapore,
                                                       "#美洲", kUs, "#欧洲", kExclusive}));
        // Three headers and five nodes make eight rows. Row 4 is the header of 美洲, after the first
        // header and its three nodes, and only the very first header carries the firstHeader flag.
        // The count in a header is that of its nodes, while shownCount() leaves the headers out.
        const auto& rows = page.nodes()->nodeRows();
        QVERIFY(rows.first().firstHeader);
        QVERIFY(!rows[4].firstHeader);
        QCOMPARE(rows.first().count, 3);
        QVERIFY(rows.first().cardTop);
        QVERIFY(rows.last().cardBottom);
        QCOMPARE(page.shownCount(), 5);
        QCOMPARE(page.shownCountText(), QStringLiteral("可用节点 · 5"));
    }

    // The panel by itself writes vless names with "+" for a blank and puts
    // account entries (copies of its first server) in front: the rows read
    // the real names, find their statuses and their "[CF]" twin, and the
    // entries sit under "其他" with no country and are not the current node.
    void standardPanelSubscription()
    {
        test::FakePanel panel;
        QVERIFY(panel.listen());
        panel.useStandardPanel(true);
        qputenv("TOVIRA_TEST_PANEL_ADDRESS", panel.baseAddress().toUtf8());
        await(panelClient().setAuthToken(QStringLiteral("token-1")));
        // The seeded selection and statuses are dropped, so what is checked below must come from
        // the panel's answers. With nothing selected the page has to choose the current node
        // itself, and that must be kJapan and not one of the account entries.
        test::seed(*m_state).selectedNodeName = std::nullopt;
        test::seed(*m_state).nodeStatuses.clear();
        await(m_state->refreshAccount());
        QCOMPARE(m_state->loadError(), std::nullopt);
        QTRY_VERIFY(!m_state->nodeStatuses().isEmpty());

        NodesPageState page(*m_state);
        const QString remaining = QStringLiteral("剩余流量：190.69 GB");
        const QString reset = QStringLiteral("距离下次重置剩余：12 天");
        const QString expiry = QStringLiteral("套餐到期：2027-01-01");
        QCOMPARE(rowNames(*page.nodes()),
                 (QStringList{"#亚洲", kJapan, kHongKong, kSingapore, "#美洲", kUs, "#其他",
                              remaining, reset, expiry}));
        QHash<QString, NodeListRow> byName;
        for (const NodeListRow& row : page.nodes()->nodeRows()) byName.insert(row.name, row);
        QVERIFY(byName[kJapan].current);
        QCOMPARE(byName[kJapan].load, std::optional<int>(72));
        QCOMPARE(byName[kJapan].services, (QStringList{"Netflix", "ChatGPT"}));
        // The twin with the "[CF]" suffix has no row of its own in the list above. It is kept
        // beside its node as the alternative for kJapan.
        QCOMPARE(m_state->mainlandAlternatives().value(kJapan).name,
                 kJapan + QStringLiteral(" [CF]"));
        QCOMPARE(byName[kUs].load, std::optional<int>(20));
        for (const QString& entry : {remaining, reset, expiry}) {
            // A default-made CountryInfo stands for no country, although the text of an entry is
            // parsed like any node name.
            QCOMPARE(byName[entry].country, CountryInfo());
            QVERIFY(!byName[entry].current);
        }
        // Signs the client out again, as it is reached through a function and outlives this test,
        // while the panel it talked to is local.
        await(panelClient().setAuthToken(std::nullopt));
    }

    // Each row gives the query, the nodes and the locked nodes it must leave. A query is matched
    // against names and services, without regard to case or to blanks around it. "tokyo" finds
    // nothing, because the name spells the city in Chinese. "VIP" finds only the locked node, so
    // the name of the account's plan is not searched.
    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("nodes");
        QTest::addColumn<QStringList>("locked");
        QTest::newRow("country name") << "日本" << QStringList{kJapan} << QStringList{kLockedJapan};
        QTest::newRow("service") << "netflix" << QStringList{kJapan, kHongKong} << QStringList{};
        QTest::newRow("trimmed, any case")
            << "  ChatGPT " << QStringList{kJapan, kSingapore} << QStringList{};
        QTest::newRow("latin words only in the name") << "tokyo" << QStringList{} << QStringList{};
        QTest::newRow("name") << "VIP" << QStringList{} << QStringList{kLockedJapan};
        QTest::newRow("city") << "伦敦" << QStringList{kExclusive} << QStringList{};
    }

    void search()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, nodes);
        QFETCH(QStringList, locked);
        NodesPageState page(*m_state);
        page.setSearchText(query);
        QStringList shown;
        for (const NodeListRow& row : page.nodes()->nodeRows()) {
            if (row.kind == NodeListRow::Kind::node)
                shown.append(row.name);
        }
        QCOMPARE(shown, nodes);
        QStringList lockedShown;
        for (const LockedNodeRow& row : page.lockedNodes()->lockedRows())
            lockedShown.append(row.name);
        QCOMPARE(lockedShown, locked);
        // The locked section shows exactly when at least one locked node matches, so the page does
        // not keep an empty section during a search.
        QCOMPARE(page.showLocked(), !locked.isEmpty());
    }

    // The favourites are given as kUs, kJapan but expected as kJapan, kUs: the filter keeps the
    // order of the list, not the order in which they were marked. The streaming filter leaves out
    // kUs and kExclusive, which have no status and so no services. Locked nodes show under 全部
    // alone, and the text for no match stays empty while there are rows.
    void filters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("favorites");
        QTest::addColumn<QStringList>("nodes");
        QTest::addColumn<QString>("noMatch");
        QTest::addColumn<bool>("locked");
        QTest::newRow("all") << "全部" << QStringList{}
                             << QStringList{kJapan, kHongKong, kSingapore, kUs, kExclusive} << ""
                             << true;
        QTest::newRow("free") << "免费" << QStringList{} << QStringList{kHongKong} << "" << false;
        QTest::newRow("streaming") << "流媒体" << QStringList{}
                                   << QStringList{kJapan, kHongKong, kSingapore} << "" << false;
        QTest::newRow("exclusive")
            << "独享" << QStringList{} << QStringList{kExclusive} << "" << false;
        QTest::newRow("favourites")
            << "收藏" << QStringList{kUs, kJapan} << QStringList{kJapan, kUs} << "" << false;
        QTest::newRow("no favourites") << "收藏" << QStringList{} << QStringList{}
                                       << "还没有收藏节点\n长按节点或点星标即可收藏" << false;
    }

    void filters()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, favorites);
        QFETCH(QStringList, nodes);
        QFETCH(QString, noMatch);
        QFETCH(bool, locked);
        test::seed(*m_state).favoriteNames = favorites;
        test::notify(*m_state);
        NodesPageState page(*m_state);
        QCOMPARE(page.filterKeys(), (QStringList{"全部", "免费", "流媒体", "独享", "收藏"}));
        page.setFilter(filter);
        QStringList shown;
        for (const NodeListRow& row : page.nodes()->nodeRows()) {
            if (row.kind == NodeListRow::Kind::node)
                shown.append(row.name);
        }
        QCOMPARE(shown, nodes);
        QCOMPARE(page.noMatchText(), noMatch);
        QCOMPARE(page.showLocked(), locked);
    }

    void noMatchTexts_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("text");
        QTest::newRow("streaming")
            << "流媒体"
            << "各节点的流媒体解锁正在检测中\n每 6 小时更新一次，请稍后再来看";
        QTest::newRow("other") << "免费"
                               << "没有符合条件的节点";
    }

    void noMatchTexts()
    {
        QFETCH(QString, filter);
        QFETCH(QString, text);
        // The free flag and the services both come from the statuses, so without them either
        // filter leaves no row. Streaming then has a text of its own, while the free filter falls
        // back to the general one.
        test::seed(*m_state).nodeStatuses.clear();
        test::notify(*m_state);
        NodesPageState page(*m_state);
        page.setFilter(filter);
        QCOMPARE(page.noMatchText(), text);
    }

    // Folding removes the group's rows and nothing else; a latency result
    // changes exactly its row.
    void rowsChangeOneByOne()
    {
        NodesPageState page(*m_state);
        NodeListModel& model = *page.nodes();
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        page.toggleRegion(QStringLiteral("亚洲"));
        QCOMPARE(rowNames(model), (QStringList{"#亚洲", "#美洲", kUs, "#欧洲", kExclusive}));
        QVERIFY(model.nodeRows().first().collapsed);
        QCOMPARE(model.nodeRows().first().count, 3);
        // The signal carries the parent, the first and the last removed row. One signal for rows 1
        // to 3 means that the three nodes left together, while their header in row 0 stayed and
        // still counts three.
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.first().at(1).toInt(), 1);
        QCOMPARE(removed.first().at(2).toInt(), 3);
        QCOMPARE(inserted.size(), 0);

        changed.clear();
        test::seed(*m_state).latencies.insert(kUs, 88);
        test::notify(*m_state);
        QCOMPARE(changed.size(), 1);
        // With 亚洲 folded the rows are two headers and then kUs, so kUs is row 2. First and last
        // row of the signal are the same, and the role list names the latency alone, so a view
        // redraws just that value.
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 2);
        QCOMPARE(changed.first().at(1).toModelIndex().row(), 2);
        QCOMPARE(changed.first().at(2).value<QList<int>>(), QList<int>{NodeListModel::LatencyRole});
        QCOMPARE(model.data(model.index(2), NodeListModel::LatencyRole).toInt(), 88);

        changed.clear();
        // With load 10 kUs also becomes the least loaded node and takes the recommendation from
        // Singapore. Singapore's row is folded away at this point, so there is still only one
        // changed row.
        test::seed(*m_state).nodeStatuses.insert(kUs, status(10));
        test::notify(*m_state);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(model.data(model.index(2), NodeListModel::LoadRole).toInt(), 10);

        changed.clear();
        // A notification without new data must stay silent: rows are reported for their
        // differences and not for the notification itself.
        test::notify(*m_state);
        QCOMPARE(changed.size(), 0);

        page.toggleRegion(QStringLiteral("亚洲"));
        // How many insertions bring the rows back is left open. What counts is that all eight rows
        // are there and that the model was not reset on the way.
        QVERIFY(inserted.size() >= 1);
        QCOMPARE(model.rowCount(), 8);
        QCOMPARE(resets.size(), 0);
    }

    // Hidden, the page keeps its rows and tells no view; shown again, it
    // reports only the row that changed meanwhile.
    void aHiddenPageHoldsItsRowsUntilShown()
    {
        NodesPageState page(*m_state);
        NodeListModel& model = *page.nodes();
        // The key of a node row is "n:" followed by the node's name. Looking rows up by key keeps
        // the test independent of where the row stands.
        const int us = model.indexOfKey(QStringLiteral("n:") + kUs);
        QVERIFY(us >= 0);
        page.setLive(false);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy viewChanged(&page, &NodesPageState::viewChanged);
        test::seed(*m_state).latencies.insert(kUs,
                                              -1);  // a timeout also changes the page's help text
        test::notify(*m_state);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(viewChanged.size(), 0);
        // The row still shows no latency, which is an invalid value and differs from -1, the value
        // for a timeout. The state already holds the -1, so this proves that the hidden page has
        // not taken it over.
        QVERIFY(!model.data(model.index(us), NodeListModel::LatencyRole).isValid());
        QVERIFY(!page.anyTimeout());

        // Catching up happens within this call: the counts are checked directly after it, without
        // waiting. The timeout changes one row and the page's help text, hence one signal from
        // each.
        page.setLive(true);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), us);
        QCOMPARE(changed.first().at(2).value<QList<int>>(), QList<int>{NodeListModel::LatencyRole});
        QCOMPARE(model.data(model.index(us), NodeListModel::LatencyRole).toInt(), -1);
        QCOMPARE(viewChanged.size(), 1);
        QVERIFY(page.anyTimeout());
        page.setLive(false);
        page.setLive(true);
        QCOMPARE(changed.size(), 1);  // nothing new while hidden: nothing to tell
    }

    // A sweep's results reach the rows in batches: each changes the rows of its
    // nodes alone (their latency, and the recommendation that moves when the
    // recommended node fails), never the list's shape; the page is never built
    // anew for a sweep, not even at its start and end.
    void sweepResultsChangeOnlyTheirRows()
    {
        NodesPageState page(*m_state);
        NodeListModel& model = *page.nodes();
        // Singapore is left out on purpose, so its probe answers -1. It is the recommended node
        // before the sweep, having the lowest load with 46 against 72 and 91, and thus the one
        // whose failure has to move the recommendation.
        m_engine->latencyOf = {{node(kJapan).link, 150},
                               {node(kHongKong).link, 90},
                               {node(kUs).link, 40},
                               {node(kExclusive).link, 60}};
        const auto rowOf = [&model](const QString& name) {
            return model.index(model.indexOfKey(QStringLiteral("n:") + name));
        };
        QVERIFY(model.data(rowOf(kSingapore), NodeListModel::RecommendedRole).toBool());
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // Taken after the page was built, so that the difference at the end counts only the
        // rebuilds caused by the sweep.
        const int rebuilds = page.rebuildCount();

        test::await(m_state->pingAllNodes());

        QCOMPARE(page.rebuildCount() - rebuilds, 0);
        QCOMPARE(resets.size() + removed.size() + inserted.size() + moved.size(), 0);
        QSet<QString> changedNames;
        // A signal may cover several neighbouring rows, so every row from its first to its last is
        // collected by name. All five nodes must turn up, since each got a result, and no role
        // other than latency and recommendation may be named.
        for (const QList<QVariant>& args : changed) {
            for (int row = args.at(0).toModelIndex().row(); row <= args.at(1).toModelIndex().row();
                 ++row)
                changedNames.insert(model.nodeRows().at(row).name);
            for (const int role : args.at(2).value<QList<int>>())
                QVERIFY(role == NodeListModel::LatencyRole ||
                        role == NodeListModel::RecommendedRole);
        }
        QCOMPARE(changedNames, (QSet<QString>{kJapan, kHongKong, kSingapore, kUs, kExclusive}));
        QCOMPARE(model.data(rowOf(kJapan), NodeListModel::LatencyRole).toInt(), 150);
        QCOMPARE(model.data(rowOf(kSingapore), NodeListModel::LatencyRole).toInt(), -1);
        // The recommended node timed out: the next least loaded is the current one.
        QVERIFY(!model.data(rowOf(kSingapore), NodeListModel::RecommendedRole).toBool());
        QVERIFY(page.anyTimeout());
    }

    // A sweep's start shows as the sweep's controls and clears the latencies
    // shown from the last one; its end turns the controls back. Neither
    // rebuilds the page or touches a row that has no latency.
    void aSweepsStartAndEndChangeNoOtherRow()
    {
        // kUs is the only node with a latency, so clearing the old results must change exactly one
        // row. The four others have nothing to clear and must not be reported.
        test::seed(*m_state).latencies.insert(kUs, 50);
        test::notify(*m_state);
        NodesPageState page(*m_state);
        NodeListModel& model = *page.nodes();
        const auto rowOf = [&model](const QString& name) {
            return model.index(model.indexOfKey(QStringLiteral("n:") + name));
        };
        QCOMPARE(model.data(rowOf(kUs), NodeListModel::LatencyRole).toInt(), 50);
        m_engine->holdPings = true;
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        const int rebuilds = page.rebuildCount();

        // The task is kept and not awaited yet. It runs up to the held probes before the call
        // returns, so the lines below see the sweep under way. release() then lets the probes
        // answer, and only after that can the sweep be awaited without blocking.
        auto sweep = m_state->pingAllNodes();
        QVERIFY(page.pingingAll());
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex(), rowOf(kUs));
        QCOMPARE(changed.first().at(1).toModelIndex(), rowOf(kUs));
        QVERIFY(!model.data(rowOf(kUs), NodeListModel::LatencyRole).isValid());
        QCOMPARE(page.rebuildCount(), rebuilds);

        m_engine->release();
        test::await(std::move(sweep));
        QVERIFY(!page.pingingAll());
        QCOMPARE(page.rebuildCount(), rebuilds);
    }

    void searchKeepsRowsOfOtherNodes()
    {
        NodesPageState page(*m_state);
        QSignalSpy resets(page.nodes(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(page.nodes(), &QAbstractItemModel::rowsInserted);
        // Follows a user who types two characters and clears the field. The rows must be taken out
        // and put back one by one: a reset would make a view drop all of its items, even those of
        // nodes that match throughout.
        page.setSearchText(QStringLiteral("日"));
        page.setSearchText(QStringLiteral("日本"));
        page.setSearchText(QString());
        QCOMPARE(resets.size(), 0);
        QCOMPARE(rowNames(*page.nodes()).size(), 8);
        QVERIFY(inserted.size() >= 1);
    }

    void rowTags()
    {
        // Load 5 makes kUs the least loaded node, below Singapore with 46, so it is recommended
        // while kJapan stays current. kExclusive still has no status, and its load is therefore
        // empty and not 0.
        test::seed(*m_state).nodeStatuses.insert(kUs, status(5));
        test::seed(*m_state).favoriteNames = {kSingapore};
        test::notify(*m_state);
        NodesPageState page(*m_state);
        QHash<QString, NodeListRow> byName;
        for (const NodeListRow& row : page.nodes()->nodeRows()) byName.insert(row.name, row);
        QVERIFY(byName[kJapan].current);
        QVERIFY(!byName[kJapan].recommended);
        QVERIFY(byName[kUs].recommended);
        QVERIFY(byName[kHongKong].free);
        QVERIFY(byName[kSingapore].favorite);
        QVERIFY(!byName[kExclusive].load);
        QCOMPARE(byName[kJapan].services, (QStringList{"Netflix", "ChatGPT"}));

        // The least loaded node is current: nobody else is recommended.
        test::seed(*m_state).selectedNodeName = kUs;
        test::notify(*m_state);
        for (const NodeListRow& row : page.nodes()->nodeRows()) QVERIFY(!row.recommended);

        // Now kUs is the only node in the list and, as the selection names a node that is not
        // listed, not the selected one. It is still not recommended: there is no other node to
        // prefer it to. The last row is the node, since its header comes first.
        test::seed(*m_state).nodeList = {node(kUs)};
        test::seed(*m_state).selectedNodeName = kJapan;
        test::notify(*m_state);
        QVERIFY(!page.nodes()->nodeRows().last().recommended);
    }

    void timeoutHelp()
    {
        NodesPageState page(*m_state);
        QVERIFY(!page.anyTimeout());
        // A measured latency is no timeout, only -1 is. The search further down leaves kUs with
        // its 120 ms and hides kExclusive, and with it the only timeout.
        test::seed(*m_state).latencies.insert(kUs, 120);
        test::notify(*m_state);
        QVERIFY(!page.anyTimeout());
        test::seed(*m_state).latencies.insert(kExclusive, -1);
        test::notify(*m_state);
        QVERIFY(page.anyTimeout());
        // Only shown nodes count.
        page.setSearchText(QStringLiteral("美国"));
        QVERIFY(!page.anyTimeout());
    }

    void tierCaption()
    {
        NodesPageState page(*m_state);
        QVERIFY(page.hasTier());
        QCOMPARE(page.tierStyle(), tierStyle(1));
        // Five nodes in the list and one locked node that only a higher tier features make 5 of 6.
        // Once that feature is removed nothing is locked, and the caption gives a plain number of
        // nodes.
        QCOMPARE(page.tierCaption(), QStringLiteral("标准 VIP · 可用 5/6"));
        QCOMPARE(page.lockedTitle(), QStringLiteral("会员线路 · 开通会员解锁"));
        QCOMPARE(page.unlockLinkText(), QStringLiteral("解锁 1 个 ›"));
        QCOMPARE(page.firstLockedName(), kLockedJapan);

        test::seed(*m_state).memberPlans.last().featuredNodes.clear();
        test::notify(*m_state);
        QCOMPARE(page.tierCaption(), QStringLiteral("标准 VIP · 5 个节点"));
        QVERIFY(!page.showLocked());

        test::seed(*m_state).subscription = subscription(QStringLiteral("别的套餐"));
        test::notify(*m_state);
        QVERIFY(!page.hasTier());
    }

    void lockedRows()
    {
        // A node may be locked by its status too, without being featured by a tier. Its plan
        // begins with 独享, so it counts as an exclusive line and not as a member line, and it
        // stands after the member lines.
        NodeStatus locked = status(0);
        locked.locked = true;
        locked.plan = QStringLiteral("独享 香港 标准型");
        test::seed(*m_state).nodeStatuses.insert(QStringLiteral("独享 日本 东京 CN2"), locked);
        test::notify(*m_state);
        NodesPageState page(*m_state);
        const auto& rows = page.lockedNodes()->lockedRows();
        QCOMPARE(rows.size(), 2);
        QVERIFY(rows[0].member);
        QCOMPARE(rows[0].subtitle, QStringLiteral("亚洲 · 会员线路"));
        QVERIFY(!rows[1].member);
        QCOMPARE(rows[1].subtitle, QStringLiteral("亚洲 · 独享线路"));
        QVERIFY(!rows[0].last);
        QVERIFY(rows[1].last);
        QCOMPARE(page.lockedTitle(), QStringLiteral("会员线路 · 开通会员解锁"));

        // While member lines are among the shown rows the title speaks of them. The search leaves
        // only the exclusive one, and the title changes with it.
        page.setSearchText(QStringLiteral("CN2"));
        QCOMPARE(page.lockedTitle(), QStringLiteral("独享线路 · 开通独享可用"));
    }

    void emptyState_data()
    {
        // The number selects the case in the switch of emptyState(). The button to the plans
        // appears where buying helps: an expired plan, traffic used up or no plan. It does not
        // appear while loading, after an error or when the plan is still usable.
        QTest::addColumn<int>("shape");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("plansButton");
        QTest::newRow("loading") << 0 << "加载中…" << false;
        QTest::newRow("load error") << 1 << "网络错误" << false;
        QTest::newRow("expired") << 2 << "套餐已到期，续费后恢复节点" << true;
        QTest::newRow("usable") << 3 << "暂时没有可用节点，下拉刷新试试" << false;
        QTest::newRow("used up") << 4 << "本月流量已用完" << true;
        QTest::newRow("no plan") << 5 << "购买套餐后即可使用节点" << true;
        // The panel's message in the interface's language, as the home pages show it.
        QTest::newRow("server message in English") << 6 << "You already checked in today" << false;
    }

    void emptyState()
    {
        QFETCH(int, shape);
        QFETCH(QString, text);
        QFETCH(bool, plansButton);
        AppState& state = *m_state;
        // Each case starts from an empty node list and a valid plan and changes only what it is
        // about. Without a subscription it is loadError that separates "loading" from a failure.
        test::seed(state).nodeList.clear();
        test::seed(state).subscription = subscription(QStringLiteral("标准 VIP"));
        switch (shape) {
            case 0:
                test::seed(state).subscription.reset();
                break;
            case 1:
                test::seed(state).subscription.reset();
                test::seed(state).loadError = QStringLiteral("网络错误");
                break;
            case 2:
                test::seed(state).subscription->expiresAt =
                    QDateTime::currentDateTime().addDays(-1);
                break;
            case 3:
                // Some use while the allowance keeps its default does not count as used up.
                test::seed(state).subscription->usedBytes = 5;
                break;
            case 4:
                test::seed(state).subscription->transferEnable = 10;
                // Use equal to the allowance, 10 of 10, already counts as used up; it does not
                // have to be exceeded.
                test::seed(state).subscription->usedBytes = 10;
                break;
            case 5:
                test::seed(state).subscription->hasPlan = false;
                break;
            case 6:
                test::seed(state).subscription.reset();
                test::seed(state).loadError = QStringLiteral("今天已经签到过了");
                setAppLanguage(AppLang::en);
                break;
        }
        test::notify(state);
        NodesPageState page(state);
        QVERIFY(!page.hasNodes());
        QVERIFY(page.showEmptyState());
        QCOMPARE(page.emptyStateText(), text);
        QCOMPARE(page.showPlansButton(), plansButton);
        QCOMPARE(page.nodes()->rowCount(), 0);

        // While the account is loading the page shows no empty state, even though there are still
        // no nodes and the reason for the text has not changed.
        test::seed(state).accountLoading = true;
        test::notify(state);
        QVERIFY(!page.showEmptyState());

        setAppLanguage(AppLang::hans);
        page.openPlans();
        QCOMPARE(state.mainTab(), MainTab::Plans);
    }

    void translatedFilterKeysStayKeys()
    {
        setAppLanguage(AppLang::en);
        NodesPageState page(*m_state);
        // Filters are named by their Chinese keys in every language, and only the texts shown are
        // translated. Storing or comparing a translated label would break setFilter(), which gets
        // the key here although the interface is in English.
        QCOMPARE(page.filter(), QStringLiteral("全部"));
        QVERIFY(page.showLocked());
        QCOMPARE(page.nodes()->nodeRows().first().regionText, QStringLiteral("Asia"));
        QCOMPARE(page.nodes()->nodeRows().first().countText, QStringLiteral("3 nodes"));
        page.setFilter(QStringLiteral("独享"));
        QCOMPARE(page.shownCount(), 1);
    }

    void favouriteToggles()
    {
        NodesPageState page(*m_state);
        test::ToastRecorder toasts;
        // The plain toggle is silent and the other one reports. kUs is added without a toast and
        // removed with one, then kJapan is added with one, so two toasts are expected for three
        // changes.
        page.toggleFavorite(kUs);
        QCOMPARE(m_state->favoriteNames(), QStringList{kUs});
        QVERIFY(toasts.texts().isEmpty());
        page.toggleFavoriteWithToast(kUs);
        QVERIFY(m_state->favoriteNames().isEmpty());
        page.toggleFavoriteWithToast(kJapan);
        QCOMPARE(m_state->favoriteNames(), QStringList{kJapan});
        QCOMPARE(toasts.texts(),
                 (QStringList{QStringLiteral("已取消收藏"), QStringLiteral("已收藏")}));
    }

    void timeoutHelpOpensSupport()
    {
        int opened = 0;
        setSupportSheetOpener([&opened] { ++opened; });
        NodesPageState page(*m_state);
        page.openSupport();
        QCOMPARE(opened, 1);
        // The opener is kept outside the page and refers to the local counter, so it must be
        // removed before that counter goes out of scope.
        setSupportSheetOpener({});
    }

    void latencyTestRefusedWhileConnected()
    {
        NodesPageState page(*m_state);
        test::ToastRecorder toasts;
        // Publishing the status is enough to count as connected; no connect has to run. The
        // refusal must come before any probe is sent, which the empty list of probed links shows.
        m_engine->publish(ConnectionStatus::connected(1, 0, 0));
        await(page.testNodeLatencies());
        QCOMPARE(toasts.texts(), QStringList{QStringLiteral("请先断开连接再测速")});
        QVERIFY(m_engine->probed.isEmpty());

        await(m_engine->disconnect());
        m_engine->latencyOf.insert(node(kUs).link, 70);
        await(page.testNodeLatencies());
        // After the disconnect all five nodes are probed, also those without a scripted latency.
        // The number of toasts stays at one, so the second run was not refused.
        QCOMPARE(m_engine->probed.size(), 5);
        QCOMPARE(m_state->latencies().value(kUs), 70);
        QCOMPARE(toasts.texts().size(), 1);
    }

    void pingsWhenTheTabOpens_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("measured");
        QTest::addColumn<bool>("pings");
        QTest::newRow("untested") << false << false << true;
        QTest::newRow("connected") << true << false << false;
        QTest::newRow("results present") << false << true << false;
    }

    void pingsWhenTheTabOpens()
    {
        QFETCH(bool, connected);
        QFETCH(bool, measured);
        QFETCH(bool, pings);
        // The page has to exist before the tab changes, since it is the page that reacts to the
        // change. The seeded latency needs no notification, as it is in the state by the time the
        // tab opens.
        NodesPageState page(*m_state);
        if (connected)
            m_engine->publish(ConnectionStatus::connected(1, 0, 0));
        if (measured)
            test::seed(*m_state).latencies.insert(kUs, 50);
        m_state->setMainTab(MainTab::Nodes);
        QTRY_COMPARE(m_engine->probed.size(), pings ? 5 : 0);
        QTRY_VERIFY(!m_state->pingingAll());
        // Away and back: the results are there now.
        m_state->setMainTab(MainTab::Home);
        m_state->setMainTab(MainTab::Nodes);
        // A second visit adds no probes. After a sweep the results are present, and in the other
        // two cases the reason not to sweep still holds.
        QCOMPARE(m_engine->probed.size(), pings ? 5 : 0);
    }

    void regionConnectPicksInItsGroup()
    {
        m_engine->latencyOf = {{node(kJapan).link, 150},
                               {node(kHongKong).link, 90},
                               {node(kSingapore).link, 60},
                               {node(kUs).link, 20}};
        NodesPageState page(*m_state);
        QCOMPARE(page.shownNodesOf(QStringLiteral("亚洲")).size(), 3);
        // The search leaves Japan with 150 ms and Hong Kong with 90 ms in the group. Singapore
        // with 60 ms is filtered out, and kUs with 20 ms belongs to another region, so neither may
        // be chosen although both are faster. Folding hides the rows but does not take nodes out
        // of shownNodesOf().
        page.setSearchText(QStringLiteral("netflix"));
        // Folded groups still connect among their shown nodes.
        page.toggleRegion(QStringLiteral("亚洲"));
        await(page.connectFastestNode(page.shownNodesOf(QStringLiteral("亚洲"))));
        // Hong Kong is the faster of the two shown, but busy (load 91).
        QCOMPARE(m_state->selectedNodeName(), kJapan);
        QCOMPARE(m_engine->connects, QStringList{node(kJapan).link});
        QCOMPARE(m_state->mainTab(), MainTab::Home);
    }

    void smartConnectShowsARefusal()
    {
        m_engine->latencyOf = {{node(kUs).link, 20}};
        m_engine->connectError = QStringLiteral("核心启动失败");
        m_state->setMainTab(MainTab::Nodes);
        NodesPageState page(*m_state);
        test::ToastRecorder toasts;
        // No list of nodes means that the choice is made among all of them, and kUs is the only
        // one with a scripted latency. The refusal is shown as a toast, but the chosen node stays
        // selected and the home tab is opened all the same.
        await(page.connectFastestNode(std::nullopt));
        QCOMPARE(m_state->selectedNodeName(), kUs);
        QCOMPARE(toasts.texts(), QStringList{QStringLiteral("核心启动失败")});
        QCOMPARE(m_state->mainTab(), MainTab::Home);
    }

    void smartConnectWaitsForTheConnectUnderWay()
    {
        m_engine->latencyOf = {{node(kUs).link, 20}, {node(kJapan).link, 200}};
        m_engine->holdConnects = true;
        test::seed(*m_state).selectedNodeName = kJapan;
        // The task is kept while the engine holds the connect, which leaves it under way for the
        // checks below. The first connect is released and awaited at the end, and its empty result
        // means success.
        QCoro::Task<std::optional<QString>> first = m_state->requestConnect();
        QTRY_COMPARE(m_engine->connects.size(), 1);
        QVERIFY(m_state->connectInFlight());
        // A smart connect meanwhile neither picks another node nor connects.
        NodesPageState page(*m_state);
        await(page.connectFastestNode(std::nullopt));
        QCOMPARE(m_state->selectedNodeName(), kJapan);
        QCOMPARE(m_engine->connects.size(), 1);
        QVERIFY(m_engine->probed.isEmpty());
        m_engine->release();
        QCOMPARE(await(std::move(first)), std::nullopt);
    }

    void smartConnectWhileConnectedSwitchesOnce()
    {
        m_engine->latencyOf = {{node(kUs).link, 20}, {node(kJapan).link, 200}};
        // Every node already has a result, with -1 for those that timed out, so the choice needs
        // no probes and works while connected. kUs with 20 ms wins over the current kJapan with
        // 200 ms. One disconnect and one connect show that the switch happened once and went
        // straight to the new node.
        test::seed(*m_state).latencies = {
            {kJapan, 200}, {kHongKong, -1}, {kSingapore, -1}, {kUs, 20}, {kExclusive, -1}};
        m_engine->publish(ConnectionStatus::connected(1, 0, 0));
        NodesPageState page(*m_state);
        await(page.connectFastestNode(std::nullopt));
        QCOMPARE(m_state->selectedNodeName(), kUs);
        QCOMPARE(m_engine->disconnects, 1);
        QCOMPARE(m_engine->connects, QStringList{node(kUs).link});
        QVERIFY(m_engine->probed.isEmpty());
    }
};

// A main without a GUI application is enough, as none of these tests opens a window.
QTEST_GUILESS_MAIN(TestNodesPageState)
#include "tst_nodespagestate.moc"
