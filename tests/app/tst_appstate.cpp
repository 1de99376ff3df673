/*
 * Exercises AppState against a fake panel that answers its requests and a scripted engine in place
 * of the real connection. Before every test, init builds a new state on new settings; the test
 * then seeds fields directly or scripts panel answers, runs the state's coroutines and compares
 * the state, the settings store, the recorded requests and probes, and the number of change
 * signals. The panel is shared by the whole class, so its answers and requests are cleared in
 * between. Rows of the data functions hold the edge cases of one rule at a time.
 */
#include "app/AppState.h"
#include "app/Country.h"
#include "app/base/Clock.h"
#include "app/base/SettingsStore.h"
#include "app/models/NodeChoice.h"
#include "panel/DemoData.h"
#include "panel/PanelAddresses.h"
#include "panel/PanelClient.h"
#include "support/AppStateSeed.h"
#include "support/ScriptedEngine.h"
#include "support/TestSupport.h"

#include "FakePanel.h"
#include "FakeTraceServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QUrl>
#include <QtTest>

#include <memory>

using namespace tovira;
using tovira::test::FakeAnswer;
using tovira::test::FakePanel;
using tovira::test::ScriptedEngine;

namespace {

// The name goes percent-encoded into the link's fragment, since node names here hold blanks,
// brackets and Chinese characters. Both markers are filled by one call, so an escape such as "%20"
// in the encoded name can't be taken for a marker. Equal arguments give equal links, which lets
// tests use the link as the key of a scripted latency.
QString linkFor(const QString& name, const QString& security = QStringLiteral("reality"))
{
    return QStringLiteral(
               "vless://00000000-0000-0000-0000-000000000001@127.0.0.1:443"
               "?security=%1&pbk=SbVKOEMjK0sIlbwg4akyBg5mL5KZwwB-ed4eEE7YnRc&type=tcp#%2")
        .arg(security, QString::fromUtf8(QUrl::toPercentEncoding(name)));
}

// The security decides the class the protocol filter sees: "reality" is a class of its own, while
// "tls" counts as "cdn" in nodesForProtocol.
NodeInfo node(const QString& name, const QString& security = QStringLiteral("reality"))
{
    return {name, linkFor(name, security)};
}

QList<NodeInfo> nodes(const QStringList& names)
{
    QList<NodeInfo> list;
    for (const QString& name : names) list.append(node(name));
    return list;
}

QStringList namesOf(const QList<NodeInfo>& list)
{
    QStringList names;
    for (const NodeInfo& entry : list) names.append(entry.name);
    return names;
}

// Sets the two figures that leastLoadedNode compares; everything else keeps the type's defaults.
NodeStatus statusWith(int load, qint64 online = 0)
{
    NodeStatus status;
    status.load = load;
    status.online = online;
    return status;
}

// For seeding straight into the state, without a refresh. Expiry and traffic figures keep the
// type's defaults, so tests with it depend on the plan's name and on hasPlan.
SubscriptionInfo usableSubscription(const QString& planName = QStringLiteral("标准 VIP"))
{
    SubscriptionInfo subscription;
    subscription.planName = planName;
    subscription.hasPlan = true;
    subscription.subscribeUrl = QStringLiteral("http://127.0.0.1:9/sub");
    return subscription;
}

const QString kSubscribePath = QStringLiteral("/sub/nodes");

// The defaults describe an account whose nodes may be loaded: a plan, 30 days (2,592,000 seconds)
// left, and nothing used of 100 GiB. Changing one field is enough to make it unusable. The cast to
// qint64 comes before the shift because 100 << 30 doesn't fit into a 32-bit int.
struct SubscriptionShape {
    qint64 expiresIn = 30 * 86400;  // seconds from now
    qint64 used = 0;
    qint64 limit = qint64(100) << 30;
    bool plan = true;
    QString email = QStringLiteral("user@example.com");
};

// The expiry is counted from the real time of the call, so a row such as "expired" stays an hour
// in the past whenever it runs. Without a plan only the id turns null and the plan's name remains,
// so a name alone must not pass for a plan. The subscribe address leads back to the same panel,
// where the node list is a second request.
QJsonObject subscriptionJson(const FakePanel& panel, const SubscriptionShape& shape = {})
{
    return {
        {QStringLiteral("plan_id"), shape.plan ? QJsonValue(2) : QJsonValue()},
        {QStringLiteral("plan"), QJsonObject{{QStringLiteral("name"), QStringLiteral("标准 VIP")}}},
        {QStringLiteral("expired_at"), QDateTime::currentSecsSinceEpoch() + shape.expiresIn},
        {QStringLiteral("u"), 0},
        {QStringLiteral("d"), shape.used},
        {QStringLiteral("transfer_enable"), shape.limit},
        {QStringLiteral("email"), shape.email},
        {QStringLiteral("subscribe_url"), panel.baseAddress() + kSubscribePath}};
}

// One link per line with CRLF between them and none after the last; an empty list gives an empty
// body.
QByteArray subscriptionBody(const QStringList& names)
{
    QStringList lines;
    for (const QString& name : names) lines.append(linkFor(name));
    return lines.join(QStringLiteral("\r\n")).toUtf8();
}

// The content stays empty, so id, name and price are all that tells two of these plans apart.
QJsonObject planJson(qint64 id, const QString& name, qint64 monthPrice)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("name"), name},
            {QStringLiteral("content"), QString()},
            {QStringLiteral("month_price"), monthPrice}};
}

}  // namespace

// The members are destroyed in reverse order: if a state is still there, it goes before the
// settings and the panel it works with.
class TestAppState : public QObject {
    Q_OBJECT

private:
    // One server for the whole class, as its address is handed to the client through the
    // environment once.
    FakePanel m_panel;
    std::unique_ptr<test::TempSettings> m_settings;
    std::unique_ptr<AppState> m_state;
    // Not owned: the engine belongs to the state, so this pointer is good from init until cleanup
    // resets the state.
    ScriptedEngine* m_engine = nullptr;

    AppState& state() { return *m_state; }
    ScriptedEngine& engine() { return *m_engine; }

    static QString api(QLatin1String endpoint) { return FakePanel::apiPath(endpoint); }

    // The panel answers a usable subscription whose nodes are `names`, an empty
    // status list and a one-plan catalogue.
    void serveAccount(const QStringList& names, const SubscriptionShape& shape = {})
    {
        // An answer replaces the earlier one for the same path. A test can therefore call
        // serveAccount first and then script just the endpoint it is about, but not the other way
        // round.
        m_panel.setAnswer(api(endpoint::getSubscribe),
                          FakeAnswer::data(subscriptionJson(m_panel, shape)));
        m_panel.setAnswer(kSubscribePath, FakeAnswer::raw(subscriptionBody(names), 200,
                                                          "text/plain; charset=utf-8"));
        m_panel.setAnswer(api(endpoint::nodeStatuses), FakeAnswer::data(QJsonArray()));
        m_panel.setAnswer(
            api(endpoint::planFetch),
            FakeAnswer::data(QJsonArray{planJson(2, QStringLiteral("标准 VIP"), 799)}));
        m_panel.setAnswer(
            api(endpoint::paymentMethods),
            FakeAnswer::data(QJsonArray{QJsonObject{
                {QStringLiteral("id"), 1}, {QStringLiteral("name"), QStringLiteral("USDT")}}}));
        m_panel.setAnswer(api(endpoint::userConfig),
                          FakeAnswer::data(QJsonObject{
                              {QStringLiteral("currency_symbol"), QStringLiteral("¥")}}));
    }

    // Returns when the account is loaded; the node statuses follow on their own, so a test that
    // needs them has to wait for them.
    void refresh() { test::await(state().refreshAccount()); }

