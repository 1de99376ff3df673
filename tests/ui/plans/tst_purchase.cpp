// The purchase and the waiting dialog against the fake panel over real sockets,
// and the orders page's requests.
#include "app/base/Localisation.h"
#include "app/base/SettingsStore.h"
#include "panel/PanelClient.h"
#include "panel/ServiceTestSupport.h"
#include "support/AppStateSeed.h"
#include "support/ToastRecorder.h"
#include "ui/plans/OrdersViewModel.h"
#include "ui/plans/PaymentWaitViewModel.h"
#include "ui/plans/PlansViewModel.h"

#include "PlansTestSupport.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

using namespace tovira;
using namespace tovira::test;

namespace {

// Each method id leads to a different checkout outcome: a text to copy, a web page to pay on, an
// order paid at once, and an address that is not a web one. They have to match the methods the
// fake panel offers after useCheckoutRoads().
constexpr qint64 kTextMethod = 1;
constexpr qint64 kPageMethod = 2;
constexpr qint64 kPaidMethod = 3;
constexpr qint64 kAppMethod = 4;
constexpr qint64 kStandardPlan = 2;

// Request counts, queued answers and delays are all looked up by path, so they have to use the
// same full path as the client's requests.
QString apiAt(const char* path)
{
    return FakePanel::apiPath(QString::fromLatin1(path));
}

// Stands in for the browser: records every address and fetches it, as a user
// paying on the page would.
struct BrowserRecorder {
    QNetworkAccessManager network;
    // Holds only the addresses that were accepted; a refused one leaves no trace here.
    QList<QUrl> opened;
    bool refuse = false;

    // The result tells the purchase flow whether a page was opened. Returning false for anything
    // other than http or https with a host is what produces the "cannot open" toast in
    // addressThatIsNotWeb().
    bool open(const QUrl& url)
    {
        const bool web =
            (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
            !url.host().isEmpty();
        if (!web || refuse)
            return false;
        opened.append(url);
        // The fetch runs in the background after open() has returned, so a test that depends on
        // its effect has to poll for it.
        QNetworkReply* reply = network.get(QNetworkRequest(url));
        QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
        return true;
    }
};

}  // namespace

// Lets AppLang be stored in a QVariant, which the data column of ordersOfTheStandardPanel_data()
// needs. The macro has to stand at global scope, hence its place between the namespace and the
// class.
Q_DECLARE_METATYPE(tovira::AppLang)

class PurchaseTest : public QObject {
    Q_OBJECT

private:
    // Rebuilt for every test, so orders, queued answers and delays do not leak from one test into
    // the next.
    std::unique_ptr<PanelFixture> m_fixture;
    std::unique_ptr<AppState> m_state;
    // Works on m_state through a raw pointer, so it must always be destroyed first. Several tests
    // reset it early to play the user leaving the page.
    std::unique_ptr<PlansViewModel> m_page;
    std::unique_ptr<BrowserRecorder> m_browser;
    // Lives as long as the test object, so init() has to clear what the previous test recorded.
    ToastRecorder m_toasts;

    FakePanel& panel() { return m_fixture->panel; }
    // The flow is reached through the page; do not call this after m_page has been reset.
    PurchaseFlow& flow() { return *m_page->purchase(); }

    const QStringList& toasts() const { return m_toasts.texts(); }

    int saves() { return panel().requestCount(apiAt("/user/order/save")); }
    // Needs at least one recorded save, since last() on an empty list is not allowed.
    FakeRequest lastSave() { return panel().requests(apiAt("/user/order/save")).last(); }

