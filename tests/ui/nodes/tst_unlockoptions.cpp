// The unlock sheet's options, prices, best-value mark, default choice and the
// hand-off to the plans tab, without a window.
#include "app/AppState.h"
#include "support/AppStateSeed.h"
#include "support/ScriptedEngine.h"
#include "support/TestSupport.h"
#include "ui/nodes/UnlockOptions.h"
#include "ui/nodes/UnlockSheetState.h"
#include "ui/plans/PlansViewModel.h"

#include <QtTest>

using namespace tovira;

namespace {

// Drives option building, pricing and sheet state against a seeded in-memory AppState. Free
// helpers build plans, tiers and bare options; init() creates a new state with three member plans
// and one locked exclusive node, and each test adjusts that seed before building options or
// opening a sheet. Table tests check the pure functions first, and later tests go through
// buildUnlockOptions() and UnlockSheetState to the plans tab. Because a sheet takes its options in
// setNodeName(), seed changes meant to affect it must come before that call.
PlanInfo plan(qint64 id, const QString& name, PlanPrices prices, std::optional<qint64> gb,
              QStringList tags = {})
{
    PlanInfo value;
    value.id = id;
    value.name = name;
    value.prices = std::move(prices);
    value.transferEnable = gb;
    // memberNodeOptions() expects this limit in its details text as "3 台设备", so the two must
    // change together.
    value.deviceLimit = 3;
    value.tags = std::move(tags);
    return value;
}

PlanTier tier(PlanInfo plan, int level, QStringList featured = {})
{
    PlanTier value;
    value.plan = std::move(plan);
    value.level = level;
    value.featuredNodes = std::move(featured);
    return value;
}

const QString kMonth = QStringLiteral("month_price");
// The leading flag matters: handOffPreselectsThePlan() expects the sheet title to show this name
// without it.
const QString kMemberNode = QStringLiteral("🇯🇵 日本 大阪 VIP");
const QString kExclusiveNode = QStringLiteral("独享 日本 东京 CN2");

UnlockOption including(std::optional<QString> badge = std::nullopt)
{
    UnlockOption option;
    option.includesNode = true;
    option.badge = std::move(badge);
    return option;
}

// Relies on a default-constructed option having includesNode false, which is what makes it a
// dimmed choice in the default-choice table.
UnlockOption excluded()
{
    return UnlockOption();
}

// Sets both flags, matching what buildUnlockOptions() returns for its exclusive entry.
UnlockOption exclusiveOption()
{
    UnlockOption option;
    option.exclusive = true;
    option.includesNode = true;
    return option;
}

QStringList namesOf(const QList<UnlockOption>& options)
{
    QStringList names;
    for (const UnlockOption& option : options) names.append(option.name);
    return names;
}

}  // namespace

class TestUnlockOptions : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempSettings> m_settings;
    // Declared after m_settings, so it is destroyed first and the settings outlive the state.
    std::unique_ptr<AppState> m_state;

    // Writes straight into the seeded state without notifying. Callers pass the name of a seeded
    // member plan, whose level then decides which plans are still offered as upgrades.
    void setPlan(const QString& name)
    {
        SubscriptionInfo subscription;
        subscription.planName = name;
        subscription.hasPlan = true;
        test::seed(*m_state).subscription = subscription;
    }

    // An unknown name gives a default node rather than a failure, so a test that depends on the
    // lookup should check the returned name, as memberNodeOptions() does.
    LockedNode lockedNode(const QString& name) const
    {
        for (const LockedNode& node : m_state->lockedNodes()) {
            if (node.name == name)
                return node;
        }
        return {};
    }

