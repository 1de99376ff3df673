// The plans page, its waiting dialog and the orders page in a real window
// against the fake panel: every checkout road, driven by clicks.
#include "app/AppState.h"
#include "app/Translator.h"
#include "app/base/Localisation.h"
#include "app/models/PlanTier.h"
#include "panel/PanelClient.h"
#include "panel/ServiceTestSupport.h"
#include "support/AppStateSeed.h"
#include "support/QmlWindow.h"
#include "support/ToastRecorder.h"
#include "ui/kit/Kit.h"
#include "ui/kit/ToastCenter.h"
#include "ui/plans/OrdersViewModel.h"
#include "ui/plans/PlansViewModel.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

using namespace tovira;
using namespace tovira::test;

namespace {

// These ids end up in the tiles' object names, method_1 to method_4, so they must match the
// methods the fake panel offers once useCheckoutRoads() has run. Each takes its own road: text to
// copy, a page to open, paid at once, an address that is no web page.
constexpr int kTextMethod = 1;
constexpr int kPageMethod = 2;
constexpr int kPaidMethod = 3;
constexpr int kAppMethod = 4;

QString apiAt(const char* path)
{
    return FakePanel::apiPath(QString::fromLatin1(path));
}

const QByteArray kPlansPage = "import QtQuick\nimport Tovira\nPlansPage {}\n";
const QByteArray kOrdersPage = "import QtQuick\nimport Tovira\nOrdersPage {}\n";

// The fake panel's member plans by id.
QString planName(qint64 id)
{
    // Id 4 reaches the default branch. Its name splits into the region 香港 and the product 标准型,
    // which exclusiveLines() clicks by name.
    switch (id) {
        case 1:
            return QStringLiteral("轻量 VIP");
        case 2:
            return QStringLiteral("标准 VIP");
        case 3:
            return QStringLiteral("重度 VIP");
        default:
            return QStringLiteral("独享 香港 标准型");
    }
}

// The subscription follows the orders: the plan of the latest paid one, none
// before the first.
QJsonObject subscriptionAfter(const QList<FakeOrder>& orders)
{
    // Only status 3 or 4 grants a plan, and the loop runs to the end so the last such order in the
    // list wins. With plan 2 at status 3 followed by plan 3 at status 0 the result is plan 2; with
    // a single order at status 1 there is no plan yet.
    std::optional<qint64> planId;
    for (const FakeOrder& order : orders) {
        if (order.status == 3 || order.status == 4)
            planId = order.planId;
    }
    const QJsonValue plan =
        planId ? QJsonValue(QJsonObject{{QStringLiteral("id"), *planId},
                                        {QStringLiteral("name"), planName(*planId)}})
               : QJsonValue(QJsonValue::Null);
    // The expiry is counted from now, 30 days ahead, so the subscription does not run out as the
    // calendar moves on.
    return {{QStringLiteral("plan_id"), planId ? QJsonValue(*planId) : QJsonValue::Null},
            {QStringLiteral("plan"), plan},
            {QStringLiteral("expired_at"), QDateTime::currentSecsSinceEpoch() + 30 * 86400},
            {QStringLiteral("u"), 0},
            {QStringLiteral("d"), 0},
            {QStringLiteral("transfer_enable"), qint64(322122547200)},
            {QStringLiteral("email"), QStringLiteral("user@example.com")},
            {QStringLiteral("subscribe_url"), QString()}};
}

// The items of the window's visual tree whose objectName starts with `prefix`.
int itemsNamed(QQuickItem* item, const QString& prefix)
{
    // Counts the item itself and then everything below it, hidden items included, so a card that
    // was created but scrolled out of sight still counts.
    int count = item->objectName().startsWith(prefix) ? 1 : 0;
    for (QQuickItem* child : item->childItems()) count += itemsNamed(child, prefix);
    return count;
}

}  // namespace