    // Waits for the whole purchase, from saving the order to checkout. The result is null when the
    // order was paid at once or the purchase failed, so tests also use it to tell those outcomes
    // apart.
    PaymentWaitViewModel* buyToDialog(qint64 method)
    {
        await(flow().purchasePlan(kStandardPlan, QStringLiteral("month_price"), method));
        return flow().waitDialog();
    }

private slots:
    void init()
    {
        m_fixture = std::make_unique<PanelFixture>();
        // The payment methods and the login are in place before the catalogue loads, because that
        // load already talks to the panel.
        panel().useCheckoutRoads();
        await(panelClient().setAuthToken(QStringLiteral("fake-auth-data-1")));
        m_state = makeState();
        await(m_state->reloadCatalog());
        m_page = std::make_unique<PlansViewModel>(m_state.get(), nullptr);
        m_browser = std::make_unique<BrowserRecorder>();
        // Keeps the tests from starting a real browser. The lambda looks up m_browser when it is
        // called, not when it is installed.
        flow().setUrlOpener([this](const QUrl& url) { return m_browser->open(url); });
        m_toasts.clear();
        // Starting on the plans tab gives the later checks their meaning: a paid order moves to
        // Home, while a failed, dismissed or abandoned one leaves the tab as it was.
        m_state->setMainTab(MainTab::Plans);
    }

    void cleanup()
    {
        // Users go before what they use: the page points at the state, and the fake panel goes
        // last.
        m_page.reset();
        m_state.reset();
        m_fixture.reset();
    }

    void paidAtOnce()
    {
        QVERIFY(!buyToDialog(kPaidMethod));
        QCOMPARE(toasts(), QStringList{QStringLiteral("开通成功")});
        // Polled, because the move to Home may come after the purchase itself has ended.
        QTRY_COMPARE(m_state->mainTab(), MainTab::Home);
        QVERIFY(m_state->subscription().has_value());
        QVERIFY(!flow().busy());
    }

    void textToCopyAndOrderChecks()
    {
        PaymentWaitViewModel* dialog = buyToDialog(kTextMethod);
        QVERIFY(dialog);
        // Busy covers only placing the order. Once the dialog is up the flow is free again, though
        // nothing has been paid.
        QVERIFY(!flow().busy());
        QVERIFY(dialog->hasCopyText());
        QVERIFY(!dialog->hasPaymentUrl());
        QCOMPARE(dialog->copyText(), QStringLiteral("TQn9Y2khEsLJW1ChVWFMSMeRDow5KcbLSE"));
        QVERIFY(m_browser->opened.isEmpty());

        // These three statuses leave the dialog open with a message: 0 is still unpaid, 1 is paid
        // but not yet activated, 2 is cancelled.
        const QList<std::pair<int, QString>> unpaid{
            {0, QStringLiteral("还没收到付款。加密货币到账可能需要几分钟，请稍后再试")},
            {1, QStringLiteral("付款已收到，正在开通，请几秒后再点一次")},
            {2, QStringLiteral("订单已取消")}};
        for (const auto& [status, message] : unpaid) {
            panel().setOrderStatus(dialog->tradeNo(), status);
            await(dialog->checkPaymentNow());
            QCOMPARE(dialog->statusMessage(), message);
            QVERIFY(!dialog->checking());
        }
        QCOMPARE(m_state->mainTab(), MainTab::Plans);

        panel().setOrderStatus(dialog->tradeNo(), 3);
        // The spy is attached before the check, since the signal fires while the check runs. Its
        // first argument is true for a paid order.
        QSignalSpy answered(dialog, &PaymentWaitViewModel::answered);
        await(dialog->checkPaymentNow());
        QCOMPARE(answered.size(), 1);
        QVERIFY(answered.first().first().toBool());
        QVERIFY(!flow().waitDialog());
        QTRY_COMPARE(m_state->mainTab(), MainTab::Home);
        QCOMPARE(toasts(), QStringList{QStringLiteral("支付成功，套餐已开通")});
    }

    void creditedOrderCountsAsPaid()
    {
        PaymentWaitViewModel* dialog = buyToDialog(kTextMethod);
        // Status 4 ends the wait just as 3 does.
        panel().setOrderStatus(dialog->tradeNo(), 4);
        QSignalSpy answered(dialog, &PaymentWaitViewModel::answered);
        await(dialog->checkPaymentNow());
        QCOMPARE(answered.size(), 1);
    }