private slots:
    // Qt Test runs this before every test function and every data row, so seed edits never leak
    // between cases. The plans have levels 0, 1 and 2; the member node is featured at level 1, and
    // the third plan has only a yearly price, 36000 / 12 = 3000 cents a month. Exclusive plans
    // stay empty, so the member node gets exactly three options unless a test adds some.
    void init()
    {
        m_settings = std::make_unique<test::TempSettings>();
        m_state = std::make_unique<AppState>(std::make_unique<test::ScriptedEngine>());
        test::seed(*m_state).currencySymbol = QStringLiteral("$");
        test::seed(*m_state).memberPlans = {
            tier(plan(1, QStringLiteral("轻量"), {{kMonth, 1000}}, 100), 0),
            tier(plan(2, QStringLiteral("标准"), {{kMonth, 1500}}, 300, {QStringLiteral("热门")}),
                 1, {kMemberNode}),
            tier(plan(3, QStringLiteral("重度"), {{QStringLiteral("year_price"), 36000}}, 1000),
                 2)};
        // The exclusive node is featured by no member plan; its lock comes from this status entry,
        // which names an exclusive plan.
        NodeStatus locked;
        locked.locked = true;
        locked.plan = QStringLiteral("独享 香港 标准型");
        test::seed(*m_state).nodeStatuses.insert(kExclusiveNode, locked);
    }

    // Drops the state before the next init() replaces the settings it was created under.
    void cleanup() { m_state.reset(); }

    void monthlyPrices_data()
    {
        QTest::addColumn<PlanPrices>("prices");
        QTest::addColumn<qint64>("cents");  // -1: none
        QTest::newRow("monthly") << PlanPrices{{kMonth, 1500}} << qint64(1500);
        QTest::newRow("yearly only") << PlanPrices{{"year_price", 12000}} << qint64(1000);
        // 1000 / 3 is 333.33, which rounds down to 333.
        QTest::newRow("quarterly rounds") << PlanPrices{{"quarter_price", 1000}} << qint64(333);
        // 3 / 6 is exactly 0.5; rounding half to even would give 0 here instead of 1.
        QTest::newRow("half away from zero") << PlanPrices{{"half_year_price", 3}} << qint64(1);
        // A monthly price wins even when the yearly one works out cheaper: 12000 / 12 = 1000, yet
        // 1100 is expected.
        QTest::newRow("monthly first")
            << PlanPrices{{"year_price", 12000}, {kMonth, 1100}} << qint64(1100);
        // A zero price counts as not offered, so the quarter is used: 2700 / 3 = 900.
        QTest::newRow("zero skipped")
            << PlanPrices{{kMonth, 0}, {"quarter_price", 2700}} << qint64(900);
        // A one-off price covers no number of months, so it yields no monthly figure.
        QTest::newRow("one-off only") << PlanPrices{{"onetime_price", 5000}} << qint64(-1);
        QTest::newRow("none") << PlanPrices{} << qint64(-1);
    }

    void monthlyPrices()
    {
        QFETCH(PlanPrices, prices);
        QFETCH(qint64, cents);
        const MonthlyPrice price = monthlyPriceOf(prices);
        QCOMPARE(price.cents.value_or(-1), cents);
        // The suffix must be empty when there is no price, or the sheet would show a unit with no
        // amount.
        QCOMPARE(price.suffix, cents < 0 ? QString() : QStringLiteral("/月"));
    }

    void prices_data()
    {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << qint64(1200) << "$12";
        // Decimals appear only when the cents are not zero, and then always as two digits.
        QTest::newRow("cents") << qint64(1250) << "$12.50";
        QTest::newRow("small") << qint64(5) << "$0.05";
        QTest::newRow("yearly 12000 a month") << qint64(1000) << "$10";
    }

    void prices()
    {
        QFETCH(qint64, cents);
        QFETCH(QString, text);
        QCOMPARE(formatUnlockPrice(cents, QStringLiteral("$")), text);
    }

    void popularTags_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("popular");
        // The match is on part of the tag, not the whole of it; the Latin row also shows that case
        // is ignored.
        QTest::newRow("推荐") << "站长推荐" << true;
        QTest::newRow("热门") << "热门" << true;
        QTest::newRow("latin") << "Most POPULAR" << true;
        QTest::newRow("other") << "流媒体" << false;
    }

    void popularTags()
    {
        QFETCH(QString, tag);
        QFETCH(bool, popular);
        QCOMPARE(isPopularTag(tag), popular);
    }

    void defaultChoice_data()
    {
        QTest::addColumn<QList<UnlockOption>>("options");
        QTest::addColumn<bool>("exclusiveNode");
        QTest::addColumn<int>("index");
        const QString popular = QStringLiteral("最受欢迎");
        // For an empty list the result is 0, which is no valid index, so callers must check for
        // emptiness before using it.
        QTest::newRow("none") << QList<UnlockOption>{} << false << 0;
        QTest::newRow("two") << QList{including(), including()} << false << 1;
        QTest::newRow("three") << QList{including(), including(), including()} << false << 1;
        // Without a popular badge the middle including option is taken, rounding up for even
        // counts: 4 / 2 = 2, and 2 / 2 = 1 above.
        QTest::newRow("four") << QList{including(), including(), including(), including()} << false
                              << 2;
        QTest::newRow("popular first")
            << QList{including(), including(popular), including()} << false << 1;
        // Positions are counted among including options, but the result indexes the full list: the
        // second including option sits at 2.
        QTest::newRow("dimmed skipped")
            << QList{excluded(), including(), including(), exclusiveOption()} << false << 2;
        // With no member plan that includes the node, the choice falls to the exclusive option
        // even though the node is not exclusive.
        QTest::newRow("nothing includes")
            << QList{excluded(), excluded(), exclusiveOption()} << false << 2;
        QTest::newRow("exclusive node")
            << QList{excluded(), excluded(), exclusiveOption()} << true << 2;
    }

    void defaultChoice()
    {
        QFETCH(QList<UnlockOption>, options);
        QFETCH(bool, exclusiveNode);
        QFETCH(int, index);
        QCOMPARE(defaultUnlockOption(options, exclusiveNode), index);
    }

    void memberNodeOptions()
    {
        test::notify(*m_state);
        const LockedNode node = lockedNode(kMemberNode);
        QCOMPARE(node.name, kMemberNode);
        const QList<UnlockOption> options = buildUnlockOptions(*m_state, node);
        QCOMPARE(namesOf(options), (QStringList{"轻量", "标准", "重度"}));

        // Level 0 is below the node's level 1, so the plan is still listed but marked as not
        // including it.
        QVERIFY(!options[0].includesNode);
        QVERIFY(!options[0].badge);
        QCOMPARE(options[0].style, tierStyle(0));
        // Popular by its tag, but the dearer plan gives more per cent.
        QCOMPARE(options[1].badge, QStringLiteral("最受欢迎"));
        // Per GB the plans cost 1000 / 100 = 10, 1500 / 300 = 5 and 3000 / 1000 = 3 cents, so the
        // third has the best value.
        QCOMPARE(options[2].badge, QStringLiteral("最划算"));
        QCOMPARE(options[1].details, QStringLiteral("300 GB / 月 · 3 台设备"));
        QCOMPARE(options[1].priceText, QStringLiteral("$15"));
        QCOMPARE(options[2].priceText, QStringLiteral("$30"));
        QCOMPARE(options[2].monthlyCents, 3000);
        QCOMPARE(options[1].planId, 2);
        QCOMPARE(unlockActionLabel(options[1]), QStringLiteral("开通标准 · $15/月"));
        QCOMPARE(perGbTextOf(options[1], QStringLiteral("$")), QStringLiteral("约 $0.050/GB"));
        // The popular badge decides this: two options include the node, at 1 and 2, and the middle
        // rule alone would pick 2.
        QCOMPARE(defaultUnlockOption(options, false), 1);
    }

    // When one plan qualifies for both badges, best value replaces popular.
    void bestValueEvenWhenPopular()
    {
        test::seed(*m_state).memberPlans[2].plan.tags = {QStringLiteral("推荐")};
        const QList<UnlockOption> options = buildUnlockOptions(*m_state, lockedNode(kMemberNode));
        QCOMPARE(options[2].badge, QStringLiteral("最划算"));
    }

    // Being on the level 1 plan removes levels 0 and 1 from the list. The node is moved to the
    // level 2 plan so that it is still locked, and a single remaining plan has nothing to be
    // compared with.
    void oneCandidateHasNoBestValue()
    {
        setPlan(QStringLiteral("标准"));
        test::seed(*m_state).memberPlans[1].featuredNodes.clear();
        test::seed(*m_state).memberPlans[2].featuredNodes = {kMemberNode};
        const QList<UnlockOption> options = buildUnlockOptions(*m_state, lockedNode(kMemberNode));
        QCOMPARE(namesOf(options), QStringList{"重度"});
        QVERIFY(!options[0].badge);
        QVERIFY(options[0].includesNode);
    }

    void highestLevelWithoutExclusivePlans()
    {
        setPlan(QStringLiteral("重度"));
        // Built by hand so the case does not depend on lockedNodes() listing this node for a
        // subscriber already on the top plan.
        LockedNode node;
        node.name = kMemberNode;
        node.tier = test::seed(*m_state).memberPlans[1];
        QVERIFY(buildUnlockOptions(*m_state, node).isEmpty());

        UnlockSheetState sheet(*m_state);
        sheet.setNodeName(kMemberNode);
        QVERIFY(!sheet.hasAction());
        QVERIFY(sheet.actionLabel().isEmpty());
        QVERIFY(sheet.optionViews().isEmpty());
    }

    void exclusiveOptionPricedFromCheapestPlan()
    {
        // Plans 11 and 12 tie at 4000 cents; the expected 100 GB belongs to plan 11, which is
        // listed first and has the larger quota.
        test::seed(*m_state).exclusivePlans = {
            plan(10, QStringLiteral("独享 香港 标准型"), {{kMonth, 5000}}, 200),
            plan(11, QStringLiteral("独享 美国 标准型"), {{kMonth, 4000}}, 100),
            plan(12, QStringLiteral("独享 日本 标准型"), {{kMonth, 4000}}, 50)};
        const QList<UnlockOption> options = buildUnlockOptions(*m_state, lockedNode(kMemberNode));
        QCOMPARE(options.size(), 4);
        const UnlockOption& exclusive = options.last();
        QVERIFY(exclusive.exclusive);
        QVERIFY(exclusive.includesNode);
        QCOMPARE(exclusive.name, QStringLiteral("独享线路"));
        QCOMPARE(exclusive.priceText, QStringLiteral("$40 起"));
        QCOMPARE(exclusive.priceSuffix, QStringLiteral("/月"));
        QCOMPARE(exclusive.details, QStringLiteral("100 GB / 月 · 独立 IP · 含全部会员节点"));
        QCOMPARE(exclusive.badge, QStringLiteral("独享节点"));
        // The option stands for a group of plans, so it carries no plan id, and its action opens
        // the list instead of buying one.
        QVERIFY(!exclusive.planId);
        QVERIFY(!perGbTextOf(exclusive, QStringLiteral("$")));
        QCOMPARE(unlockActionLabel(exclusive), QStringLiteral("查看独享线路"));
    }

    void exclusiveNodeWithoutPricedPlan()
    {
        // With no prices at all, the price text becomes a prompt to contact support, and the
        // plan's 200 GB is left out of the details too.
        test::seed(*m_state).exclusivePlans = {plan(10, QStringLiteral("独享 香港"), {}, 200)};
        test::notify(*m_state);
        UnlockSheetState sheet(*m_state);
        sheet.setNodeName(kExclusiveNode);
        QVERIFY(sheet.exclusiveNode());
        const QList<UnlockOption>& options = sheet.options();
        QCOMPARE(options.size(), 4);
        for (qsizetype i = 0; i < 3; ++i) QVERIFY(!options[i].includesNode);
        QCOMPARE(options.last().priceText, QStringLiteral("咨询客服"));
        QVERIFY(options.last().priceSuffix.isEmpty());
        QCOMPARE(options.last().details, QStringLiteral("独立 IP · 含全部会员节点"));
        QCOMPARE(sheet.selectedIndex(), 3);
        QCOMPARE(sheet.actionLabel(), QStringLiteral("查看独享线路"));
        QVERIFY(sheet.actionExclusive());
        QCOMPARE(sheet.title(), QStringLiteral("解锁「独享 日本 东京 CN2」"));
        QCOMPARE(sheet.subtitle(), QStringLiteral("独享线路，开通独享套餐即可使用"));

        // A dimmed option shows why it does not fit in place of its quota, but keeps its tier
        // colour.
        const auto view = sheet.optionViews().first().value<UnlockOptionView>();
        QCOMPARE(view.details(), QStringLiteral("不含这条线路"));
        QCOMPARE(view.accent(), tierStyle(0).color());
        // Choosing an option that does not include the node is ignored, so the selection stays on
        // 3.
        sheet.choose(0);
        QCOMPARE(sheet.selectedIndex(), 3);

        sheet.openPlans();
        QCOMPARE(m_state->plansTab(), 1);
        QCOMPARE(m_state->mainTab(), MainTab::Plans);
        // The exclusive option has no plan id, so only the tab changes and nothing is preselected.
        QVERIFY(!m_state->preselectedPlanId());
    }

    void handOffPreselectsThePlan()
    {
        test::notify(*m_state);
        UnlockSheetState sheet(*m_state);
        sheet.setNodeName(kMemberNode);
        QCOMPARE(sheet.title(), QStringLiteral("解锁「日本 大阪 VIP」"));
        QCOMPARE(sheet.selectedIndex(), 1);
        sheet.choose(2);
        QCOMPARE(sheet.selectedIndex(), 2);
        QCOMPARE(sheet.actionLabel(), QStringLiteral("开通重度 · $30/月"));
        // Starts on the exclusive tab, so the 0 checked below proves that openPlans() switched it.
        m_state->setPlansTab(1);
        sheet.openPlans();
        QCOMPARE(m_state->plansTab(), 0);
        // With no plans page alive to take it, the id stays stored in the state.
        QCOMPARE(m_state->preselectedPlanId(), 3);
        QCOMPARE(m_state->mainTab(), MainTab::Plans);
    }

    // A plans page already open takes the chosen plan at once, not only when
    // the catalogue's reload answers.
    void anOpenPlansPageTakesThePlanAtOnce()
    {
        test::notify(*m_state);
        // Must exist before openPlans() for this case; a null second argument is enough for it.
        PlansViewModel plans(m_state.get(), nullptr);
        UnlockSheetState sheet(*m_state);
        sheet.setNodeName(kMemberNode);
        sheet.choose(2);
        sheet.openPlans();
        QVERIFY(plans.shownPlan());
        QCOMPARE(plans.shownPlan()->plan.id, 3);
        // The page clears the id once it has taken it, so the choice is not applied a second time.
        QVERIFY(!m_state->preselectedPlanId());
    }

    // The sheet keeps the list built in setNodeName(): removing a plan and notifying leaves all
    // three options, so the tiles and the selected index do not shift under the user.
    void optionsStayWhileOpen()
    {
        UnlockSheetState sheet(*m_state);
        sheet.setNodeName(kMemberNode);
        test::seed(*m_state).memberPlans.removeLast();
        test::notify(*m_state);
        QCOMPARE(sheet.options().size(), 3);
    }

    void tileLooks()
    {
        // Adds a fourth option, which puts the exclusive tile at index 3 after the three member
        // plans.
        test::seed(*m_state).exclusivePlans = {
            plan(10, QStringLiteral("独享 香港"), {{kMonth, 5000}}, 200)};
        UnlockSheetState sheet(*m_state);
        sheet.setNodeName(kMemberNode);
        const QVariantList views = sheet.optionViews();
        const auto lite = views[0].value<UnlockOptionView>();
        const auto premium = views[2].value<UnlockOptionView>();
        const auto exclusive = views[3].value<UnlockOptionView>();
        QCOMPARE(lite.icon(), QStringLiteral("wave"));
        QVERIFY(!lite.tileGradient());
        QCOMPARE(lite.tileFill(), tierStyle(0).background());
        QCOMPARE(lite.iconColor(), tierStyle(0).color());
        QVERIFY(premium.tileGradient());
        // QColor::rgba() packs alpha in the top byte, so the leading FF means fully opaque.
        QCOMPARE(premium.iconColor().rgba(), 0xFF1A1206u);
        QCOMPARE(premium.perGbText(), QStringLiteral("约 $0.030/GB"));
        QCOMPARE(exclusive.icon(), QStringLiteral("server"));
        QCOMPARE(exclusive.accent().rgba(), 0xFFC6A8FFu);
        QCOMPARE(exclusive.tileEnd().rgba(), 0xFF7C5CE0u);
        // Empty even though this plan has both a price and a quota: the per-GB figure is for
        // member plans only.
        QVERIFY(exclusive.perGbText().isEmpty());
    }
};

// Runs on QCoreApplication, so nothing tested here may need a GUI application. The include below
// is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestUnlockOptions)
#include "tst_unlockoptions.moc"
