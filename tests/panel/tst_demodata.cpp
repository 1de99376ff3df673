/*
 * Checks that a build whose first panel address is the placeholder answers panel operations from
 * built-in demo data, and that a build with a real first address shows none of it. A local
 * listening socket serves as a trap: init() points the other addresses at it before each test, and
 * the count of connections it accepts has to stay at zero. The last test replaces the placeholder
 * with a fake panel and makes the same kind of calls, expecting that panel's values instead. The
 * addresses, the sign-in token, the clock and the language are shared by the whole process, so a
 * test that changes one affects those after it unless it is put back.
 */
#include "ServiceTestSupport.h"
#include "app/StartRoutes.h"
#include "app/base/BuildConfig.h"
#include "app/base/Clock.h"
#include "app/base/DemoMode.h"
#include "app/base/Localisation.h"
#include "app/models/PlanTier.h"
#include "engine/ShareLink.h"
#include "panel/AccountService.h"
#include "panel/CatalogService.h"
#include "panel/DemoData.h"
#include "panel/PanelClient.h"
#include "panel/RewardsService.h"
#include "panel/SubscriptionService.h"
#include "panel/UpdateCheck.h"

#include <QTcpServer>
#include <QtTest>

using namespace tovira;
using namespace Qt::StringLiterals;
using tovira::test::FakePanel;
using tovira::test::run;

namespace {

// Keeps the order and any doubled names, so comparing two results also compares the order of the
// nodes.
QStringList namesOf(const QList<NodeInfo>& nodes)
{
    QStringList names;
    for (const NodeInfo& node : nodes) names << node.name;
    return names;
}

}  // namespace

// The temporary settings and the trap last for the whole run. What init() puts back before each
// test is the addresses and the free-user flag; the sign-in token is left as the previous test had
// it.
class TestDemoData : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TempSettings> m_settings;
    // Every address but the built-in one points here; nothing may connect.
    QTcpServer m_trap;
    // Counts over the whole run and is not set back between tests, so a connection made during one
    // test also fails the zero checks of later ones.
    int m_trapped = 0;

    void pointEverythingAtTheTrap()
    {
        const QByteArray trap =
            QStringLiteral("http://127.0.0.1:%1").arg(m_trap.serverPort()).toUtf8();
        qputenv("TOVIRA_TEST_SECOND_PANEL_ADDRESS", trap);
        qputenv("TOVIRA_TEST_SPEEDTEST_BASE", trap);
        qputenv("TOVIRA_TEST_TRACE_ENDPOINT_1", trap + "/cdn-cgi/trace");
        qputenv("TOVIRA_TEST_TRACE_ENDPOINT_2", trap + "/cdn-cgi/trace");
        setBackupPanelAddress(QString::fromUtf8(trap));
        // The placeholder stays the first address, which makes the build a demo
        // build, but the trap is current: a request that got out anyway lands
        // there instead of asking any name server for the placeholder.
        setBaseAddressIndex(1);
    }

