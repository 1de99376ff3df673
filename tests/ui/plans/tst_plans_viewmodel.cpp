// The plans page and its exclusive-lines tab as view-models over an
// application state filled by hand.
#include "app/base/Localisation.h"
#include "panel/DemoData.h"
#include "support/AppStateSeed.h"
#include "ui/plans/ExclusiveLinesViewModel.h"
#include "ui/plans/PlansViewModel.h"

#include "PlansTestSupport.h"

#include <QSignalSpy>
#include <QtTest>

using namespace tovira;
using namespace tovira::test;

namespace {

// Default methods for fill(). The order matters: the first one is selected until a test picks
// another, and the names decide the glyphs that methodTiles() expects.
QList<PaymentMethod> methods()
{
    return {{1, QStringLiteral("USDT (TRC20)")}, {2, QStringLiteral("BTC")}};
}

// Three member plans at levels 0 to 2, priced by month, quarter and year.
QList<PlanTier> threeTiers()
{
    // Prices are in hundredths of the currency unit, so 499 reads as $4.99. The third plan has no
    // quarter price on purpose: planWithoutPriceForThePeriod() depends on that gap.
    return {tier(1, 0, {{kMonth, 499}, {kQuarter, 1399}, {kYear, 4999}}),
            tier(2, 1, {{kMonth, 799}, {kQuarter, 2199}, {kYear, 7999}}),
            tier(3, 2, {{kMonth, 1299}, {kYear, 12999}})};
}

// Reads one role from top to bottom as strings. Booleans become "true" or "false", so flag columns
// compare against string lists too.
QStringList column(RowListModel* model, const QString& role)
{
    QStringList values;
    for (int i = 0; i < model->count(); ++i) values.append(model->value(i, role).toString());
    return values;
}

// Returns the first selected row, or -1 when none is. It stops at the first hit, so a test that
// expects several lit rows has to compare the whole "selected" column instead.
int selectedRow(RowListModel* model)
{
    for (int i = 0; i < model->count(); ++i) {
        if (model->value(i, QStringLiteral("selected")).toBool())
            return i;
    }
    return -1;
}

}  // namespace

// Each test builds its view-model on a fresh state, seeds the state's fields directly and then
// notifies by hand. Seeding alone does not reach an existing view-model; the notification is what
// makes it read the new values.
class PlansViewModelTest : public QObject {
    Q_OBJECT

private:
    // The view-models keep working on this object through a raw pointer. They are locals of the
    // tests, so they are gone before cleanup() destroys it.
    std::unique_ptr<AppState> m_state;

    AppState& state() { return *m_state; }
    void fill(QList<PlanTier> tiers, QList<PaymentMethod> paymentMethods = methods())
    {
        // Everything is written first and announced once at the end, so the view-model never sees
        // new plans beside old methods. Exclusive plans are left alone here: tests that need them
        // seed them before calling fill().
        test::seed(state()).memberPlans = std::move(tiers);
        test::seed(state()).paymentMethods = std::move(paymentMethods);
        test::seed(state()).currencySymbol = QStringLiteral("$");
        test::notify(state());
    }

private slots:
    void init() { m_state = makeState(); }
    void cleanup()
    {
        m_state.reset();
        // The language is global to the process. Resetting it here also covers a test that fails
        // halfway through, because a failed check returns early but cleanup() still runs.
        setAppLanguage(AppLang::hans);
    }

    void onePlanPricedByMonth()
    {
        PlansViewModel vm(&state(), nullptr);
        fill({tier(1, 1, {{kMonth, 799}})});
        // A single priced period leaves nothing to choose between.
        QVERIFY(!vm.showPeriodSelector());
        QCOMPARE(vm.tiers()->value(0, "priceText").toString(), QStringLiteral("$7.99"));
        QCOMPARE(vm.tiers()->value(0, "priceSuffix").toString(), QStringLiteral("/月"));
        QCOMPARE(vm.buyLabel(), QStringLiteral("开通Plan 1 · $7.99"));
        QVERIFY(vm.buyEnabled());
    }