    void paymentPagePaysTheOrder()
    {
        PaymentWaitViewModel* dialog = buyToDialog(kPageMethod);
        QVERIFY(dialog);
        QVERIFY(dialog->hasPaymentUrl());
        QVERIFY(!dialog->hasCopyText());
        QCOMPARE(m_browser->opened.size(), 1);
        // The page address ends in the trade number, which ties the fetch to this one order.
        QCOMPARE(m_browser->opened.first().path(),
                 FakePanel::paymentPagePrefix() + dialog->tradeNo());
        QVERIFY(toasts().isEmpty());
        // The recorder's fetch of the page pays the order.
        QTRY_COMPARE(panel().orders().last().status, 3);
        // Reopening hands the same page to the opener again; no new order is involved.
        dialog->reopenPaymentPage();
        QCOMPARE(m_browser->opened.size(), 2);
        await(dialog->checkPaymentNow());
        QTRY_COMPARE(m_state->mainTab(), MainTab::Home);
    }

    void addressThatIsNotWeb()
    {
        PaymentWaitViewModel* dialog = buyToDialog(kAppMethod);
        QCOMPARE(toasts(), QStringList{QStringLiteral("无法打开支付页面")});
        QVERIFY(m_browser->opened.isEmpty());
        // The dialog follows all the same, with the reopen button.
        QVERIFY(dialog);
        QVERIFY(dialog->hasPaymentUrl());
        dialog->reopenPaymentPage();
        // The second toast comes from the reopen button, which meets the same refusal as the first
        // attempt.
        QCOMPARE(toasts().size(), 2);
    }

    void laterClosesWithoutPaying()
    {
        PaymentWaitViewModel* dialog = buyToDialog(kTextMethod);
        dialog->dismiss();
        QVERIFY(!flow().waitDialog());
        QVERIFY(toasts().isEmpty());
        QCOMPARE(m_state->mainTab(), MainTab::Plans);
        QVERIFY(!flow().busy());
        // The order stays; the next purchase cancels it.
        QCOMPARE(panel().orders().last().status, 0);
        buyToDialog(kTextMethod);
        // The last entry is the order just placed, so size() - 2 is the one that was left unpaid;
        // 2 means cancelled.
        QCOMPARE(panel().orders().at(panel().orders().size() - 2).status, 2);
    }

    void failedCheckShowsItsText()
    {
        PaymentWaitViewModel* dialog = buyToDialog(kTextMethod);
        // A queued answer serves one request, after which the panel answers by itself again.
        // setAnswer() in contrast stays in force.
        panel().queueAnswer(apiAt("/user/order/check"),
                            FakeAnswer::fail(QStringLiteral("订单不存在"), 400));
        await(dialog->checkPaymentNow());
        QCOMPARE(dialog->statusMessage(), QStringLiteral("订单不存在"));
        QVERIFY(!dialog->checking());
    }

    void refusedCouponIsDroppedForTheOrder()
    {
        panel().setValidCoupons({QStringLiteral("GOOD")});
        // Written straight into the state, so the bad code reaches the order request without going
        // through setCoupon().
        test::seed(*m_state).couponCode = QStringLiteral("EXPIRED");
        buyToDialog(kTextMethod);
        // The first save carries EXPIRED and is refused; the second goes out without a coupon and
        // succeeds. The code is then forgotten and the user sees no error.
        QCOMPARE(saves(), 2);
        QCOMPARE(panel()
                     .requests(apiAt("/user/order/save"))
                     .first()
                     .field(QStringLiteral("coupon_code")),
                 QStringLiteral("EXPIRED"));
        QVERIFY(!lastSave().hasField(QStringLiteral("coupon_code")));
        QVERIFY(!m_state->couponCode());
        QVERIFY(toasts().isEmpty());
    }