    void setLatencies(const QList<NodeInfo>& list, const QList<int>& values)
    {
        // INT_MIN leaves a node without an entry (never probed), while -1 is stored as the result
        // of a failed probe; the choices treat the two differently. `values` needs one item per
        // node.
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (values[i] != INT_MIN)
                test::seed(state()).latencies.insert(list[i].name, values[i]);
        }
    }

    void setLoads(const QList<NodeInfo>& list, const QList<int>& loads,
                  const QList<int>& online = {})
    {
        // A negative load leaves the node without a status. `loads` needs one item per node, but
        // `online` may be shorter or left out: QList::value gives 0 past its end.
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (loads[i] >= 0)
                test::seed(state()).nodeStatuses.insert(list[i].name,
                                                        statusWith(loads[i], online.value(i)));
        }
    }

    std::optional<NodeInfo> pickBest() { return test::await(state().pickBestNode()); }

private slots:
    void initTestCase()
    {
        // The panel has to listen before its address is read, since the address goes into the
        // environment on the next line.
        QVERIFY(m_panel.listen());
        qputenv("TOVIRA_TEST_PANEL_ADDRESS", m_panel.baseAddress().toUtf8());
    }

    void init()
    {
        // The clock is shared by the process. Time scale and time source go back to normal before
        // the new state is built, so no test starts on another's clock.
        Clock::instance().setTimeScale(1.0);
        Clock::instance().setNow({});
        m_settings = std::make_unique<test::TempSettings>();
        m_panel.clearAnswers();
        m_panel.clearRequests();
        auto engine = std::make_unique<ScriptedEngine>();
        // The raw pointer has to be taken before the move below, which leaves the local pointer
        // empty.
        m_engine = engine.get();
        m_state = std::make_unique<AppState>(std::move(engine));
        // Not a mainland user unless a test says so.
        test::seed(state()).systemLocaleName = QStringLiteral("en_US");
        // refreshHomeRegion relies on this value too: "US" afterwards means that no new home
        // country was taken.
        test::seed(state()).homeCode = QStringLiteral("US");
    }

    void cleanup()
    {
        // The engine goes with the state, so engine() must not be used again before the next init.
        m_state.reset();
        Clock::instance().setTimeScale(1.0);
        Clock::instance().setNow({});
    }

    // ---- Account refresh over the fake panel ---------------------------------

    void refreshSplitsMainlandAlternatives_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("plain");
        QTest::addColumn<QStringList>("alternatives");  // "base=entry"
        QTest::newRow("tag in capitals")
            << QStringList{"香港 01", "香港 01 [CF]"} << QStringList{"香港 01"}
            << QStringList{"香港 01=香港 01 [CF]"};
        QTest::newRow("tag in lower case")
            << QStringList{"香港 01", "香港 01 [cf]"} << QStringList{"香港 01"}
            << QStringList{"香港 01=香港 01 [cf]"};
        // The tag counts without a blank before it, and the alternative may stand before its base
        // in the list.
        QTest::newRow("tag without blank")
            << QStringList{"日本 02[Cf]", "日本 02"} << QStringList{"日本 02"}
            << QStringList{"日本 02=日本 02[Cf]"};
        // A tag at the start or in the middle is part of the name: both entries stay plain and no
        // alternative arises.
        QTest::newRow("tag not at the end")
            << QStringList{"[CF] 美国 01", "美国 [CF] 02"}
            << QStringList{"[CF] 美国 01", "美国 [CF] 02"} << QStringList{};
        // Two entries reduce to the base "新加坡". The map holds one alternative per base, and the
        // one read last stays.
        QTest::newRow("later alternative wins")
            << QStringList{"新加坡 [CF]", "新加坡", "新加坡[cf]"} << QStringList{"新加坡"}
            << QStringList{"新加坡=新加坡[cf]"};
    }

    void refreshSplitsMainlandAlternatives()
    {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, plain);
        QFETCH(QStringList, alternatives);
        serveAccount(entries);
        refresh();
        QCOMPARE(state().loadError(), std::nullopt);
        QCOMPARE(namesOf(state().nodeList()), plain);
        QStringList found;
        for (auto it = state().mainlandAlternatives().cbegin();
             it != state().mainlandAlternatives().cend(); ++it)
            found.append(it.key() + QLatin1Char('=') + it.value().name);
        // Sorted, so that the container's own order doesn't decide the comparison.
        found.sort();
        QCOMPARE(found, alternatives);
        // With no earlier choice the first plain entry stands chosen, not the first line of the
        // answer: in the row "tag without blank" that is "日本 02", although its alternative comes
        // first.
        QCOMPARE(state().selectedNodeName(), std::optional<QString>(plain.first()));
    }

    void refreshNotifiesTwiceThenLoadsStatuses()
    {
        serveAccount({QStringLiteral("香港 01")});
        m_panel.setAnswer(api(endpoint::nodeStatuses),
                          FakeAnswer::data(QJsonArray{
                              QJsonObject{{QStringLiteral("name"), QStringLiteral("香港 01")},
                                          {QStringLiteral("load"), 42}}}));
        QList<bool> loadingAtNotify;
        // Records the loading flag at the moment of every notification, so the comparison below
        // checks both the number of signals and what a listener sees at each one.
        connect(&state(), &AppState::changed, this,
                [&] { loadingAtNotify.append(state().accountLoading()); });
        refresh();
        // True at the start, false at the end. The statuses are still under way here, so their
        // notification isn't in the list yet.
        QCOMPARE(loadingAtNotify, (QList<bool>{true, false}));
        QCOMPARE(state().subscription()->email, QStringLiteral("user@example.com"));
        QCOMPARE(state().currencySymbol(), QStringLiteral("¥"));
        // The statuses load on their own after the refresh, with a notification.
        QTRY_COMPARE(loadingAtNotify.size(), 3);
        QCOMPARE(state().nodeStatuses().find(QStringLiteral("香港 01"))->load, 42);
    }

    // The refresh's calls start together on the built-in address and all fail
    // there; each moves on to the backup, none is sent back to the dead address.
    void refreshOverADeadBuiltInAddressLosesNothing()
    {
        serveAccount({QStringLiteral("香港 01"), QStringLiteral("日本 02")});
        // Listening and closing again yields a local port on which nothing answers, so the
        // connections are refused quickly instead of running into a timeout.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        // The port is read while the server still listens; after close() it would be 0.
        const QString dead = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
        closed.close();
        qputenv("TOVIRA_TEST_PANEL_ADDRESS", dead.toUtf8());
        setBackupPanelAddress(m_panel.baseAddress());
        // Index 0 makes the calls begin at the built-in address, which is the dead one now; the
        // fake panel is reachable as the backup alone.
        setBaseAddressIndex(0);
        QSignalSpy changed(&state(), &AppState::changed);
        // Environment, backup and index outlive this test, and a failed check returns early; the
        // guard puts them back on every way out.
        const auto restore = qScopeGuard([this] {
            qputenv("TOVIRA_TEST_PANEL_ADDRESS", m_panel.baseAddress().toUtf8());
            setBackupPanelAddress({});
            setBaseAddressIndex(0);
        });
        refresh();

        QCOMPARE(state().loadError(), std::nullopt);
        QVERIFY(state().subscription());
        QCOMPARE(namesOf(state().nodeList()), (QStringList{"香港 01", "日本 02"}));
        // The sum of both groups: what matters is that the one plan arrived, not where it was
        // sorted in.
        QCOMPARE(state().memberPlans().size() + state().exclusivePlans().size(), 1);
        QCOMPARE(state().paymentMethods().size(), 1);
        QCOMPARE(state().currencySymbol(), QStringLiteral("¥"));
        // The statuses load after the refresh, with a notification; they
        // belong to this test.
        QTRY_COMPARE(changed.size(), 3);
    }

    void unusablePlanLoadsNoNodes_data()
    {
        QTest::addColumn<qint64>("expiresIn");
        QTest::addColumn<qint64>("used");
        QTest::addColumn<bool>("plan");
        QTest::newRow("expired") << qint64(-3600) << qint64(0) << true;
        // Used equals the limit to the byte. Nothing is left at equality, so this counts as used
        // up already.
        QTest::newRow("traffic used up") << qint64(86400) << (qint64(100) << 30) << true;
        QTest::newRow("no plan") << qint64(86400) << qint64(0) << false;
    }

    void unusablePlanLoadsNoNodes()
    {
        QFETCH(qint64, expiresIn);
        QFETCH(qint64, used);
        QFETCH(bool, plan);
        SubscriptionShape shape;
        shape.expiresIn = expiresIn;
        shape.used = used;
        shape.plan = plan;
        serveAccount({QStringLiteral("香港 01")}, shape);
        // An old list and choice are seeded to show that the refresh clears them, not merely that
        // it adds nothing.
        test::seed(state()).nodeList = nodes({QStringLiteral("old")});
        test::seed(state()).selectedNodeName = QStringLiteral("old");
        refresh();
        QVERIFY(state().subscription());
        QVERIFY(state().nodeList().isEmpty());
        QCOMPARE(state().selectedNodeName(), std::nullopt);
        // Neither the list nor the statuses are requested: the subscription alone settles that
        // there is nothing to load, and the status timer isn't created either.
        QCOMPARE(m_panel.requestCount(kSubscribePath), 0);
        QCOMPARE(m_panel.requestCount(api(endpoint::nodeStatuses)), 0);
        QVERIFY(!state().nodeStatusTimer());
    }

    // A panel puts account figures in front of the servers, as copies of the
    // first one: none of them stands chosen, and none is a country.
    void informationEntriesAreNeverTheDefault()
    {
        const QStringList entries{QStringLiteral("剩余流量：190.69 GB"),
                                  QStringLiteral("距离下次重置剩余：12 天"),
                                  QStringLiteral("[vless]套餐到期：2026-03-07"),
                                  QStringLiteral("香港 01"), QStringLiteral("日本 02")};
        serveAccount(entries);
        refresh();
        // The figures stay in the list, in the panel's order, so the interface can show them; they
        // are passed over just for the choices.
        QCOMPARE(namesOf(state().nodeList()), entries);
        // The first three entries are skipped, so the fourth becomes the default.
        QCOMPARE(state().selectedNodeName(), std::optional<QString>(QStringLiteral("香港 01")));
        for (qsizetype i = 0; i < 3; ++i) {
            QVERIFY2(isSubscriptionInfoEntry(entries[i]), qPrintable(entries[i]));
            // A default-constructed CountryInfo stands for no country.
            QCOMPARE(countryOfName(entries[i]), CountryInfo());
        }
        QVERIFY(!isSubscriptionInfoEntry(entries[3]));

        // The same latency as the server they copy: the server still wins.
        setLatencies(state().nodeList(), {40, 40, 40, 40, 90});
        QCOMPARE(pickBest()->name, QStringLiteral("香港 01"));
        // Both servers have failed their probe and only the figures have a latency. They still
        // aren't chosen: the fallback is the first real server, not the first entry.
        setLatencies(state().nodeList(), {40, 40, 40, -1, -1});
        QCOMPARE(pickBest()->name, QStringLiteral("香港 01"));
    }

    void staleSelectionIsReplacedInMemoryOnly()
    {
        SettingsStore::instance().setText(QStringLiteral("selected_node"), QStringLiteral("gone"));
        test::seed(state()).selectedNodeName = QStringLiteral("gone");
        serveAccount({QStringLiteral("日本 01"), QStringLiteral("香港 01")});
        refresh();
        // "gone" is not in the new list, so the first node takes its place.
        QCOMPARE(state().selectedNodeName(), std::optional<QString>(QStringLiteral("日本 01")));
        // The store still holds the earlier choice; a replacement made by a refresh must not
        // overwrite it. selectNode, in contrast, writes the store.
        QCOMPARE(SettingsStore::instance().text(QStringLiteral("selected_node")),
                 std::optional<QString>(QStringLiteral("gone")));
    }

    void failedNodeDownloadKeepsNodes()
    {
        serveAccount({QStringLiteral("日本 01"), QStringLiteral("香港 01")});
        refresh();
        test::seed(state()).selectedNodeName = QStringLiteral("香港 01");

        SubscriptionShape renewed;
        // The new e-mail marks the second answer, so the checks can tell which part of the refresh
        // was taken.
        renewed.email = QStringLiteral("renewed@example.com");
        serveAccount({QStringLiteral("新加坡 01")}, renewed);
        // Has to come after serveAccount, which scripts a good answer for the same path.
        m_panel.setAnswer(kSubscribePath, FakeAnswer::raw("busy", 500, "text/plain"));
        refresh();
        QCOMPARE(state().loadError(),
                 std::optional<QString>(QStringLiteral("获取节点失败（500）")));
        // The subscription and the nodes are taken separately: the new subscription is kept
        // although its node download failed, and the list and the choice remain those of the first
        // refresh.
        QCOMPARE(state().subscription()->email, QStringLiteral("renewed@example.com"));
        QCOMPARE(namesOf(state().nodeList()), (QStringList{"日本 01", "香港 01"}));
        QCOMPARE(state().selectedNodeName(), std::optional<QString>(QStringLiteral("香港 01")));
        QVERIFY(!state().accountLoading());
    }

    // An answer that is no subscription is the panel's fault in words the user
    // can read, not the decoder's own.
    void brokenSubscriptionAnswerReadsAsLoadFailure_data()
    {
        QTest::addColumn<QJsonValue>("data");
        QTest::newRow("empty list") << QJsonValue(QJsonArray());
        QTest::newRow("number") << QJsonValue(5);
        QTest::newRow("text") << QJsonValue(QStringLiteral("ok"));
        // An object this time, so the failure lies in converting a field and not in the kind of
        // the answer.
        QTest::newRow("number without integer value")
            << QJsonValue(QJsonObject{{QStringLiteral("u"), QStringLiteral("NaN")}});
    }
    void brokenSubscriptionAnswerReadsAsLoadFailure()
    {
        QFETCH(QJsonValue, data);
        serveAccount({QStringLiteral("香港 01")});
        m_panel.setAnswer(api(endpoint::getSubscribe), FakeAnswer::data(data));
        refresh();
        // The general load-failure text, the same for all four rows.
        QCOMPARE(state().loadError(), std::optional<QString>(QStringLiteral("加载失败")));
        QCOMPARE(state().subscription(), std::nullopt);
    }

    void expiredSignInSetsSessionExpired()
    {
        serveAccount({QStringLiteral("香港 01")});
        m_panel.setAnswer(api(endpoint::getSubscribe),
                          FakeAnswer::fail(QStringLiteral("未登录"), 401));
        // A token is set first, so that the check for none below shows it was removed.
        test::await(panelClient().setAuthToken(QStringLiteral("token-1")));
        refresh();
        QVERIFY(state().sessionExpired());
        // The message is the state's own and not the panel's "未登录" from the answer.
        QCOMPARE(state().loadError(),
                 std::optional<QString>(QStringLiteral("登录已过期，请重新登录")));
        QCOMPARE(state().subscription(), std::nullopt);
        QCOMPARE(panelClient().authToken(), std::nullopt);
        // The catalogue still loaded alongside.
        QCOMPARE(state().memberPlans().size(), 1);
    }

    // ---- Catalogue -------------------------------------------------------------

    void catalogueIsAllOrNothing_data()
    {
        QTest::addColumn<QString>("broken");  // the endpoint that answers nonsense
        QTest::addColumn<bool>("taken");
        QTest::newRow("all three answer") << QString() << true;
        QTest::newRow("payment methods not a list") << QString(endpoint::paymentMethods) << false;
        QTest::newRow("plans not a list") << QString(endpoint::planFetch) << false;
    }

    void catalogueIsAllOrNothing()
    {
        QFETCH(QString, broken);
        QFETCH(bool, taken);
        // Supplies the payment methods and the symbol "¥"; the plans are scripted anew below with
        // one plan for each group.
        serveAccount({});
        m_panel.setAnswer(
            api(endpoint::planFetch),
            FakeAnswer::data(QJsonArray{planJson(21, QStringLiteral("独享 香港 标准型"), 12900),
                                        planJson(2, QStringLiteral("标准 VIP"), 799)}));
        if (!broken.isEmpty())
            m_panel.setAnswer(FakePanel::apiPath(broken), FakeAnswer::data(QJsonValue(7)));
        // A symbol the panel doesn't send: "€" afterwards shows that the answer to userConfig was
        // dropped too, although that call itself succeeded.
        test::seed(state()).currencySymbol = QStringLiteral("€");
        QSignalSpy changed(&state(), &AppState::changed);

        test::await(state().loadCatalog());
        // loadCatalog doesn't notify, whether it takes the catalogue or not; telling listeners is
        // left to its callers.
        QCOMPARE(changed.size(), 0);
        QCOMPARE(state().currencySymbol(), taken ? QStringLiteral("¥") : QStringLiteral("€"));
        QCOMPARE(state().exclusivePlans().size(), taken ? 1 : 0);
        QCOMPARE(state().memberPlans().size(), taken ? 1 : 0);
        QCOMPARE(state().paymentMethods().size(), taken ? 1 : 0);
        if (taken) {
            QCOMPARE(state().exclusivePlans().first().name, QStringLiteral("独享 香港 标准型"));
            // The same level 1 the standard plan has among the three demo plans, so the level
            // doesn't depend on how many plans the catalogue holds.
            QCOMPARE(state().memberPlans().first().level, 1);
        }

        test::await(state().reloadCatalog());
        // reloadCatalog notifies once in every row, also when an answer was unusable, so a page
        // waiting for it hears of the end.
        QCOMPARE(changed.size(), 1);
    }

    // ---- Node statuses -----------------------------------------------------------

    void nodeStatusTimerTicksOnlyWithNodes()
    {
        serveAccount({});
        Clock::instance().setTimeScale(0.01);  // 45 s → 450 ms
        test::seed(state()).nodeList = nodes({QStringLiteral("香港 01")});
        // The first call loads the statuses and also starts the timer that the next lines look at.
        test::await(state().refreshNodeStatuses());
        const QTimer* timer = state().nodeStatusTimer();
        QVERIFY(timer && timer->isActive());
        const QString path = api(endpoint::nodeStatuses);
        // One request comes from the awaited call; a count of three therefore needs at least two
        // more from the timer.
        QTRY_VERIFY(m_panel.requestCount(path) >= 3);

        test::await(state().refreshNodeStatuses());
        QCOMPARE(state().nodeStatusTimer(), timer);  // started once

        // Without nodes the ticks ask nothing (a load already under way may end).
        test::seed(state()).nodeList.clear();
        // A request sent just before the list was cleared may still arrive. One interval is waited
        // out before the count is taken, then three more in which ticking requests would show up.
        QTest::qWait(timer->interval());
        const int before = m_panel.requestCount(path);
        QTest::qWait(3 * timer->interval());
        QCOMPARE(m_panel.requestCount(path), before);
    }

    // The status answer of a big subscription runs to megabytes; the limit
    // grows with the node list, so every node gets its badge.
    void aBigSubscriptionsStatusesAreRead()
    {
        QStringList names;
        QJsonArray statuses;
        for (int i = 0; i < 60'000; ++i) {
            names.append(QStringLiteral("节点 %1").arg(i));
            statuses.append(
                QJsonObject{{QStringLiteral("name"), names.last()},
                            {QStringLiteral("online"), 12},
                            {QStringLiteral("load"), 40},
                            {QStringLiteral("unlock"), QJsonArray{"Netflix", "ChatGPT"}},
                            {QStringLiteral("free"), false}});
        }
        // Built as a whole document with its envelope because the answer is scripted raw, and
        // compact, as the size of the body matters here.
        const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("status"), "success"},
                                                          {QStringLiteral("data"), statuses}})
                                    .toJson(QJsonDocument::Compact);
        // Makes sure the body exceeds 4 MiB; with a smaller one the test could pass without
        // touching the limit.
        QVERIFY(body.size() > 4 * 1024 * 1024);
        m_panel.setAnswer(api(endpoint::nodeStatuses),
                          FakeAnswer::raw(body, 200, "application/json"));
        test::seed(state()).nodeList = nodes(names);

        test::await(state().refreshNodeStatuses());

        QCOMPARE(state().nodeStatuses().size(), names.size());
        // The last name is looked up because a body cut short would lose its end first.
        QCOMPARE(state().nodeStatuses().find(names.last())->load, 40);
    }

    // ---- Choices -------------------------------------------------------------------

    void nodesForProtocol_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("auto") << "auto" << QStringList{"r1", "c1", "r2"};
        QTest::newRow("reality") << "reality" << QStringList{"r1", "r2"};
        QTest::newRow("cdn") << "cdn" << QStringList{"c1"};
        // No node is of the class "other". A filter that matches nothing falls back to the whole
        // list instead of leaving it empty.
        QTest::newRow("absent class shows all") << "other" << QStringList{"r1", "c1", "r2"};
    }

    void nodesForProtocol()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        test::seed(state()).nodeList = {node("r1"), node("c1", "tls"), node("r2")};
        test::seed(state()).protocolFilter = filter;
        // The classes are taken from the whole list, so they are the same in every row, whatever
        // the filter is.
        QCOMPARE(state().availableTransports(), (QSet<QString>{"reality", "cdn"}));
        QCOMPARE(namesOf(state().nodesForProtocol()), expected);
    }

    void toggleFavoriteNodeStoresInsertionOrder()
    {
        QSignalSpy changed(&state(), &AppState::changed);
        const QString key = QStringLiteral("favorites");
        test::await(state().toggleFavoriteNode(node("a")));
        test::await(state().toggleFavoriteNode(node("b")));
        // The third toggle takes "a" out again: the list goes from [a] to [a, b] to [b], with one
        // notification for each step.
        test::await(state().toggleFavoriteNode(node("a")));
        QCOMPARE(changed.size(), 3);
        QCOMPARE(state().favoriteNames(), QStringList{"b"});
        QCOMPARE(SettingsStore::instance().stringList(key),
                 std::optional<QStringList>(QStringList{"b"}));
        test::await(state().toggleFavoriteNode(node("b")));
        // Removing the last favourite stores an empty list; the key itself stays, so the result is
        // an empty list and not none.
        QCOMPARE(SettingsStore::instance().stringList(key),
                 std::optional<QStringList>(QStringList{}));
    }

    void selectNode_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::newRow("disconnected") << false;
        QTest::newRow("connected") << true;
    }

    void selectNode()
    {
        QFETCH(bool, connected);
        // Waits that go through the clock take a twentieth of their time.
        Clock::instance().setTimeScale(0.05);
        test::seed(state()).subscription = usableSubscription();
        test::seed(state()).nodeList = nodes({QStringLiteral("a"), QStringLiteral("b")});
        test::seed(state()).selectedNodeName = QStringLiteral("a");
        if (connected)
            engine().publish(ConnectionStatus::connected(1, 0, 0));
        // Created after the connected status was published, so it counts the signals of selectNode
        // alone.
        QSignalSpy changed(&state(), &AppState::changed);

        test::await(state().selectNode(node("b")));
        QCOMPARE(state().selectedNodeName(), std::optional<QString>(QStringLiteral("b")));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(SettingsStore::instance().text(QStringLiteral("selected_node")),
                 std::optional<QString>(QStringLiteral("b")));
        // While connected, a choice moves the connection: one disconnect, then one connect with
        // the link of the new node. While disconnected it is just remembered and the engine isn't
        // called.
        QCOMPARE(engine().disconnects, connected ? 1 : 0);
        QCOMPARE(engine().connects, connected ? QStringList{linkFor("b")} : QStringList{});
        // The disconnect in between belongs to the switch and must not look like a stop the user
        // asked for; logout does set this flag.
        QCOMPARE(state().stopRequested(), false);
    }

    // ---- Latencies -------------------------------------------------------------------

    void pingNodeTriesMainlandAlternative_data()
    {
        QTest::addColumn<bool>("mainland");
        QTest::addColumn<int>("direct");
        QTest::addColumn<int>("alternative");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("enabled");  // afterwards; an earlier probe enabled it
        QTest::addColumn<int>("probes");
        // A direct answer ends the matter: the alternative isn't probed, and the route enabled
        // earlier is switched off again.
        QTest::newRow("direct answers") << true << 80 << 40 << 80 << false << 1;
        // The direct probe fails, so the alternative is tried, its 40 ms become the answer and the
        // route is enabled.
        QTest::newRow("alternative answers") << true << -1 << 40 << 40 << true << 2;
        // Two failures say nothing about which route is better, so the earlier setting stays and
        // the answer is -1.
        QTest::newRow("both fail keep the earlier route") << true << -1 << -1 << -1 << true << 2;
        // The alternative would answer in 40 ms, but it isn't asked: one probe, and the failure is
        // the result.
        QTest::newRow("not a mainland user") << false << -1 << 40 << -1 << false << 1;
    }

    void pingNodeTriesMainlandAlternative()
    {
        QFETCH(bool, mainland);
        QFETCH(int, direct);
        QFETCH(int, alternative);
        QFETCH(int, answer);
        QFETCH(bool, enabled);
        QFETCH(int, probes);
        const NodeInfo base = node("香港 01");
        const NodeInfo cf = node("香港 01 [CF]");
        test::seed(state()).homeCode = mainland ? QStringLiteral("CN") : QStringLiteral("US");
        test::seed(state()).mainlandAlternatives.insert(base.name, cf);
        test::seed(state()).alternativeEnabled.insert(base.name);  // from an earlier probe
        engine().latencyOf = {{base.link, direct}, {cf.link, alternative}};
        QSignalSpy changed(&state(), &AppState::changed);

        QCOMPARE(test::await(state().pingNode(base)), answer);
        QCOMPARE(engine().probed.size(), probes);
        // For other users the set isn't checked; what counts is that the enabled entry has no
        // effect, which the next two checks show.
        if (mainland)
            QCOMPARE(state().alternativeEnabled().contains(base.name), enabled);
        QCOMPARE(state().hasMainlandRoute(base), mainland && enabled);
        QCOMPARE(state().resolveMainlandNode(base).link, mainland && enabled ? cf.link : base.link);
        QCOMPARE(changed.size(), 0);
        // pingNode just returns its result; it neither stores it among the latencies nor notifies.
        QVERIFY(state().latencies().isEmpty());
    }

    void pingAllNodesProbesTheListItStartedWith()
    {
        const QList<NodeInfo> list = nodes({"a", "b", "c"});
        test::seed(state()).nodeList = list;
        test::seed(state()).latencies.insert(QStringLiteral("stale"), 5);
        // "b" has no scripted latency, so its probe fails and -1 is expected for it at the end.
        engine().latencyOf = {{list[0].link, 30}, {list[2].link, 90}};
        // Holds the probes open until release(), which gives the test time to act in the middle of
        // the sweep.
        engine().holdPings = true;
        QSignalSpy changed(&state(), &AppState::changed);
        QSignalSpy pinging(&state(), &AppState::pingingAllChanged);
        QSignalSpy batches(&state(), &AppState::latenciesChanged);

        // The coroutine runs at once up to its first wait, so the flag and both signals can be
        // checked directly after the call.
        auto sweep = state().pingAllNodes();
        QVERIFY(state().pingingAll());
        QCOMPARE(pinging.size(), 1);
        // The latency that went is told like a result, naming its node.
        QCOMPARE(batches.size(), 1);
        QCOMPARE(batches.first().first().toStringList(), QStringList{QStringLiteral("stale")});
        QVERIFY(!state().latencies().contains(QStringLiteral("stale")));
        // A second sweep while one runs does nothing; a refresh swaps the list.
        auto second = state().pingAllNodes();
        // Ready immediately: the second call returned without waiting for the sweep that is
        // running.
        QVERIFY(second.isReady());
        test::seed(state()).nodeList = nodes({"x"});
        engine().release();
        test::await(std::move(sweep));

        // The start and the end change `pingingAll` alone, and tell it apart
        // from `changed`: nobody rebuilds all its rows for them.
        QCOMPARE(changed.size(), 0);
        QCOMPARE(pinging.size(), 2);
        QVERIFY(!state().pingingAll());
        // "x" from the swapped list is missing: the sweep works on the list it had at its start,
        // and its results below carry those names.
        QCOMPARE(engine().probed, (QStringList{list[0].link, list[1].link, list[2].link}));
        QCOMPARE(state().latencies(), (QHash<QString, int>{{"a", 30}, {"b", -1}, {"c", 90}}));
    }

    // However many results a sweep brings, the state never notifies for it; the
    // results are told as batches naming every node once.
    void aSweepTellsItsResultsInBatches()
    {
        QStringList names;
        for (int i = 0; i < 600; ++i) names.append(QStringLiteral("node %1").arg(i));
        test::seed(state()).nodeList = nodes(names);
        QSignalSpy changed(&state(), &AppState::changed);
        // Every signal carries the list of names it is about, which the last check compares with
        // the whole list.
        QSignalSpy batches(&state(), &AppState::latenciesChanged);
        // The batch interval outlasts the sweep: its results make one batch.
        Clock::instance().setTimeScale(1000);

        test::await(state().pingAllNodes());

        QCOMPARE(changed.size(), 0);
        // No latency is scripted, so all 600 probes fail; a failure is a result as well and gets
        // its entry.
        QCOMPARE(state().latencies().size(), names.size());
        QCOMPARE(batches.size(), 1);
        // Equality with the list proves more than the count: no name is missing, none is told
        // twice, and the order is that of the nodes.
        QCOMPARE(batches.first().first().toStringList(), names);
    }

    // Probes that fail at once still leave the event loop its turns: what is
    // posted while the sweep runs is handled before the sweep ends.
    void aSweepOfInstantFailuresLetsTheEventLoopTurn()
    {
        QStringList names;
        for (int i = 0; i < 600; ++i) names.append(QStringLiteral("node %1").arg(i));
        test::seed(state()).nodeList = nodes(names);
        // Three outcomes are kept apart: empty while the posted call hasn't run, true if it ran
        // during the sweep, false if it ran too late.
        std::optional<bool> sweepingWhenHandled;
        // The posted call refers to a local variable. Declared after it, the context is destroyed
        // first on an early return and takes a pending call with it.
        QObject context;
        QMetaObject::invokeMethod(
            &context, [&] { sweepingWhenHandled = state().pingingAll(); }, Qt::QueuedConnection);

        auto sweep = state().pingAllNodes();
        QTRY_VERIFY(sweepingWhenHandled.has_value());
        QVERIFY(*sweepingWhenHandled);
        test::await(std::move(sweep));
        QCOMPARE(state().latencies().size(), names.size());
    }

    // An exit request during a sweep is answered while it runs, and the sweep
    // starts no probe after it.
    void anExitDuringASweepIsAnswered()
    {
        QStringList names;
        // So many nodes that the sweep can't be through before the posted exit request gets its
        // turn.
        for (int i = 0; i < 2000; ++i) names.append(QStringLiteral("node %1").arg(i));
        test::seed(state()).nodeList = nodes(names);
        std::optional<QString> answer;
        auto sweep = state().pingAllNodes();
        QObject context;
        // Queued, so the request comes in from the event loop while the sweep is under way, as a
        // real one would.
        QMetaObject::invokeMethod(
            &context, [&] { answer = test::await(state().onExitRequested()); },
            Qt::QueuedConnection);
        QTRY_VERIFY(answer.has_value());
        QCOMPARE(*answer, QStringLiteral("exit"));
        const qsizetype probedAtExit = engine().probed.size();
        // Fewer probes than nodes at this point: the answer didn't wait for the end of the sweep.
        QVERIFY(probedAtExit < names.size());
        test::await(std::move(sweep));
        // Probes already on their way can't be taken back, so up to kProbesInFlight more than at
        // the exit are accepted.
        QVERIFY(engine().probed.size() <= probedAtExit + LatencySweep::kProbesInFlight);
        QVERIFY(!state().pingingAll());
    }

    void pickBestNode_data()
    {
        QTest::addColumn<QList<int>>("latencies");
        QTest::addColumn<QList<int>>("loads");  // -1: no status
        QTest::addColumn<int>("expected");      // index, -1: none
        // The load of 90 makes the second node busy, so its 100 ms don't help: the node with 300
        // ms and a load of 50 is taken.
        QTest::newRow("busy fast node loses") << QList<int>{300, 100} << QList<int>{50, 90} << 0;
        // When no probe has succeeded, the first node is still offered rather than none.
        QTest::newRow("all probes failed") << QList<int>{-1, -1} << QList<int>{0, 0} << 0;
        QTest::newRow("tie keeps the earlier") << QList<int>{80, 80} << QList<int>{0, 0} << 0;
        QTest::newRow("failed probe skipped") << QList<int>{-1, 200} << QList<int>{0, 0} << 1;
        // The missing status doesn't rule the first node out, but it doesn't favour it either:
        // neither is busy, and 90 ms beats 120 ms.
        QTest::newRow("no status counts as idle") << QList<int>{120, 90} << QList<int>{-1, 50} << 1;
        // If all candidates are busy, load no longer separates them and the latency decides: 100
        // ms wins although its load is 99 against 85.
        QTest::newRow("both busy") << QList<int>{300, 100} << QList<int>{85, 99} << 1;
        QTest::newRow("no candidates") << QList<int>{} << QList<int>{} << -1;
    }

    void pickBestNode()
    {
        QFETCH(QList<int>, latencies);
        QFETCH(QList<int>, loads);
        QFETCH(int, expected);
        QStringList names;
        for (qsizetype i = 0; i < latencies.size(); ++i) names.append(QStringLiteral("n%1").arg(i));
        test::seed(state()).nodeList = nodes(names);
        setLatencies(state().nodeList(), latencies);
        setLoads(state().nodeList(), loads);

        const auto best = pickBest();
        QCOMPARE(best.has_value(), expected >= 0);
        if (best)
            QCOMPARE(best->name, names[expected]);
        // Every node has an entry here, and -1 counts as tested, so the choice is made without a
        // probe.
        QVERIFY(engine().probed.isEmpty());
    }

    void pickBestNodeProbesUntestedCandidates()
    {
        const QList<NodeInfo> list = nodes({"a", "b"});
        test::seed(state()).nodeList = list;
        test::seed(state()).latencies.insert(QStringLiteral("a"), 200);
        engine().latencyOf = {{list[0].link, 150}, {list[1].link, 60}};
        // "b" was never probed, so both nodes are probed, also "a" with its stored 200 ms; of the
        // fresh results 150 and 60 the lower wins.
        QCOMPARE(pickBest()->name, QStringLiteral("b"));
        QCOMPARE(engine().probed.size(), 2);
    }

    // ---- Load --------------------------------------------------------------------------

    void leastLoadedNode_data()
    {
        QTest::addColumn<QList<int>>("latencies");  // INT_MIN: never pinged
        QTest::addColumn<QList<int>>("loads");      // -1: no status
        QTest::addColumn<QList<int>>("online");
        QTest::addColumn<QString>("except");
        QTest::addColumn<QString>("expected");  // empty: none
        const int untested = INT_MIN;
        // A node that was never probed isn't held to have failed. Its load of 10 beats 20, and the
        // other's known latency gives no advantage.
        QTest::newRow("never pinged takes part")
            << QList<int>{untested, 50} << QList<int>{10, 20} << QList<int>{0, 0} << ""
            << "n0";
        QTest::newRow("failed probe skipped")
            << QList<int>{-1, 50} << QList<int>{10, 20} << QList<int>{0, 0} << ""
            << "n1";
        QTest::newRow("no status skipped")
            << QList<int>{40, 50} << QList<int>{-1, 30} << QList<int>{0, 0} << ""
            << "n1";
        // The loads are equal at 20, so the number of users decides: 10 against 50.
        QTest::newRow("equal load, fewer users")
            << QList<int>{40, 50} << QList<int>{20, 20} << QList<int>{50, 10} << ""
            << "n1";
        QTest::newRow("full tie keeps the earlier")
            << QList<int>{40, 50} << QList<int>{20, 20} << QList<int>{10, 10} << ""
            << "n0";
        QTest::newRow("excepted node skipped")
            << QList<int>{40, 50} << QList<int>{10, 20} << QList<int>{0, 0} << "n0"
            << "n1";
        // Each node fails another condition: the first its probe, the second the need for a
        // status.
        QTest::newRow("nothing qualifies")
            << QList<int>{-1, 50} << QList<int>{10, -1} << QList<int>{0, 0} << ""
            << "";
    }

    void leastLoadedNode()
    {
        QFETCH(QList<int>, latencies);
        QFETCH(QList<int>, loads);
        QFETCH(QList<int>, online);
        QFETCH(QString, except);
        QFETCH(QString, expected);
        test::seed(state()).nodeList = nodes({"n0", "n1"});
        setLatencies(state().nodeList(), latencies);
        setLoads(state().nodeList(), loads, online);
        const auto found = state().leastLoadedNode(
            except.isEmpty() ? std::nullopt : std::optional<QString>(except));
        // No node reads as empty text here, matching the empty `expected` of the last row.
        QCOMPARE(found ? found->name : QString(), expected);
    }

    // The rows lie around the limit of 60. A suggestion needs a current load of at least 60 and
    // another node below 60: 59 and 10 gives none, 60 and 60 gives none, 60 and 59 does. A node
    // without a status isn't suggested, however full the current one is.
    void crowdedNodeSuggestion_data()
    {
        QTest::addColumn<int>("currentLoad");
        QTest::addColumn<int>("otherLoad");  // -1: no status
        QTest::addColumn<bool>("suggested");
        QTest::newRow("current at 59") << 59 << 10 << false;
        QTest::newRow("best other at 60") << 60 << 60 << false;
        QTest::newRow("best other at 59") << 60 << 59 << true;
        QTest::newRow("other without status") << 95 << -1 << false;
    }

    void crowdedNodeSuggestion()
    {
        QFETCH(int, currentLoad);
        QFETCH(int, otherLoad);
        QFETCH(bool, suggested);
        test::seed(state()).nodeList = nodes({"current", "other"});
        test::seed(state()).selectedNodeName = QStringLiteral("current");
        // No latencies are set: the other node is suggested although it was never probed.
        setLoads(state().nodeList(), {currentLoad, otherLoad});
        const auto suggestion = state().crowdedNodeSuggestion();
        QCOMPARE(suggestion.has_value(), suggested);
        if (suggestion)
            QCOMPARE(suggestion->name, QStringLiteral("other"));
    }

    // ---- Mainland users --------------------------------------------------------------

    void isMainlandUser_data()
    {
        QTest::addColumn<QString>("homeCode");  // "-": none
        QTest::addColumn<int>("offsetMinutes");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("expected");
        // A known home country settles the question by itself: UTC-5 and an English locale don't
        // matter.
        QTest::newRow("CN on any time zone") << "CN" << -300 << "en_US" << true;
        // It settles it the other way as well: with "HK" the zone and the locale, which would both
        // fit, aren't used.
        QTest::newRow("HK in China's zone") << "HK" << 480 << "zh_CN" << false;
        // Without a home country two signs are needed together, the hour of the offset and the
        // locale. "Hans" is enough for the locale, even with another region behind it.
        QTest::newRow("UTC+8 with Hans") << "-" << 480 << "zh_Hans_SG" << true;
        QTest::newRow("UTC+8 with CN") << "-" << 480 << "zh_CN" << true;
        QTest::newRow("empty code counts as none") << "" << 480 << "zh_CN" << true;
        // Whole hours are compared: 525 minutes divided by 60 give 8, and the remaining 45 are
        // dropped.
        QTest::newRow("UTC+8:45 is hour 8") << "-" << 525 << "zh_CN" << true;
        QTest::newRow("UTC+8 with Taiwan") << "-" << 480 << "zh_TW" << false;
        QTest::newRow("UTC+9 with CN") << "-" << 540 << "zh_CN" << false;
    }

    void isMainlandUser()
    {
        QFETCH(QString, homeCode);
        QFETCH(int, offsetMinutes);
        QFETCH(QString, locale);
        QFETCH(bool, expected);
        // "-" stands for no code at all, so that the row with empty text can test that case by
        // itself.
        test::seed(state()).homeCode =
            homeCode == QLatin1String("-") ? std::nullopt : std::optional(homeCode);
        test::seed(state()).systemLocaleName = locale;
        // The constructor takes the offset in seconds, so 480 minutes become 28,800. The zone
        // comes from this time through the clock, which makes the result independent of the zone
        // of the machine.
        const QDateTime at(QDate(2026, 3, 1), QTime(12, 0), Qt::OffsetFromUTC, offsetMinutes * 60);
        Clock::instance().setNow([at] { return at; });
        QCOMPARE(state().isMainlandUser(), expected);
    }

    // ---- Plans and locked nodes ---------------------------------------------------------

    void planTierOfTheSubscription_data()
    {
        QTest::addColumn<QString>("planName");
        QTest::addColumn<bool>("hasPlan");
        QTest::addColumn<int>("level");
        QTest::newRow("member plan") << "标准 VIP" << true << 1;
        QTest::newRow("dearest plan") << "重度 VIP" << true << 2;
        QTest::newRow("unknown plan") << "免费体验" << true << -1;
        // The plan's name is known and would give level 1, but without hasPlan it doesn't count.
        QTest::newRow("no plan") << "标准 VIP" << false << -1;
        QTest::newRow("no plan name") << "" << true << -1;
    }

    void planTierOfTheSubscription()
    {
        QFETCH(QString, planName);
        QFETCH(bool, hasPlan);
        QFETCH(int, level);
        test::seed(state()).memberPlans = buildPlanTiers(demoMemberPlans());
        test::seed(state()).subscription = usableSubscription(planName);
        test::seed(state()).subscription->hasPlan = hasPlan;
        QCOMPARE(state().currentPlanLevel(), level);
        // A level of -1 and a missing tier go together; callers may test either.
        QCOMPARE(state().currentPlanTier().has_value(), level >= 0);
    }

    void lockedNodesOnTheDemoCatalogue_data()
    {
        QTest::addColumn<QString>("planName");    // empty: signed out
        QTest::addColumn<QStringList>("locked");  // "name|tier|exclusive|unlocking plans"
        // For this member "美国 01" is locked although it belongs to the cheaper 轻量 VIP. The plans
        // offered for it are those above the member's own, so 重度 VIP alone is named. The exclusive
        // node has no unlocking plan, as no member plan includes it.
        QTest::newRow("standard member")
            << "标准 VIP"
            << QStringList{"日本 东京 专线 01|重度 VIP|0|重度 VIP",
                           "美国 洛杉矶 专线 01|重度 VIP|0|重度 VIP",
                           "德国 法兰克福 专线 01|重度 VIP|0|重度 VIP",
                           "美国 01|轻量 VIP|0|重度 VIP", "独享 日本 东京 CN2|重度 VIP|1|"};
        // With no plan to start from, all tiers from the node's own upwards are offered: three for
        // "美国 01", and just 重度 VIP for the nodes of that tier.
        QTest::newRow("without plan")
            << ""
            << QStringList{"日本 东京 专线 01|重度 VIP|0|重度 VIP",
                           "美国 洛杉矶 专线 01|重度 VIP|0|重度 VIP",
                           "德国 法兰克福 专线 01|重度 VIP|0|重度 VIP",
                           "美国 01|轻量 VIP|0|轻量 VIP,标准 VIP,重度 VIP",
                           "独享 日本 东京 CN2|重度 VIP|1|"};
        // Nothing lies above the dearest plan, so "美国 01" stays locked with no plan to offer. The
        // nodes of the member's own tier are gone from the list.
        QTest::newRow("dearest member")
            << "重度 VIP" << QStringList{"美国 01|轻量 VIP|0|", "独享 日本 东京 CN2|重度 VIP|1|"};
    }

    void lockedNodesOnTheDemoCatalogue()
    {
        QFETCH(QString, planName);
        QFETCH(QStringList, locked);
        test::seed(state()).memberPlans = buildPlanTiers(demoMemberPlans());
        test::seed(state()).nodeList = demoNodes();
        test::seed(state()).nodeStatuses = demoNodeStatuses();
        // No subscription is seeded for the empty name, which is different from a subscription
        // without a plan.
        if (!planName.isEmpty())
            test::seed(state()).subscription = usableSubscription(planName);
        QStringList found;
        for (const LockedNode& entry : state().lockedNodes()) {
            QStringList unlocking;
            for (const PlanTier& tier : state().plansIncludingNode(entry))
                unlocking.append(tier.plan.name);
            found.append(QStringList{entry.name, entry.tier.plan.name,
                                     QString::number(int(entry.exclusive)), unlocking.join(',')}
                             .join('|'));
        }
        QCOMPARE(found, locked);
    }

    void lockedStatusesNeedACatalogue()
    {
        test::seed(state()).nodeStatuses = demoNodeStatuses();
        // The statuses name nodes that aren't in the list, but without plans there is no tier to
        // assign them to, so nothing is reported as locked.
        QVERIFY(state().lockedNodes().isEmpty());
    }

    // ---- Sign-out, coupon, exit IP, observable values --------------------------------------

    // A removal the store refused is reported and changes nothing: the token
    // would sign the user in again at the next start.
    void logoutReportsAFailedRemovalAndStaysSignedIn()
    {
        test::await(panelClient().setAuthToken(QStringLiteral("token-1")));
        test::seed(state()).subscription = usableSubscription();
        engine().publish(ConnectionStatus::connected(1, 0, 0));
        // The cast holds as long as the settings made in init keep their secrets in a
        // MemoryCredentialStore.
        auto& secrets = static_cast<MemoryCredentialStore&>(SettingsStore::instance().secrets());
        secrets.failWrites = true;
        bool reported = false;
        try {
            test::await(state().logout());
        } catch (const PanelError&) {
            reported = true;
        }
        // Switched back before the checks, since a failed one returns at once.
        secrets.failWrites = false;
        QVERIFY(reported);
        QCOMPARE(panelClient().authToken(), std::optional<QString>(QStringLiteral("token-1")));
        QVERIFY(state().subscription());
        // No disconnect was sent and no stop is noted: the token is removed before anything else
        // is touched, so a refusal leaves the connection running.
        QCOMPARE(engine().disconnects, 0);
        QVERIFY(!state().stopRequested());
    }

    void logoutKeepsFavouritesAndChoices()
    {
        test::await(panelClient().setAuthToken(QStringLiteral("token-1")));
        test::seed(state()).subscription = usableSubscription();
        test::seed(state()).nodeList = nodes({"a", "b"});
        test::seed(state()).latencies.insert(QStringLiteral("a"), 40);
        test::seed(state()).favoriteNames = {QStringLiteral("b")};
        test::seed(state()).selectedNodeName = QStringLiteral("b");
        test::seed(state()).memberPlans = buildPlanTiers(demoMemberPlans());
        test::seed(state()).sessionExpired = true;
        // Away from Home, so that the return to it below is a real change and gives a signal.
        state().setMainTab(MainTab::Rewards);
        engine().publish(ConnectionStatus::connected(1, 0, 0));
        QSignalSpy changed(&state(), &AppState::changed);
        QSignalSpy tabChanged(&state(), &AppState::mainTabChanged);

        test::await(state().logout());
        QCOMPARE(engine().disconnects, 1);
        // Unlike the disconnect inside selectNode, this one is meant to last and is noted as a
        // requested stop.
        QVERIFY(state().stopRequested());
        QCOMPARE(panelClient().authToken(), std::nullopt);
        QCOMPARE(state().subscription(), std::nullopt);
        QVERIFY(state().nodeList().isEmpty());
        QVERIFY(state().latencies().isEmpty());
        QVERIFY(!state().sessionExpired());
        QCOMPARE(state().mainTab(), MainTab::Home);
        QCOMPARE(tabChanged.size(), 1);
        // Many fields are cleared, but listeners hear of it once, when all is done.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(state().favoriteNames(), QStringList{"b"});
        QCOMPARE(state().selectedNodeName(), std::optional<QString>(QStringLiteral("b")));
        // The catalogue isn't tied to the account: the three demo plans stay.
        QCOMPARE(state().memberPlans().size(), 3);
    }

    void setCoupon_data()
    {
        QTest::addColumn<std::optional<QString>>("code");
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::newRow("code") << std::optional<QString>("SAVE10")
                              << std::optional<QString>("SAVE10");
        // Empty text means no coupon: the stored one is removed instead of being replaced by an
        // empty one.
        QTest::newRow("empty text") << std::optional<QString>("") << std::optional<QString>();
        QTest::newRow("none") << std::optional<QString>() << std::optional<QString>();
    }

    void setCoupon()
    {
        QFETCH(std::optional<QString>, code);
        QFETCH(std::optional<QString>, stored);
        // An old code lies in the store, so the rows without a code prove that it is removed.
        SettingsStore::instance().setText(QStringLiteral("coupon"), QStringLiteral("OLD"));
        QSignalSpy changed(&state(), &AppState::changed);
        test::await(state().setCoupon(code));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(state().couponCode(), stored);
        QCOMPARE(SettingsStore::instance().text(QStringLiteral("coupon")), stored);
    }

    void refreshHomeRegion_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("homeCode");  // expected afterwards
        // The country comes in lower case and is taken as "CN"; with no connection, the address is
        // the user's own.
        QTest::newRow("disconnected") << false << QByteArray("ip=192.0.2.7\nloc=cn\n") << "CN";
        // While connected, the address seen outside is that of the server. It is shown as the
        // current one, but its country must not become the home country.
        QTest::newRow("connected") << true << QByteArray("ip=192.0.2.7\nloc=JP\n") << "US";
        QTest::newRow("no country") << false << QByteArray("ip=192.0.2.7\n") << "US";
    }

    void refreshHomeRegion()
    {
        QFETCH(bool, connected);
        QFETCH(QByteArray, body);
        QFETCH(QString, homeCode);
        test::FakeTraceServer trace;
        trace.script(QStringLiteral("/cdn-cgi/trace"), {200, body});
        qputenv("TOVIRA_TEST_TRACE_ENDPOINT_1",
                trace.url(QStringLiteral("/cdn-cgi/trace")).toUtf8());
        // Both addresses lead to the same answer, so the result doesn't depend on which one is
        // asked.
        qputenv("TOVIRA_TEST_TRACE_ENDPOINT_2",
                trace.url(QStringLiteral("/cdn-cgi/trace")).toUtf8());
        if (connected)
            engine().publish(ConnectionStatus::connected(1, 0, 0));
        QSignalSpy changed(&state(), &AppState::changed);

        test::await(state().refreshHomeRegion());
        QCOMPARE(changed.size(), 1);
        // The address is taken in all three rows, also where the country is missing or isn't used.
        QCOMPARE(state().currentIp()->address(), QStringLiteral("192.0.2.7"));
        QCOMPARE(state().homeCode(), std::optional<QString>(homeCode));
        // "US" was seeded in init and not written to the store, so in those rows the store must
        // still be empty and no home address known.
        const bool stored = homeCode != QLatin1String("US");
        QCOMPARE(SettingsStore::instance().text(QStringLiteral("home_code")),
                 stored ? std::optional<QString>(homeCode) : std::nullopt);
        QCOMPARE(state().homeIp().has_value(), stored);
    }

    void observableValuesNotifyOnlyOnChange()
    {
        QSignalSpy changed(&state(), &AppState::changed);
        QSignalSpy mainTab(&state(), &AppState::mainTabChanged);
        QSignalSpy plansTab(&state(), &AppState::plansTabChanged);
        QSignalSpy record(&state(), &AppState::sessionRecordChanged);
        // Home is the tab of a new state already, so this call gives no signal; the one expected
        // below comes from Plans.
        state().setMainTab(MainTab::Home);
        state().setMainTab(MainTab::Plans);
        state().setPlansTab(1);
        state().setPlansTab(1);
        const SessionRecord live = SessionRecord::make({.live = true});
        // Setting the same record twice gives one signal. A record with equal fields from another
        // make() counts as new and gives the second, and taking it away gives the third.
        state().setSessionRecord(live);
        state().setSessionRecord(live);
        // Equal fields, another publication.
        state().setSessionRecord(SessionRecord::make({.live = true}));
        state().setSessionRecord(std::nullopt);
        QCOMPARE(mainTab.size(), 1);
        QCOMPARE(plansTab.size(), 1);
        QCOMPARE(record.size(), 3);
        // These values have signals of their own; the general one stays silent, so its listeners
        // don't rebuild for a change of tab.
        QCOMPARE(changed.size(), 0);
        QCOMPARE(state().routeModeName(), QStringLiteral("smart"));
    }
};

// Runs the class with a QCoreApplication: there is an event loop for the coroutines and timers,
// but no display is needed. The class is declared in a source file, so its moc output has to be
// included below.
QTEST_GUILESS_MAIN(TestAppState)
#include "tst_appstate.moc"