    void periodOptionsAndFallback()
    {
        PlansViewModel vm(&state(), nullptr);
        fill({tier(1, 1, {{kMonth, 1000}, {kQuarter, 2800}, {kHalf, 5000}, {kYear, 9000}})});
        QVERIFY(vm.showPeriodSelector());
        QCOMPARE(column(vm.periods(), "label"), (QStringList{"月付", "季付", "半年", "年付"}));
        // The saving compares a period with the same number of single months, rounded to whole
        // percent: 2800 against 3 × 1000 saves 6.67%, shown as 7; 5000 against 6000 gives 17; 9000
        // against 12000 gives 25.
        QCOMPARE(column(vm.periods(), "saving"), (QStringList{"", "省7%", "省17%", "省25%"}));
        vm.selectPeriod(kHalf);
        QCOMPARE(selectedRow(vm.periods()), 2);
        // The same plan comes back without its half-year price, so the period chosen above is no
        // longer offered and the selection falls back to the month.
        fill({tier(1, 1, {{kMonth, 1000}, {kQuarter, 2800}, {kYear, 9000}})});
        QCOMPARE(vm.selectedPeriod(), kMonth);
        QCOMPARE(selectedRow(vm.periods()), 0);
    }

    void defaultAndVerbs()
    {
        PlansViewModel vm(&state(), nullptr);
        fill(threeTiers());
        // No current plan, none tagged: the second tier.
        QCOMPARE(vm.shownPlan()->plan.id, 2);
        QCOMPARE(vm.buyLabel(), QStringLiteral("开通Plan 2 · $7.99"));

        setCurrentPlan(state(), QStringLiteral("Plan 2"));
        test::notify(state());
        // No plan has been tapped yet, so the default is worked out again: with Plan 2 current it
        // moves on to the next level up.
        QCOMPARE(vm.shownPlan()->plan.id, 3);
        QVERIFY(vm.buyLabel().startsWith(QStringLiteral("升级到Plan 3")));
        QVERIFY(vm.buyPremium());
        QCOMPARE(vm.tiers()->value(1, "badge").toString(), QStringLiteral("当前套餐"));
        QCOMPARE(vm.tiers()->value(2, "badge").toString(), QStringLiteral("最强"));
        QCOMPARE(vm.tiers()->value(1, "frame").toString(), QStringLiteral("current"));
        // Plan 3 is the one shown, yet its frame stays "none"; Plan 1, once selected below, gets
        // "accent".
        QCOMPARE(vm.tiers()->value(2, "frame").toString(), QStringLiteral("none"));

        // The verb depends on how the shown plan stands to the current one: a higher level
        // upgrades, a lower one switches, and the same plan renews.
        vm.selectPlan(1);
        QVERIFY(vm.buyLabel().startsWith(QStringLiteral("切换到Plan 1")));
        QCOMPARE(vm.tiers()->value(0, "frame").toString(), QStringLiteral("accent"));
        vm.selectPlan(2);
        QVERIFY(vm.buyLabel().startsWith(QStringLiteral("续费Plan 2")));
    }

    void planWithoutPriceForThePeriod()
    {
        PlansViewModel vm(&state(), nullptr);
        fill(threeTiers());
        // Plan 3 has to be picked while the month is still selected. Once the quarter is chosen
        // its card is dimmed, but the plan stays shown and the button explains why it cannot be
        // bought.
        vm.selectPlan(3);
        vm.selectPeriod(kQuarter);
        QCOMPARE(vm.buyLabel(), QStringLiteral("该套餐不支持季付"));
        QVERIFY(!vm.buyEnabled());
        QCOMPARE(vm.tiers()->value(2, "priceText").toString(), QStringLiteral("—"));
        QVERIFY(!vm.tiers()->value(2, "selectable").toBool());
        // A dimmed card takes no tap.
        vm.selectPlan(1);
        vm.selectPlan(3);
        QCOMPARE(vm.shownPlan()->plan.id, 1);
    }

    void noMethodsDisableTheButton()
    {
        PlansViewModel vm(&state(), nullptr);
        // The empty list is passed explicitly because the default argument would supply two
        // methods. The button stays visible but disabled.
        fill(threeTiers(), {});
        QVERIFY(vm.showBuyButton());
        QVERIFY(!vm.buyEnabled());
        QCOMPARE(vm.methods()->count(), 0);
    }

    void methodTiles()
    {
        PlansViewModel vm(&state(), nullptr);
        fill(threeTiers());
        QCOMPARE(column(vm.methods(), "glyph"), (QStringList{"₮", "₿"}));
        QCOMPARE(selectedRow(vm.methods()), 0);
        vm.selectMethod(2);
        QCOMPARE(selectedRow(vm.methods()), 1);
        // Method 2 was selected and is now missing, so the choice returns to the first tile.
        fill(threeTiers(), {{1, QStringLiteral("USDT")}});
        QCOMPARE(selectedRow(vm.methods()), 0);
    }