    void validCouponIsSpent()
    {
        panel().setValidCoupons({QStringLiteral("GOOD")});
        await(m_state->setCoupon(QStringLiteral("GOOD")));
        buyToDialog(kTextMethod);
        QCOMPARE(saves(), 1);
        QCOMPARE(lastSave().field(QStringLiteral("coupon_code")), QStringLiteral("GOOD"));
        QVERIFY(!m_state->couponCode());
        // setCoupon() also stored the code in the settings, so spending it has to clear both
        // places or it would come back with the next start.
        QVERIFY(!SettingsStore::instance().text(QStringLiteral("coupon")));
    }

    // Any failure of the panel may be about the coupon: the order is placed
    // once more without it; when that fails too, the coupon stays.
    void transportFailureRetriesWithoutTheCoupon()
    {
        test::seed(*m_state).couponCode = QStringLiteral("GOOD");
        // Every connection is dropped (the network stack may try a dropped one again).
        panel().setAnswer(apiAt("/user/order/save"), FakeAnswer::dropped());
        QVERIFY(!buyToDialog(kTextMethod));
        const QList<FakeRequest> sent = panel().requests(apiAt("/user/order/save"));
        // Only a lower bound can be checked, because the network stack may add attempts. The first
        // and last requests show the two stages instead.
        QVERIFY(sent.size() >= 2);
        QCOMPARE(sent.first().field(QStringLiteral("coupon_code")), QStringLiteral("GOOD"));
        QVERIFY(!sent.last().hasField(QStringLiteral("coupon_code")));
        QCOMPARE(m_state->couponCode().value_or(QString()), QStringLiteral("GOOD"));
        // One toast for the whole purchase, however many attempts failed.
        QCOMPARE(toasts(), QStringList{QStringLiteral("网络连接失败，请检查网络后重试")});
        QVERIFY(!flow().busy());
    }

    void serverFaultRetriesWithoutTheCoupon()
    {
        panel().setValidCoupons({QStringLiteral("GOOD")});
        test::seed(*m_state).couponCode = QStringLiteral("GOOD");
        // Only the first save meets the fault. The retry without the coupon reaches the working
        // panel, so the coupon is dropped even though it was valid.
        panel().queueAnswer(apiAt("/user/order/save"),
                            FakeAnswer::fail(QStringLiteral("服务器繁忙"), 502));
        QVERIFY(buyToDialog(kTextMethod));
        QCOMPARE(saves(), 2);
        QVERIFY(!lastSave().hasField(QStringLiteral("coupon_code")));
        QVERIFY(!m_state->couponCode());
        QVERIFY(toasts().isEmpty());
        QVERIFY(!flow().busy());
    }

    void failedRetryKeepsTheCoupon()
    {
        panel().setValidCoupons({QStringLiteral("GOOD")});
        test::seed(*m_state).couponCode = QStringLiteral("EXPIRED");
        // Two answers are queued, one for the save with the coupon and one for the retry. The
        // toast shows the second refusal, which is the one that stopped the order.
        panel().queueAnswer(apiAt("/user/order/save"),
                            FakeAnswer::fail(QStringLiteral("优惠券无效"), 400));
        panel().queueAnswer(apiAt("/user/order/save"),
                            FakeAnswer::fail(QStringLiteral("该订阅周期无法进行购买"), 400));
        QVERIFY(!buyToDialog(kTextMethod));
        QCOMPARE(saves(), 2);
        QCOMPARE(toasts(), QStringList{QStringLiteral("该订阅周期无法进行购买")});
        QCOMPARE(m_state->couponCode().value_or(QString()), QStringLiteral("EXPIRED"));
    }