private slots:
    // Runs once, before the first init(). If a check fails here, Qt Test runs none of the test
    // functions.
    void initTestCase()
    {
        m_settings = std::make_unique<test::TempSettings>();
        // No port is given, so the system picks a free one. This has to come before init(), which
        // builds the addresses from that port.
        QVERIFY(m_trap.listen(QHostAddress::LocalHost));
        connect(&m_trap, &QTcpServer::newConnection, this, [this] {
            // Several connections may be waiting when the slot runs, so it takes them until none
            // is left. abort() makes the caller fail at once, and deleteLater() frees the socket,
            // which would otherwise live as long as the server that owns it.
            while (QTcpSocket* socket = m_trap.nextPendingConnection()) {
                ++m_trapped;
                socket->abort();
                socket->deleteLater();
            }
        });
        // A request that got out anyway fails fast instead of holding the test.
        Clock::instance().setTimeScale(0.02);
    }

    // Undoes what a test may have changed: realBuildNeverShowsDemoData() moves the first address,
    // the backup and the index, and demoSubscriptions() sets the free-user flag.
    void init()
    {
        pointEverythingAtTheTrap();
        qputenv("TOVIRA_TEST_PANEL_ADDRESS", build::placeholderPanelAddress().toUtf8());
        setFreeDemoUser(false);
    }

    // A panel call that got out would go to the current base address.
    void trapIsCurrent()
    {
        // The zero counts elsewhere mean something only while this holds. If another address were
        // current, a stray call would go there and m_trapped would still be 0.
        QVERIFY(isDemoMode());
        // The second and the backup address are the same trap, and a repeated address is listed
        // once. The list is therefore placeholder, trap, and index 1 picks the trap.
        QCOMPARE(currentPanelBase(),
                 QStringLiteral("http://127.0.0.1:%1").arg(m_trap.serverPort()));
    }

    void placeholderBuildIsDemoWhateverTheSlash()
    {
        QVERIFY(isDemoMode());
        // A slash typed after the placeholder must not turn the demo build into a real one, which
        // would start sending its calls out.
        qputenv("TOVIRA_TEST_PANEL_ADDRESS", (build::placeholderPanelAddress() + u"/"_s).toUtf8());
        QVERIFY(isDemoMode());
    }

    void demoNodesAndLinks()
    {
        const QStringList names{"日本 东京 01", "香港 01",        "新加坡 01",       "日本 大阪 02",
                                "韩国 首尔 01", "美国 洛杉矶 01", "德国 法兰克福 01"};
        QCOMPARE(namesOf(demoNodes()), names);
        for (int n = 1; n <= names.size(); ++n) {
            const NodeInfo& node = demoNodes()[n - 1];
            QCOMPARE(node.link, demoShareLink(node.name, n));
            QCOMPARE(nodeNameFromLink(node.link), node.name);
            // Filled by the parser when the link is refused, so a failure is reported with the
            // parser's own reason.
            QString error;
            const auto link = parseShareLink(node.link, &error);
            QVERIFY2(link, qPrintable(error));
            QCOMPARE(link->serverAddress(), QStringLiteral("203.0.113.%1").arg(n));
            QCOMPARE(link->serverPort(), 443);
            QVERIFY(node.link.startsWith(
                QStringLiteral("vless://00000000-0000-0000-0000-00000000000%1@").arg(n)));
            // For sni and pbk the name of the field is checked and its value left open. The part
            // itself is passed as the message, so a failure names what is missing from the link.
            for (const char* part : {"encryption=none", "security=reality", "fp=chrome", "sid=01",
                                     "type=tcp", "flow=xtls-rprx-vision", "sni=", "pbk="})
                QVERIFY2(node.link.contains(QLatin1String(part)), part);
        }
        // The name follows the # as percent-encoded UTF-8: the first character is the three bytes
        // E6 97 A5, and a space becomes %20, not a plus sign.
        QVERIFY(demoNodes()[0].link.endsWith(u"#%E6%97%A5%E6%9C%AC%20%E4%B8%9C%E4%BA%AC%2001"_s));
    }

    void demoStatusesInOrder()
    {
        QStringList names;
        // Two entries without a demo node come first, then the seven demo nodes in the order of
        // demoNodes(), which makes the nine that fetchNodeStatuses() has to return.
        for (const auto& [name, status] : demoNodeStatuses().entries()) names << name;
        QCOMPARE(names, (QStringList{"美国 01", "独享 日本 东京 CN2", "日本 东京 01", "香港 01",
                                     "新加坡 01", "日本 大阪 02", "韩国 首尔 01", "美国 洛杉矶 01",
                                     "德国 法兰克福 01"}));
        const auto locked = demoNodeStatuses().find(u"独享 日本 东京 CN2"_s);
        QVERIFY(locked->locked && !locked->free);
        QCOMPARE(locked->plan, u"独享 新加坡 标准型"_s);
        QCOMPARE(locked->unlock, (QStringList{"Netflix", "ChatGPT", "TikTok"}));
        const auto hongKong = demoNodeStatuses().find(u"香港 01"_s);
        QVERIFY(hongKong->free && !hongKong->locked);
        QCOMPARE(hongKong->online, qint64(124));
        QCOMPARE(hongKong->load, 91);
        QCOMPARE(demoNodeStatuses().find(u"德国 法兰克福 01"_s)->unlock,
                 (QStringList{"ChatGPT", "YouTube Premium"}));
    }

    void demoPlans()
    {
        const QList<PlanTier> tiers = buildPlanTiers(demoMemberPlans());
        // A failed QCOMPARE leaves the function, so the indexing below is reached only with three
        // tiers present.
        QCOMPARE(tiers.size(), 3);
        QCOMPARE((QList<int>{tiers[0].level, tiers[1].level, tiers[2].level}),
                 (QList<int>{0, 1, 2}));
        QCOMPARE(tiers[2].plan.name, u"重度 VIP"_s);
        QCOMPARE(tiers[2].nodeCount, std::optional<qint64>(36));
        QCOMPARE(tiers[2].featuredNodes.size(), 3);
        for (const QString& featured : tiers[2].featuredNodes)
            QVERIFY(!namesOf(demoNodes()).contains(featured));
        QCOMPARE(tiers[1].plan.tags, QStringList{"推荐"});
        // Comparing with an optional checks two things at once, that the price exists and that it
        // has this value.
        QCOMPARE(tiers[1].plan.price(u"quarter_price"_s), std::optional<qint64>(2199));
        QCOMPARE(demoMemberPlans()[0].transferEnable, std::optional<qint64>(100));
        QCOMPARE(demoMemberPlans()[2].deviceLimit, std::optional<qint64>(5));
        for (const PlanInfo& plan : demoExclusivePlans()) {
            QVERIFY(isExclusivePlan(plan));
            QVERIFY(plan.tags.isEmpty() && !plan.deviceLimit);
        }
        QCOMPARE(demoExclusivePlans()[0].transferEnable, std::optional<qint64>(500));
        // A period without a price gives nullopt, not 0, so it cannot be mistaken for a free one.
        QCOMPARE(demoExclusivePlans()[3].price(u"half_year_price"_s), std::nullopt);
        QCOMPARE(demoExclusivePlans()[2].price(u"year_price"_s), std::optional<qint64>(108300));
    }

    void demoSubscriptions()
    {
        const SubscriptionInfo& member = demoSubscription();
        QCOMPARE(member.planName, std::optional<QString>(u"标准 VIP"_s));
        // In binary units this is 38 GiB used out of 200 GiB.
        QCOMPARE(member.usedBytes, qint64(40'802'189'312));
        QCOMPARE(member.transferEnable, qint64(214'748'364'800));
        QCOMPARE(member.deviceLimit, std::optional<qint64>(3));
        QVERIFY(!member.subscribeUrl.isEmpty() && hasUsablePlan(member));
        QCOMPARE(member.expiresAt, std::optional<QDateTime>(demoExpiryDate()));
        // daysTo() counts the midnights between the two times, so the time of day can move the
        // result by one.
        const qint64 days = Clock::instance().now().daysTo(demoExpiryDate());
        QVERIFY(days >= 25 && days <= 26);

        // The flag makes the same call return the trial: 120 MiB used of 500 MiB, one device and
        // no expiry date, under the same email. init() clears it for the next test.
        setFreeDemoUser(true);
        const auto trial = run(fetchSubscription());
        QCOMPARE(trial.value->planName, std::optional<QString>(u"免费体验"_s));
        QCOMPARE(trial.value->usedBytes, qint64(125'829'120));
        QCOMPARE(trial.value->transferEnable, qint64(524'288'000));
        QCOMPARE(trial.value->expiresAt, std::nullopt);
        QCOMPARE(trial.value->deviceLimit, std::optional<qint64>(1));
        QCOMPARE(trial.value->email, member.email);
    }

    // Goes through the services one after another with made-up input and no server behind them,
    // then checks at the end that the trap saw no connection.
    void everyOperationAnswersFromTheDemoData()
    {
        QVERIFY(run(login(u"a@example.com"_s, u"x"_s)).done);
        QCOMPARE(panelClient().authToken(), std::optional<QString>(build::demoToken()));
        // Drops the token that login() stored. Without this the check after registerAccount()
        // would pass on the old token, even if registering stored none.
        test::await(panelClient().setAuthToken(std::nullopt));
        QVERIFY(run(registerAccount(u"a@example.com"_s, u"x"_s, u"1"_s, u"2"_s)).done);
        QCOMPARE(panelClient().authToken(), std::optional<QString>(build::demoToken()));
        QVERIFY(run(resetPassword(u"a@example.com"_s, u"1"_s, u"x"_s)).done);
        QVERIFY(run(requestEmailCode(u"a@example.com"_s)).done);
        const auto guest = run(fetchGuestConfig());
        // toInt() gives 0 for a missing field, so the 1 also shows that the field is there.
        QCOMPARE(guest.value->value(u"is_email_verify"_s).toInt(), 1);
        QCOMPARE(guest.value->value(u"email_whitelist_suffix"_s).toArray().size(), 6);
        QCOMPARE(run(fetchSubscription()).value->planName, std::optional<QString>(u"标准 VIP"_s));
        QCOMPARE(namesOf(*run(fetchSubscriptionNodes(demoSubscription().subscribeUrl)).value),
                 namesOf(demoNodes()));
        QCOMPARE(run(fetchNodeStatuses()).value->size(), 9);

        QList<qint64> planIds;
        const QList<PlanInfo> plans = *run(fetchPlans()).value;
        for (const PlanInfo& plan : plans) planIds << plan.id;
        // Compared as an ordered list, so a plan that is missing, doubled or out of place fails.
        QCOMPARE(planIds, (QList<qint64>{1, 2, 3, 21, 22, 23, 24}));
        const auto methods = *run(fetchPaymentMethods()).value;
        QCOMPARE(methods.size(), 2);
        QCOMPARE(methods[0].name, u"USDT (TRC20)"_s);
        QCOMPARE(methods[1].id, qint64(2));
        QCOMPARE(run(fetchCurrencySymbol()).value, std::optional<QString>(u"$"_s));
        const auto orders = *run(fetchOrders()).value;
        QCOMPARE(orders.size(), 2);
        QCOMPARE(orders[0].tradeNo, u"2026101012345678"_s);
        QCOMPARE(orders[1].planName, u"轻量 VIP"_s);
        QCOMPARE(orders[1].totalAmount, qint64(499));
        QCOMPARE(orders[0].periodLabel, u"月付"_s);
        // The label follows a later change of language.
        setAppLanguage(AppLang::en);
        const QString english = run(fetchOrders()).value->first().periodLabel;
        // Put back before the comparison, because a failed QCOMPARE returns at once and would
        // leave English set for the rest of the run.
        setAppLanguage(AppLang::hans);
        QCOMPARE(english, u"Monthly"_s);
        QCOMPARE(orderStatusLabel(orders[0].status), u"已完成"_s);
        // Negative because the newest order comes first: the second one was created 30 days before
        // it.
        QCOMPARE(orders[0].createdAt.daysTo(orders[1].createdAt), -30);
        QCOMPARE(run(createOrder(2, u"month_price"_s, u"C"_s)).value,
                 std::optional<QString>(u"DEMO123"_s));
        const auto checkout = *run(startCheckout(u"DEMO123"_s, 1)).value;
        QCOMPARE(checkout.type, qint64(-1));
        QCOMPARE(checkout.data, u"true"_s);
        QCOMPARE(run(checkOrderStatus(u"DEMO123"_s)).value, std::optional<qint64>(3));

        const auto invite = *run(fetchInviteInfo()).value;
        QCOMPARE(invite.code.size(), 8);
        QCOMPARE(invite.count, qint64(3));
        QCOMPARE(invite.milestones.size(), 2);
        QCOMPARE(invite.milestones[1].days, qint64(90));
        QCOMPARE(invite.invitees.size(), 3);
        QCOMPARE(invite.commissionRate, qint64(20));
        // The base of the share addresses, which add "?code=" and the code.
        QVERIFY(invite.siteUrl.endsWith(u"/app/"_s));
        QVERIFY(!invite.siteUrl.contains(u'?'));
        const auto rewards = *run(fetchRewards()).value;
        QCOMPARE(rewards.rewardsMb, (QList<qint64>{50, 50, 100, 100, 150, 150, 500}));
        QCOMPARE(rewards.streak, qint64(3));
        QVERIFY(rewards.checkinEnabled && rewards.canCheckIn && !rewards.todayDone);
        QCOMPARE(rewards.monthMb, qint64(1280));
        QCOMPARE(rewards.balance, qint64(3680));
        QCOMPARE(rewards.total, qint64(5240));
        QCOMPARE(rewards.paidFriends, qint64(2));
        // Agrees with the list above: after a streak of 3, the next entry is the one at index 3,
        // which is 100.
        QCOMPARE(run(checkIn()).value, std::optional<qint64>(100));
        QVERIFY(run(transferToBalance(3680)).done);
        const auto redeemed = *run(redeemCode(u"ANY"_s)).value;
        QCOMPARE(redeemed.kind, u"gift"_s);
        QCOMPARE(redeemed.message, u"已到账：流量 +1 GB"_s);
        QVERIFY(redeemed.code.isEmpty());

        // Clears the time of any earlier check, so the last comparison shows that none of the
        // three ways to check recorded one.
        resetUpdateCheckState();
        test::await(checkForUpdate());
        test::await(maybeCheckForUpdate());
        test::await(checkForUpdateNow({}));
        QCOMPARE(test::await(fetchUpdateOffer()), std::nullopt);
        QCOMPARE(lastUpdateCheckAt(), std::nullopt);

        // The trap learns of a connection only while the event loop runs, so a late one gets 50 ms
        // to show up before the count is read.
        QTest::qWait(50);
        QCOMPARE(m_trapped, 0);
    }

    // The counterpart of the tests above: the placeholder is still among the addresses, but no
    // longer first, and that alone has to end demo mode.
    void realBuildNeverShowsDemoData()
    {
        FakePanel panel;
        QVERIFY(panel.listen());
        qputenv("TOVIRA_TEST_PANEL_ADDRESS", panel.baseAddress().toUtf8());
        // The second address is still the trap, so the list is fake panel, trap, placeholder. A
        // call that gave up on the fake panel would reach the trap next and be counted.
        setBackupPanelAddress(build::placeholderPanelAddress());
        setBaseAddressIndex(0);
        QVERIFY(!isDemoMode());
        QCOMPARE(panelBaseAddresses().last(), build::placeholderPanelAddress());

        QVERIFY(run(login(u"a@example.com"_s, u"x"_s)).done);
        QCOMPARE(panelClient().authToken(), std::optional<QString>(u"fake-auth-data-1"_s));
        QCOMPARE(run(fetchSubscription()).value->usedBytes, qint64(5'368'709'120));
        const auto nodes = run(fetchSubscriptionNodes(
            panel.baseAddress() + u"/api/v1/client/subscribe?token=5e0c9a1f3b7d"_s));
        // The sizes cannot be confused with the demo's: 3 nodes against 7, and below 5 statuses
        // against 9 and 4 plans against 7.
        QCOMPARE(nodes.value->size(), 3);
        QVERIFY(!nodes.value->first().link.contains(u"203.0.113."_s));
        QCOMPARE(run(fetchNodeStatuses()).value->size(), 5);
        QCOMPARE(run(fetchPlans()).value->size(), 4);
        QCOMPARE(run(fetchCurrencySymbol()).value, std::optional<QString>(u"¥"_s));
        QCOMPARE(run(fetchOrders()).value->first().tradeNo, u"2026020112340002"_s);
        const auto tradeNo = run(createOrder(1, u"month_price"_s));
        // Stops the test when no order came back, since the next two calls dereference the value.
        QVERIFY(tradeNo.value && *tradeNo.value != u"DEMO123"_s);
        QCOMPARE(run(startCheckout(*tradeNo.value, 1)).value->type, qint64(1));
        QCOMPARE(run(checkOrderStatus(*tradeNo.value)).value, std::optional<qint64>(0));
        QCOMPARE(run(fetchInviteInfo()).value->code, u"K7Q2M9XA"_s);
        QCOMPARE(run(fetchRewards()).value->balance, qint64(1250));
        QVERIFY(run(redeemCode(u"X"_s)).value);
        resetUpdateCheckState();
        test::await(checkForUpdate());
        QVERIFY(lastUpdateCheckAt());
        // Exactly one request, and it reached the fake panel; the same call in a demo build
        // records no check at all.
        QCOMPARE(panel.requestCount(u"/app/desktop/version.json"_s), 1);
        // Still the first address, so no call had to move on to another one.
        QCOMPARE(currentPanelBase(), panel.baseAddress());
        QCOMPARE(m_trapped, 0);
    }
};

// Runs the slots under a QCoreApplication, which gives sockets and timers an event loop without
// needing a display.
QTEST_GUILESS_MAIN(TestDemoData)
#include "tst_demodata.moc"