    void emptyAndLoading()
    {
        PlansViewModel vm(&state(), nullptr);
        QVERIFY(!vm.hasPlans());
        QVERIFY(!vm.showBuyButton());
        test::seed(state()).accountLoading = true;
        test::notify(state());
        QVERIFY(vm.accountLoading());
    }

    void preselectionAtTheNextNotification()
    {
        fill(threeTiers());
        test::seed(state()).preselectedPlanId = 1;  // before the page exists
        PlansViewModel vm(&state(), nullptr);
        // The constructor reads the state that is already filled but does not apply the
        // preselection, so the default second tier shows until the next notification.
        QCOMPARE(vm.shownPlan()->plan.id, 2);
        QSignalSpy notified(&state(), &AppState::changed);
        test::notify(state());
        QCOMPARE(vm.shownPlan()->plan.id, 1);
        QVERIFY(!state().preselectedPlanId());
        QCOMPARE(notified.size(), 1);  // cleared without a notification of its own
    }

    void exclusiveDemoPlans()
    {
        PlansViewModel vm(&state(), nullptr);
        // Seeded before fill(), whose single notification then announces these plans together with
        // the methods and the currency symbol.
        test::seed(state()).exclusivePlans = demoExclusivePlans();
        fill({});
        ExclusiveLinesViewModel* tab = vm.exclusive();
        QVERIFY(!tab->comingSoon());
        QCOMPARE(column(tab->regions(), "name"), (QStringList{"新加坡", "美国", "香港"}));
        QCOMPARE(column(tab->regions(), "countryCode"), (QStringList{"SG", "US", "HK"}));
        QCOMPARE(tab->summaryText(), QStringLiteral("新加坡 · 标准型 · 30 天"));
        QCOMPARE(tab->priceText(), QStringLiteral("$99.00"));
        QCOMPARE(tab->confirmLabel(), QStringLiteral("确认购买 · $99.00"));
        tab->selectDuration(kQuarter);
        // 折 counts tenths of the full price, so 9.1 means paying 91% of it, and a smaller number
        // is a larger discount.
        QCOMPARE(tab->discountText(), QStringLiteral("9.1 折"));
        tab->selectDuration(kHalf);
        QCOMPARE(tab->discountText(), QStringLiteral("8.4 折"));
        tab->selectDuration(kYear);
        QCOMPARE(tab->discountText(), QStringLiteral("7.0 折"));

        tab->selectRegion(QStringLiteral("香港"));
        QCOMPARE(column(tab->products(), "name"), (QStringList{"标准型", "高级型"}));
        QCOMPARE(column(tab->products(), "subtitle"),
                 (QStringList{"独立 IP · 100Mbps 独享带宽", "独立 IP · 300Mbps 独享带宽"}));
        // Row 3 is the year picked under 新加坡: changing the region keeps the duration.
        QCOMPARE(selectedRow(tab->durations()), 3);
        tab->selectDuration(kHalf);
        tab->selectProduct(24);
        // The stored half year is not priced by 香港 高级型: the month stands in.
        QCOMPARE(selectedRow(tab->durations()), 0);
        // Rows run month, quarter, half year, year; only the half year is unavailable for this
        // product.
        QCOMPARE(column(tab->durations(), "available"),
                 (QStringList{"true", "true", "false", "true"}));
        tab->selectDuration(kHalf);  // dimmed: no effect
        QCOMPARE(selectedRow(tab->durations()), 0);

        // Another region and back: the product choice was cleared.
        tab->selectRegion(QStringLiteral("美国"));
        tab->selectRegion(QStringLiteral("香港"));
        QCOMPARE(selectedRow(tab->products()), 0);

        // Region and product names read in the interface language; the
        // choices keep the names they were made with.
        setAppLanguage(AppLang::en);
        QCOMPARE(column(tab->regions(), "title"), (QStringList{"Singapore", "US", "Hong Kong"}));
        QCOMPARE(column(tab->products(), "title"), (QStringList{"Standard", "Premium"}));
        // The half year stored earlier returns here. It was only overridden while the chosen
        // product had no price for it, and the standard product has one.
        QCOMPARE(tab->summaryText(), QStringLiteral("Hong Kong · Standard · 180 days"));
        setAppLanguage(AppLang::hant);
        QCOMPARE(column(tab->regions(), "title"), (QStringList{"新加坡", "美國", "香港"}));
        QCOMPARE(column(tab->products(), "title"), (QStringList{"標準型", "高級型"}));
        setAppLanguage(AppLang::hans);
        QCOMPARE(column(tab->regions(), "title"), column(tab->regions(), "name"));
        // The region is still the third row after three language changes, because the choice is
        // held by name and not by its translated title.
        QCOMPARE(selectedRow(tab->regions()), 2);
    }