    void failedCouponWriteKeepsTheOrder()
    {
        test::seed(*m_state).couponCode = QStringLiteral("GOOD");
        // A store whose folder is a file: every write fails.
        QTemporaryFile blocker;
        QVERIFY(blocker.open());
        // The settings path lies beneath an ordinary file, so the folder it needs can never be
        // created.
        SettingsStore::setInstance(
            std::make_unique<SettingsStore>(blocker.fileName() + QStringLiteral("/settings.json"),
                                            std::make_unique<MemoryCredentialStore>()));
        PaymentWaitViewModel* dialog = buyToDialog(kTextMethod);
        QVERIFY(dialog);
        // The order was already accepted when the coupon write failed. A single save and a single
        // checkout show that this failure is neither treated as a refusal, which would place a
        // second order, nor allowed to stop the payment.
        QCOMPARE(saves(), 1);
        QCOMPARE(panel().requestCount(apiAt("/user/order/checkout")), 1);
        QVERIFY(!m_state->couponCode());
        QVERIFY(toasts().isEmpty());
    }

    void checkoutFailure()
    {
        // The answer has no message of its own, so the flow falls back to its own text.
        panel().queueAnswer(apiAt("/user/order/checkout"), FakeAnswer::json(QJsonObject{}, 500));
        QVERIFY(!buyToDialog(kTextMethod));
        QCOMPARE(toasts(), QStringList{QStringLiteral("发起支付失败")});
        QVERIFY(!flow().busy());
        QCOMPARE(m_state->mainTab(), MainTab::Plans);
    }

    void doublePressPlacesOneOrder()
    {
        // The delay keeps the first save in flight while the further attempts below are made.
        panel().setAnswerDelay(apiAt("/user/order/save"), 200);
        m_page->selectMethod(kTextMethod);
        QVERIFY(m_page->buyEnabled());
        m_page->buy();
        // Busy is set before buy() returns, with no turn of the event loop in between. That closes
        // the gap in which a second press could slip through, and it also locks the exclusive
        // tab's button.
        QVERIFY(m_page->busy());
        QVERIFY(!m_page->buyEnabled());
        QVERIFY(!m_page->exclusive()->confirmEnabled());
        m_page->buy();
        // Calling the flow directly, past the disabled button, places no order either: three
        // attempts, one save.
        await(flow().purchasePlan(kStandardPlan, QStringLiteral("month_price"), kTextMethod));
        QTRY_VERIFY(flow().waitDialog());
        QCOMPARE(saves(), 1);
        QVERIFY(!m_page->busy());
    }

    void pageClosedMidPurchase()
    {
        panel().setAnswerDelay(apiAt("/user/order/checkout"), 200);
        // Started but not awaited, so the page can be destroyed while checkout is still waiting
        // for its answer.
        auto purchase =
            flow().purchasePlan(kStandardPlan, QStringLiteral("month_price"), kPaidMethod);
        m_page.reset();
        // The purchase has to finish even though its page is gone. With this method it would
        // otherwise have shown a toast and moved to Home; neither may happen now.
        await(std::move(purchase));
        QCOMPARE(m_state->mainTab(), MainTab::Plans);
        QVERIFY(toasts().isEmpty());
    }

    void pageClosedMidCheck()
    {
        PaymentWaitViewModel* dialog = buyToDialog(kTextMethod);
        panel().setAnswerDelay(apiAt("/user/order/check"), 200);
        // The order is already paid, so the late answer would normally announce success and change
        // the tab.
        panel().setOrderStatus(dialog->tradeNo(), 3);
        auto check = dialog->checkPaymentNow();
        QVERIFY(dialog->checking());
        m_toasts.clear();
        m_page.reset();
        await(std::move(check));
        QCOMPARE(m_state->mainTab(), MainTab::Plans);
        QVERIFY(toasts().isEmpty());
    }

    void stateClosedMidAccountRefresh()
    {
        // A paid order refreshes the account; the state closes before the panel answers.
        PaymentWaitViewModel* dialog = buyToDialog(kTextMethod);
        panel().setAnswerDelay(apiAt("/user/getSubscribe"), 200);
        panel().setOrderStatus(dialog->tradeNo(), 3);
        await(dialog->checkPaymentNow());
        // Waits until the refresh has reached the panel, so the state is closed with a request
        // really under way. A count of 1 also shows that init() sent none.
        QTRY_COMPARE(panel().requestCount(apiAt("/user/getSubscribe")), 1);
        m_page.reset();
        m_state.reset();
        // A fresh state's refresh is answered after the closed one's.
        m_state = makeState();
        // By the time this refresh ends, the closed state's answer has come in too, so any use of
        // the destroyed state would have happened within this test.
        await(m_state->refreshAccount());
        QCOMPARE(panel().requestCount(apiAt("/user/getSubscribe")), 2);
        QVERIFY(m_state->subscription().has_value());
        QVERIFY(!m_state->accountLoading());
    }