// Each test gets a fresh fake panel from init(), opens a page from a line of QML, finds items by
// objectName and clicks them, then checks the screen, the view model, the app state and the
// requests the panel received. AppState is one shared instance that outlives every test, so init()
// has to put back what an earlier test may have changed. The expected texts are simplified
// Chinese, the language cleanup() restores.
class PlansPageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PanelFixture> m_fixture;
    // Declared after the fixture, so it is destroyed before it and the window never outlasts the
    // panel it talks to.
    std::unique_ptr<QmlWindow> m_view;
    QNetworkAccessManager m_browser;
    QList<QUrl> m_opened;
    test::ToastRecorder m_toasts;

    FakePanel& panel() { return m_fixture->panel; }
    AppState& state() { return AppState::instance(); }
    QQuickItem* item(const QString& name) { return m_view->item(name); }
    // Reads the view model from the loaded page, so open() must have run. On the orders page the
    // property holds another type and this gives null.
    PlansViewModel* vm() { return m_view->root()->property("viewModel").value<PlansViewModel*>(); }

    void open(const QByteArray& qml = kPlansPage, QSize size = {760, 1000})
    {
        // A failed check in this helper marks the test as failed but returns only from the helper,
        // not from the test that called it.
        m_view = std::make_unique<QmlWindow>(size);
        QVERIFY2(m_view->loadData(qml), qPrintable(m_view->errors()));
    }

    void clickVisible(const QString& name)
    {
        QQuickItem* target = nullptr;
        // The lookup is repeated on every try, because the item may not exist until a binding or
        // an answer creates it.
        QTRY_VERIFY2((target = item(name)), qPrintable(name));
        QVERIFY2(m_view->waitUntilClickable(target), qPrintable(name));
        m_view->click(target);
    }

    // Chooses the standard plan and a method and presses the buy button.
    void buyWith(int method)
    {
        clickVisible(QStringLiteral("planCard_2"));
        clickVisible(QStringLiteral("method_%1").arg(method));
        QTRY_VERIFY(vm()->buyEnabled());
        // Checking the label before the press pins the plan, the period and the price that are
        // about to be bought. The verb 开通 holds only while there is no current plan, so this
        // helper serves a first purchase.
        QCOMPARE(vm()->buyLabel(), QStringLiteral("开通标准 VIP · ¥7.99"));
        clickVisible(QStringLiteral("buyButton"));
    }

    // Null while no dialog exists, which the tests read as closed.
    QQuickItem* dialog() { return m_view->item(QStringLiteral("paymentWaitDialog")); }