    void exclusiveSameNameTwice()
    {
        PlansViewModel vm(&state(), nullptr);
        test::seed(state()).exclusivePlans = {
            plan(21, QStringLiteral("独享 日本 高速"), {{kMonth, 1000}}),
            plan(22, QStringLiteral("独享 日本 高速"), {{kMonth, 2000}})};
        fill({});
        ExclusiveLinesViewModel* tab = vm.exclusive();
        QCOMPARE(tab->products()->count(), 2);
        QCOMPARE(selectedRow(tab->products()), 0);
        // The choice is made by plan id but resolves to a product name. Both plans share that
        // name, so asking for 22 ends at the first match, 21, and its price of 1000, or $10.00.
        tab->selectProduct(22);
        // One product: both tiles light up, and the first plan is the one bought.
        QCOMPARE(column(tab->products(), "selected"), (QStringList{"true", "true"}));
        QCOMPARE(tab->chosenPlan()->id, 21);
        QCOMPARE(tab->priceText(), QStringLiteral("$10.00"));
    }

    void exclusiveWithoutPricedDuration()
    {
        PlansViewModel vm(&state(), nullptr);
        // The only price is under a key that is none of the four durations, so no duration can be
        // selected and the price shows as a dash.
        test::seed(state()).exclusivePlans = {
            plan(31, QStringLiteral("独享 韩国"), {{QStringLiteral("onetime_price"), 5000}})};
        fill({});
        ExclusiveLinesViewModel* tab = vm.exclusive();
        QVERIFY(!tab->hasPrice());
        QCOMPARE(tab->priceText(), QStringLiteral("—"));
        QCOMPARE(tab->confirmLabel(), QStringLiteral("确认购买 · —"));
        QVERIFY(!tab->confirmEnabled());
        QCOMPARE(selectedRow(tab->durations()), -1);
        QCOMPARE(tab->discountText(), QString());
        tab->confirm();  // nothing to buy, nothing happens
        QVERIFY(!vm.busy());
    }

    void exclusiveWithoutMethodsOrPlans()
    {
        PlansViewModel vm(&state(), nullptr);
        QVERIFY(vm.exclusive()->comingSoon());
        test::seed(state()).exclusivePlans = demoExclusivePlans();
        fill({}, {});
        // The missing payment methods take over the label, although the demo plans do have prices.
        QCOMPARE(vm.exclusive()->confirmLabel(), QStringLiteral("暂未开通支付方式"));
        QVERIFY(!vm.exclusive()->confirmEnabled());
    }

    void leavingTheTabForgetsTheChoices()
    {
        PlansViewModel vm(&state(), nullptr);
        test::seed(state()).exclusivePlans = demoExclusivePlans();
        fill({});
        // Index 1 is the exclusive-lines tab and 0 the member plans.
        vm.switchPlanKind(1);
        QCOMPARE(vm.plansTab(), 1);
        vm.exclusive()->selectRegion(QStringLiteral("香港"));
        vm.exclusive()->selectDuration(kQuarter);
        // A catalogue reload keeps them.
        test::notify(state());
        QCOMPARE(selectedRow(vm.exclusive()->regions()), 2);
        vm.switchPlanKind(0);
        vm.switchPlanKind(1);
        // Only switching away clears the choices: both region and duration are back on their first
        // rows, while the notification above left them alone.
        QCOMPARE(selectedRow(vm.exclusive()->regions()), 0);
        QCOMPARE(selectedRow(vm.exclusive()->durations()), 0);
    }
};

// No window is needed, so a core application is enough. The moc include below is required because
// the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(PlansViewModelTest)
#include "tst_plans_viewmodel.moc"