    void exclusiveConfirmBuysTheChosenPlan()
    {
        m_page->switchPlanKind(1);
        ExclusiveLinesViewModel* tab = m_page->exclusive();
        QVERIFY(!tab->comingSoon());
        tab->selectMethod(kPaidMethod);
        // confirm() returns nothing to await, so the outcome is polled through the tab change.
        tab->confirm();
        QTRY_COMPARE(m_state->mainTab(), MainTab::Home);
        // Nothing but the method was chosen: plan 4 and the month are the tab's own defaults.
        QCOMPARE(lastSave().field(QStringLiteral("plan_id")), QStringLiteral("4"));
        QCOMPARE(lastSave().field(QStringLiteral("period")), QStringLiteral("month_price"));
    }

    void ordersOnlyTheLatestAnswer()
    {
        OrdersViewModel orders;
        orders.setCurrencySymbol(QStringLiteral("¥"));
        // The first request gets an empty list after 300 ms, well behind the second request's
        // answer.
        panel().queueAnswer(apiAt("/user/order/fetch"), FakeAnswer::data(QJsonArray{}).after(300));
        panel().clearRequests();
        auto first = orders.refreshOrders();
        // The first request must have arrived before the second is sent; otherwise the second
        // could take the queued empty answer and the order of replies would be lost.
        QTRY_COMPARE(panel().requestCount(apiAt("/user/order/fetch")), 1);
        auto second = orders.refreshOrders();
        QCOMPARE(orders.state(), OrdersViewModel::Loading);
        await(std::move(second));
        QCOMPARE(orders.state(), OrdersViewModel::Loaded);
        QCOMPARE(orders.orders()->count(), 2);
        // The outdated empty answer arrives last. If it were applied, the state would turn to
        // Empty and the two rows would vanish.
        await(std::move(first));
        QCOMPARE(orders.state(), OrdersViewModel::Loaded);
        QCOMPARE(orders.orders()->count(), 2);
        QCOMPARE(orders.orders()->value(0, QStringLiteral("amount")).toString(),
                 QStringLiteral("¥13.99"));
    }

    void ordersFailureEmptyAndRetry()
    {
        OrdersViewModel orders;
        panel().queueAnswer(apiAt("/user/order/fetch"),
                            FakeAnswer::fail(QStringLiteral("服务器繁忙"), 500));
        await(orders.refreshOrders());
        QCOMPARE(orders.state(), OrdersViewModel::Failed);
        QCOMPARE(orders.errorText(), QStringLiteral("服务器繁忙"));
        // A successful answer without orders is a state of its own, neither Failed nor Loaded. The
        // next refresh finds the queue used up and gets the panel's own orders.
        panel().queueAnswer(apiAt("/user/order/fetch"), FakeAnswer::data(QJsonArray{}));
        await(orders.refreshOrders());
        QCOMPARE(orders.state(), OrdersViewModel::Empty);
        await(orders.refreshOrders());
        QCOMPARE(orders.state(), OrdersViewModel::Loaded);
    }