private slots:
    void initTestCase()
    {
        // Stands in for the browser: records the address and fetches it, as a
        // user paying on the page would.
        setExternalUrlOpener([this](const QUrl& url) {
            m_opened.append(url);
            QNetworkReply* reply = m_browser.get(QNetworkRequest(url));
            // The caller owns a network reply, and it must not be deleted outright inside its own
            // finished signal, hence deleteLater.
            connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
            return true;
        });
    }

    void init()
    {
        // The order matters: the panel needs its methods, its empty order list and its
        // subscription handler before the sign-in and the two loads ask for them. Only then can
        // the check for no current plan hold.
        m_fixture = std::make_unique<PanelFixture>();
        panel().useCheckoutRoads();
        panel().setOrders({});
        // The answer is worked out at each request from the orders of that moment, so an order
        // paid during a test changes the plan at the next refresh.
        panel().setHandler(apiAt("/user/getSubscribe"), [this](const FakeRequest&) {
            return FakeAnswer::data(subscriptionAfter(panel().orders()));
        });
        await(panelClient().setAuthToken(QStringLiteral("fake-auth-data-1")));
        test::seed(state()).couponCode.reset();
        await(state().reloadCatalog());
        await(state().refreshAccount());
        QVERIFY(!state().currentPlanTier());
        state().setPlansTab(0);
        state().setMainTab(MainTab::Plans);
        m_opened.clear();
        // Cleared last, so toasts raised by the setup itself are not counted against the test.
        m_toasts.clear();
    }

    void cleanup()
    {
        // The window goes first, while the state it is bound to is still in place. The warnings
        // are checked last, after the event loop has run once, so those raised by closing the page
        // count too.
        m_view.reset();
        setAppLanguage(AppLang::hans);
        ToastCenter::instance().hide();
        QTest::qWait(0);
        TOVIRA_VERIFY_NO_QML_WARNINGS();
    }

    void memberPlansShowTheirChoices()
    {
        open();
        QTRY_VERIFY(item("planCard_3"));
        // Three member plans priced by month, quarter and year.
        QVERIFY(item("periodSelector")->isVisible());
        QVERIFY(item("periodChip_quarter_price"));
        // No current plan: the popular plan is the default.
        QCOMPARE(vm()->shownPlan()->plan.id, 2);
        clickVisible(QStringLiteral("periodChip_quarter_price"));
        QTRY_COMPARE(vm()->selectedPeriod(), QStringLiteral("quarter_price"));
        // The plans without a quarter price are dimmed and take no taps.
        QTRY_COMPARE(item("planCard_1")->opacity(), 0.5);
        // Clicked directly, without the wait in clickVisible(), because this card is meant to
        // refuse the tap. Plan 2 staying chosen is the proof.
        m_view->click(item("planCard_1"));
        QCOMPARE(vm()->shownPlan()->plan.id, 2);
        QCOMPARE(vm()->buyLabel(), QStringLiteral("开通标准 VIP · ¥21.99"));
        clickVisible(QStringLiteral("periodChip_month_price"));
        clickVisible(QStringLiteral("planCard_3"));
        QTRY_COMPARE(vm()->shownPlan()->plan.id, 3);
    }

    // Both kinds of plans list the payment methods left to right in the
    // panel's order.
    void paymentMethodsInThePanelsOrder_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("member plans") << 0 << QStringLiteral("method_");
        QTest::newRow("exclusive lines") << 1 << QStringLiteral("exclusiveMethod_");
    }
    void paymentMethodsInThePanelsOrder()
    {
        QFETCH(int, tab);
        QFETCH(QString, prefix);
        // Set before the page opens, so the page starts on this tab.
        state().setPlansTab(tab);
        open();
        // Keeps the loop below from passing on an empty or very short list.
        QVERIFY(state().paymentMethods().size() >= 3);
        // Reading order: line by line, left to right within a line.
        std::pair<int, qreal> previous{-1, -1};
        for (const PaymentMethod& method : state().paymentMethods()) {
            QQuickItem* tile = nullptr;
            QTRY_VERIFY((tile = item(prefix + QString::number(method.id))));
            // A new tile has no place until the layout has run, so its position is read only once
            // it has a width.
            QTRY_VERIFY(tile->isVisible() && tile->width() > 0);
            const QPointF at = tile->mapToScene(QPointF(0, 0));
            // Pairs compare by line first and then by x: (60, 10) comes after (0, 200) though its
            // x is smaller. Rounding y keeps tiles of one line equal despite fractions of a pixel.
            const std::pair<int, qreal> place{qRound(at.y()), at.x()};
            QVERIFY2(place > previous, qPrintable(method.name));
            previous = place;
        }
    }

    // A catalogue of 100,000 plans makes only the cards in sight, and the page
    // goes on answering taps.
    void hugeCatalogueMakesOnlyTheCardsInSight()
    {
        constexpr int kPlans = 100'000;
        QList<PlanInfo> plans;
        plans.reserve(kPlans);
        for (int i = 0; i < kPlans; ++i) {
            PlanInfo plan;
            // Starting at 1000 keeps these ids apart from the panel's own plans 1 to 4.
            plan.id = 1000 + i;
            plan.name = QStringLiteral("套餐 %1").arg(i);
            plan.prices = {{QStringLiteral("month_price"), 100 + i}};
            plans.append(plan);
        }
        // The tiers are written straight into the state instead of being fetched, and notify()
        // then announces the change.
        test::seed(state()).memberPlans = buildPlanTiers(plans);
        test::notify(state());
        open();
        QTRY_VERIFY(item("planCard_1000"));
        // 40 is a loose ceiling for a window 1000 pixels high; a page that made a card for every
        // plan would exceed it by far.
        QVERIFY(itemsNamed(m_view->window()->contentItem(), QStringLiteral("planCard_")) < 40);
        clickVisible(QStringLiteral("planCard_1002"));
        QTRY_COMPARE(vm()->shownPlan()->plan.id, 1002);
    }

    void paidAtOnce()
    {
        open();
        buyWith(kPaidMethod);
        // Only the tab is waited for. The toast and the new tier are read right after, so they
        // must be in place by the time the page gives way to Home.
        QTRY_COMPARE(state().mainTab(), MainTab::Home);
        QVERIFY(m_toasts.texts().contains(QStringLiteral("开通成功")));
        QVERIFY(!dialog());
        // The bought plan is the current one now.
        QCOMPARE(state().currentPlanTier()->plan.id, 2);
        // Plan 2 is now both the chosen and the current plan, so the verb turns from 开通 to 续费.
        QTRY_COMPARE(vm()->buyLabel(), QStringLiteral("续费标准 VIP · ¥7.99"));
    }

    void textToCopyThroughTheDialog()
    {
        open();
        buyWith(kTextMethod);
        QTRY_VERIFY(dialog());
        QCOMPARE(item("paymentCopyText")->property("text").toString(),
                 QStringLiteral("TQn9Y2khEsLJW1ChVWFMSMeRDow5KcbLSE"));
        QVERIFY(item("paymentCopyButton")->isVisible());
        QVERIFY(!item("paymentReopenButton")->isVisible());
        QVERIFY(m_opened.isEmpty());
        // Waiting for the payment does not count as busy; the order itself has already been
        // placed.
        QVERIFY(!vm()->busy());

        clickVisible(QStringLiteral("paymentPaidButton"));
        QTRY_COMPARE(item("paymentStatusMessage")->property("text").toString(),
                     QStringLiteral("还没收到付款。加密货币到账可能需要几分钟，请稍后再试"));
        // The panel hands out the trade number, so it is read back from there. The three presses
        // of the paid button then meet status 0, 1 and 3: nothing received, received but not yet
        // opened, and done. Only the last closes the dialog, and only status 3 makes
        // subscriptionAfter() report plan 2.
        const QString tradeNo = panel().orders().last().tradeNo;
        panel().setOrderStatus(tradeNo, 1);
        clickVisible(QStringLiteral("paymentPaidButton"));
        QTRY_COMPARE(item("paymentStatusMessage")->property("text").toString(),
                     QStringLiteral("付款已收到，正在开通，请几秒后再点一次"));
        panel().setOrderStatus(tradeNo, 3);
        clickVisible(QStringLiteral("paymentPaidButton"));
        QTRY_VERIFY(!dialog());
        QTRY_COMPARE(state().mainTab(), MainTab::Home);
        QVERIFY(m_toasts.texts().contains(QStringLiteral("支付成功，套餐已开通")));
        QCOMPARE(state().currentPlanTier()->plan.id, 2);
    }

    void paymentPageOpensInTheBrowser()
    {
        open();
        buyWith(kPageMethod);
        QTRY_VERIFY(dialog());
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(m_opened.first().host(), QStringLiteral("127.0.0.1"));
        QVERIFY(item("paymentReopenButton")->isVisible());
        QVERIFY(!item("paymentCopyButton")->isVisible());
        // The browser's visit paid the order.
        QTRY_COMPARE(panel().orders().last().status, 3);
        // The order is already paid by now, yet the dialog is still up and its buttons still work;
        // it is the paid button below that finishes the purchase.
        clickVisible(QStringLiteral("paymentReopenButton"));
        QTRY_COMPARE(m_opened.size(), 2);
        clickVisible(QStringLiteral("paymentPaidButton"));
        QTRY_VERIFY(!dialog());
        QTRY_COMPARE(state().mainTab(), MainTab::Home);
        QVERIFY(m_toasts.texts().contains(QStringLiteral("支付成功，套餐已开通")));
    }

    void addressThatIsNoWebPage()
    {
        open();
        buyWith(kAppMethod);
        QTRY_VERIFY(dialog());
        // Refused by the opener's check before it reaches the browser.
        QVERIFY(m_opened.isEmpty());
        QVERIFY(m_toasts.texts().contains(QStringLiteral("无法打开支付页面")));
        QVERIFY(item("paymentReopenButton")->isVisible());
        // Counted before the dialog closes, to show that leaving it adds no toast of its own.
        const int toasts = int(m_toasts.texts().size());
        clickVisible(QStringLiteral("paymentLaterButton"));
        QTRY_VERIFY(!dialog());
        // There is no event to wait for when nothing should happen, so a short pause gives a stray
        // toast or tab change time to show itself.
        QTest::qWait(50);
        QCOMPARE(state().mainTab(), MainTab::Plans);
        QCOMPARE(m_toasts.texts().size(), toasts);
        QVERIFY(!vm()->busy());
        QVERIFY(item("buyButton")->isEnabled());
    }

    void exclusiveLines()
    {
        open();
        clickVisible(QStringLiteral("planKindTab1"));
        QTRY_COMPARE(state().plansTab(), 1);
        QTRY_VERIFY(item("exclusiveLinesTab")->isVisible());
        clickVisible(QStringLiteral("exclusiveRegion_香港"));
        clickVisible(QStringLiteral("exclusiveProduct_4"));
        QCOMPARE(item("exclusiveSummary")->property("text").toString(),
                 QStringLiteral("香港 · 标准型 · 30 天"));
        // Only the month is priced: the other durations take no taps.
        QVERIFY(!item("exclusiveDuration_quarter_price")->isEnabled());
        QTRY_COMPARE(item("exclusivePrice")->property("text").toString(), QStringLiteral("¥99.00"));
        clickVisible(QStringLiteral("exclusiveMethod_%1").arg(kPaidMethod));
        clickVisible(QStringLiteral("exclusiveConfirm"));
        QTRY_COMPARE(state().mainTab(), MainTab::Home);
        // Plan 4 in the request shows that the exclusive choice was sent and not the member plan
        // that the other tab has chosen by default.
        const FakeRequest save = panel().requests(apiAt("/user/order/save")).last();
        QCOMPARE(save.field(QStringLiteral("plan_id")), QStringLiteral("4"));
        QCOMPARE(save.field(QStringLiteral("period")), QStringLiteral("month_price"));
    }

    // The exclusive lines are built the first time they are chosen (a page
    // opened on them builds them at once) and kept when the member plans
    // are chosen again.
    void exclusiveLinesBuiltOnceChosen_data()
    {
        QTest::addColumn<int>("openedOn");
        QTest::newRow("member plans") << 0;
        QTest::newRow("exclusive lines") << 1;
    }

    void exclusiveLinesBuiltOnceChosen()
    {
        QFETCH(int, openedOn);
        state().setPlansTab(openedOn);
        open();
        QTRY_VERIFY(item("planKindTab1"));
        // Read once without waiting: the lines must be absent on a page opened on the member
        // plans, and already there on one opened on them.
        QCOMPARE(item("exclusiveLinesTab") != nullptr, openedOn == 1);
        clickVisible(QStringLiteral("planKindTab1"));
        QTRY_VERIFY(item("exclusiveLinesTab") && item("exclusiveLinesTab")->isVisible());
        // A QPointer turns null when its object is destroyed, so its still being set after the
        // switch back proves that the lines were hidden and not torn down.
        QPointer<QQuickItem> built = item("exclusiveLinesTab");
        clickVisible(QStringLiteral("planKindTab0"));
        QTRY_COMPARE(state().plansTab(), 0);
        QVERIFY(built);
        QVERIFY(!built->isVisible());
        QTRY_VERIFY(item("planCard_2") && item("planCard_2")->isVisible());
    }

    // The longest language at the narrow width: the summary's texts wrap or
    // elide beside the price instead of running under it.
    void exclusiveSummaryStaysBesideThePrice()
    {
        installAppTranslator();
        // Set before the page opens, so its first layout already uses the English texts; cleanup()
        // puts the language back.
        setAppLanguage(AppLang::en);
        open(kPlansPage, {420, 1000});
        clickVisible(QStringLiteral("planKindTab1"));
        QTRY_VERIFY(item("exclusiveLinesTab")->isVisible());
        QQuickItem* price = item("exclusivePrice");
        QTRY_VERIFY(price->width() > 0);
        const qreal priceLeft = price->mapToScene(QPointF(0, 0)).x();
        for (const char* name : {"exclusiveSummary", "exclusiveSummaryHint"}) {
            QQuickItem* text = item(name);
            // The right edge of the text and the left edge of the price are both taken in scene
            // coordinates, so they compare whatever their parents are.
            const qreal right = text->mapToScene(QPointF(text->width(), 0)).x();
            QVERIFY2(right <= priceLeft, name);
            QVERIFY2(text->property("implicitWidth").toReal() <= text->width() ||
                         text->property("wrapMode").toInt() != 0 ||
                         text->property("elide").toInt() != 0,
                     name);
        }
    }

    void doublePressPlacesOneOrder()
    {
        // The answer to the first press is held back for 200 ms, which leaves the second press
        // time to arrive while the order is still being placed. No plan card is clicked, so the
        // default plan is bought.
        panel().setAnswerDelay(apiAt("/user/order/save"), 200);
        open();
        clickVisible(QStringLiteral("method_%1").arg(kPaidMethod));
        clickVisible(QStringLiteral("buyButton"));
        clickVisible(QStringLiteral("buyButton"));
        QTRY_COMPARE(state().mainTab(), MainTab::Home);
        QCOMPARE(panel().requestCount(apiAt("/user/order/save")), 1);
    }

    void pageClosedMidPurchase()
    {
        panel().setAnswerDelay(apiAt("/user/order/save"), 300);
        open();
        QSignalSpy answered(&panel(), &FakePanel::answered);
        clickVisible(QStringLiteral("method_%1").arg(kTextMethod));
        clickVisible(QStringLiteral("buyButton"));
        // The request must have reached the panel before the window goes, or the test would close
        // a page with no purchase under way.
        QTRY_COMPARE(panel().requestCount(apiAt("/user/order/save")), 1);
        m_view.reset();
        QTRY_VERIFY(answered.size() >= 1);
        // Gives the client time to take in the late answer, which must neither crash nor move the
        // app to Home.
        QTest::qWait(100);
        QCOMPARE(state().mainTab(), MainTab::Plans);
    }

    void ordersStates()
    {
        // Amounts are in cents, so 15999 reads ¥159.99. The second order uses the period name
        // "yearly" where the first uses a price key, and both kinds must be understood.
        panel().setOrders({FakeOrder{QStringLiteral("202603070001"),
                                     2,
                                     QStringLiteral("month_price"),
                                     0,
                                     799,
                                     1772841600,
                                     {}},
                           FakeOrder{QStringLiteral("202603070002"),
                                     3,
                                     QStringLiteral("yearly"),
                                     3,
                                     15999,
                                     1772841600,
                                     {}}});
        // Without the delay the list could arrive before the spinner is looked at.
        panel().setAnswerDelay(apiAt("/user/order/fetch"), 200);
        open(kOrdersPage);
        QVERIFY(item("ordersSpinner")->isVisible());
        QTRY_VERIFY(item("ordersList")->isVisible());
        auto* orders = m_view->root()->property("viewModel").value<OrdersViewModel*>();
        QCOMPARE(orders->orders()->count(), 2);
        // Rows are found by trade number, so the test does not depend on the order in which the
        // page sorts them.
        const int unpaid = orders->orders()->indexOfKey(QStringLiteral("202603070001"));
        const int done = orders->orders()->indexOfKey(QStringLiteral("202603070002"));
        QVERIFY(unpaid >= 0 && done >= 0);
        QCOMPARE(orders->orders()->value(unpaid, QStringLiteral("statusLabel")).toString(),
                 QStringLiteral("待支付"));
        QCOMPARE(orders->orders()->value(done, QStringLiteral("statusLabel")).toString(),
                 QStringLiteral("已完成"));
        QCOMPARE(orders->orders()->value(done, QStringLiteral("title")).toString(),
                 QStringLiteral("重度 VIP · 年付"));
        QCOMPARE(orders->orders()->value(done, QStringLiteral("amount")).toString(),
                 QStringLiteral("¥159.99"));

        // A queued answer serves one request: the refresh fails with it, and the retry gets the
        // panel's normal answer again, by then an empty list.
        panel().queueAnswer(apiAt("/user/order/fetch"),
                            FakeAnswer::fail(QStringLiteral("服务器繁忙"), 500));
        orders->refresh();
        QTRY_VERIFY(item("ordersFailed")->isVisible());
        QCOMPARE(item("ordersError")->property("text").toString(), QStringLiteral("服务器繁忙"));
        panel().setOrders({});
        clickVisible(QStringLiteral("ordersRetry"));
        QTRY_VERIFY(item("ordersEmpty")->isVisible());
        QVERIFY(!item("ordersRetry")->isVisible());
        // The failure is told on the page itself, so no toast may repeat it.
        QVERIFY(m_toasts.texts().isEmpty());
    }

    void ordersPageClosedMidRequest()
    {
        panel().setAnswerDelay(apiAt("/user/order/fetch"), 300);
        open(kOrdersPage);
        QSignalSpy answered(&panel(), &FakePanel::answered);
        QTRY_COMPARE(panel().requestCount(apiAt("/user/order/fetch")), 1);
        m_view.reset();
        // Closed while the request was out; its answer then reaches no page.
        QCOMPARE(answered.size(), 0);
        // The spy sees the panel send its answer; the event loop then runs once more to let the
        // client receive it. The unchanged request count shows that nothing was asked again.
        QTRY_COMPARE(answered.size(), 1);
        QCoreApplication::processEvents();
        QVERIFY(m_toasts.texts().isEmpty());
        QCOMPARE(panel().requestCount(apiAt("/user/order/fetch")), 1);
    }
};

// Creates a GUI application, which the windows need. The moc include below is required because a
// class with Q_OBJECT is defined in this .cpp.
QTEST_MAIN(PlansPageTest)
#include "tst_plans_page.moc"