    // An order list that cannot be read shows the translated load failure,
    // never the decoder's own words.
    void ordersUnreadableListShowsTheLoadFailure()
    {
        OrdersViewModel orders;
        // The answer itself is valid JSON and reports success; only the entry is a string where an
        // order object belongs.
        panel().queueAnswer(apiAt("/user/order/fetch"),
                            FakeAnswer::data(QJsonArray{QStringLiteral("not an order")}));
        await(orders.refreshOrders());
        QCOMPARE(orders.state(), OrdersViewModel::Failed);
        QCOMPARE(orders.errorText(), QStringLiteral("加载失败"));
        setAppLanguage(AppLang::en);
        panel().queueAnswer(apiAt("/user/order/fetch"),
                            FakeAnswer::data(QJsonArray{QStringLiteral("not an order")}));
        await(orders.refreshOrders());
        setAppLanguage(AppLang::hans);
        // The language is already back to Chinese here, yet the text stays English: it is fixed
        // when the load fails and is not translated again.
        QCOMPARE(orders.errorText(), QStringLiteral("Loading failed"));
    }

    // The panel by itself keeps a traffic reset under its legacy period key;
    // the row reads the reset label in every language.
    void ordersOfTheStandardPanel_data()
    {
        // Qt Test calls this function first, then runs ordersOfTheStandardPanel() once per row,
        // with init() and cleanup() around each run.
        QTest::addColumn<AppLang>("lang");
        QTest::addColumn<QString>("title");
        QTest::newRow("hans") << AppLang::hans << "标准 VIP · 流量重置";
        QTest::newRow("hant") << AppLang::hant << "標準 VIP · 流量重置";
        QTest::newRow("en") << AppLang::en << "Standard VIP · Traffic reset";
    }
    void ordersOfTheStandardPanel()
    {
        QFETCH(AppLang, lang);
        QFETCH(QString, title);
        panel().useStandardPanel(false);
        setAppLanguage(lang);
        // A failed check returns from the function at once, and cleanup() in this class does not
        // reset the language, so the guard does it on every way out.
        const auto restore = qScopeGuard([] { setAppLanguage(AppLang::hans); });
        OrdersViewModel orders;
        orders.setCurrencySymbol(QStringLiteral("¥"));
        await(orders.refreshOrders());
        QCOMPARE(orders.state(), OrdersViewModel::Loaded);
        QCOMPARE(orders.orders()->count(), 3);
        QCOMPARE(orders.orders()->value(0, QStringLiteral("title")).toString(), title);
        QCOMPARE(orders.orders()->value(0, QStringLiteral("amount")).toString(),
                 QStringLiteral("¥10.00"));
    }

    // The panel's refusal stands in the page in the window's language.
    void ordersFailureInTheWindowsLanguage()
    {
        panel().queueAnswer(apiAt("/user/order/fetch"),
                            FakeAnswer::fail(QStringLiteral("请求失败，请稍后再试"), 400));
        // Set before the request, so the language is in place when the refusal arrives and its
        // text is translated.
        setAppLanguage(AppLang::en);
        const auto restore = qScopeGuard([] { setAppLanguage(AppLang::hans); });
        OrdersViewModel orders;
        await(orders.refreshOrders());
        QCOMPARE(orders.state(), OrdersViewModel::Failed);
        QCOMPARE(orders.errorText(), QStringLiteral("Request failed, please try again later"));
    }

    // The page goes while its request is out; the late answer then finds no
    // page (a sanitizer build shows any touch of the freed one) and the request
    // still ends.
    void ordersPageClosedMidRequest()
    {
        panel().setAnswerDelay(apiAt("/user/order/fetch"), 200);
        // Shows the order of events: still 0 after the page is destroyed, so the answer really
        // came late, and 1 once the request has ended.
        QSignalSpy answered(&panel(), &FakePanel::answered);
        auto orders = std::make_unique<OrdersViewModel>();
        auto request = orders->refreshOrders();
        QTRY_COMPARE(panel().requestCount(apiAt("/user/order/fetch")), 1);
        orders.reset();
        QCOMPARE(answered.size(), 0);
        // Must return although the page is gone; a request that never finished would hang here.
        await(std::move(request));
        QCOMPARE(answered.size(), 1);
        QVERIFY(toasts().isEmpty());
    }
};

// Creates the application object whose event loop drives the sockets, the delayed answers and the
// polling checks.
QTEST_MAIN(PurchaseTest)
#include "tst_purchase.moc"
