/*
 * Checks the calls for plans, payment methods, the currency symbol, orders and checkout against a
 * FakePanel. Most tests are tables: a row gives the panel's answer and the expected result, and
 * the test sets the answer, runs the call and compares. A default FakeAnswer in a row mostly means
 * that the panel's built-in answer is left in place. The order tests also use the order book
 * inside the fake panel, where creating, cancelling and paying act on the same list. Order
 * records, status labels and colours are tested directly, without a request.
 */
#include "ServiceTestSupport.h"
#include "app/base/SettingsStore.h"
#include "app/models/OrderInfo.h"
#include "panel/CatalogService.h"
#include "panel/PanelClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace tovira;
using namespace Qt::StringLiterals;
using tovira::test::dataAnswer;
using tovira::test::FakeAnswer;
using tovira::test::FakePanel;
using tovira::test::PanelFixture;
using tovira::test::quoted;
using tovira::test::run;

// This file builds into a program of its own, so it needs its own declaration for the FakeAnswer
// columns.
Q_DECLARE_METATYPE(tovira::test::FakeAnswer)

namespace {

// Lists the recorded requests in the order they arrived, with the common API prefix cut off, so a
// test can compare a whole sequence of calls at once.
QStringList requestPaths(const FakePanel& panel)
{
    QStringList paths;
    for (const auto& request : panel.requests())
        paths << request.path.mid(int(FakePanel::apiPath({}).size()));
    return paths;
}

}  // namespace

class TestCatalogService : public QObject {
    Q_OBJECT

private:
    // Holds the panel and with it the order book, so orders made or cancelled in one test are gone
    // in the next. It is null while the _data functions run.
    std::unique_ptr<PanelFixture> m_fixture;
    FakePanel& panel() { return m_fixture->panel; }

private slots:
    void init() { m_fixture = std::make_unique<PanelFixture>(); }
    void cleanup() { m_fixture.reset(); }

    // A plan with no price at all cannot be bought and is dropped quietly, but a broken item fails
    // the whole list: in "non-object item" the good plan 6 is lost as well.
    void plans_data()
    {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<QList<qint64>>("ids");  // empty: the call fails
        QTest::newRow("default") << FakeAnswer() << QList<qint64>{1, 2, 3, 4};
        QTest::newRow("plan without price dropped")
            << dataAnswer("[{'id':5,'name':'a','month_price':null},{'id':6,'year_price':100}]")
            << QList<qint64>{6};
        QTest::newRow("non-object item")
            << dataAnswer("[{'id':6,'year_price':100},3]") << QList<qint64>{};
        QTest::newRow("a number") << dataAnswer("3") << QList<qint64>{};
        QTest::newRow("an object") << dataAnswer("{'id':6,'year_price':100}") << QList<qint64>{};
        QTest::newRow("price without integer value")
            << dataAnswer("[{'id':6,'year_price':'NaN'}]") << QList<qint64>{};
    }
    void plans()
    {
        QFETCH(FakeAnswer, answer);
        QFETCH(QList<qint64>, ids);
        // An empty body marks the "default" row, in which the fake panel's own plans are to be
        // read.
        if (!answer.body.isEmpty())
            panel().setAnswer(PanelFixture::path(endpoint::planFetch), answer);
        const auto plans = run(fetchPlans());
        // An empty id list does double duty as the sign of an expected failure, so this table
        // cannot hold a row that succeeds with no plans.
        QCOMPARE(plans.conversionFailed, ids.isEmpty());
        QList<qint64> got;
        // A failed call has no value, so value_or() supplies an empty list to loop over.
        for (const PlanInfo& plan : plans.value.value_or(QList<PlanInfo>{})) got << plan.id;
        QCOMPARE(got, ids);
    }

    void paymentMethods_data()
    {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<QStringList>("names");  // empty: the call fails
        QTest::newRow("default") << FakeAnswer() << QStringList{"USDT (TRC20)", "支付宝"};
        // Missing or loosely typed fields do not fail a payment method: without a name it gets an
        // empty one, and the number 7 becomes "7".
        QTest::newRow("fields by default")
            << dataAnswer("[{'id':'4'},{'name':7}]") << QStringList{"", "7"};
        QTest::newRow("non-object item")
            << dataAnswer("[{'id':1,'name':'a'},'b']") << QStringList{};
        QTest::newRow("an object") << dataAnswer("{'id':1}") << QStringList{};
    }
    void paymentMethods()
    {
        QFETCH(FakeAnswer, answer);
        QFETCH(QStringList, names);
        if (!answer.body.isEmpty())
            panel().setAnswer(PanelFixture::path(endpoint::paymentMethods), answer);
        const auto methods = run(fetchPaymentMethods());
        QCOMPARE(methods.conversionFailed, names.isEmpty());
        QStringList got;
        for (const PaymentMethod& method : methods.value.value_or(QList<PaymentMethod>{}))
            got << method.name;
        QCOMPARE(got, names);
    }

    // This call does not report failures. Whatever goes wrong, the symbol falls back to "$", while
    // a number is taken as text. The currency code is not used to find a symbol.
    void currencySymbol_data()
    {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<QString>("symbol");
        QTest::newRow("default") << FakeAnswer() << "¥";
        QTest::newRow("missing") << dataAnswer("{'currency':'USD'}") << "$";
        QTest::newRow("null") << dataAnswer("{'currency_symbol':null}") << "$";
        QTest::newRow("a number") << dataAnswer("{'currency_symbol':5}") << "5";
        QTest::newRow("data a list") << dataAnswer("['€']") << "$";
        QTest::newRow("server error") << FakeAnswer::fail(QStringLiteral("x"), 500) << "$";
        QTest::newRow("signed out") << FakeAnswer::fail(QStringLiteral("x"), 403) << "$";
        QTest::newRow("dropped") << FakeAnswer::dropped() << "$";
    }
    void currencySymbol()
    {
        QFETCH(FakeAnswer, answer);
        QFETCH(QString, symbol);
        // An empty body is not enough to spot the default row here, because a dropped or refused
        // answer may have none either. Without the two further conditions such a row could
        // silently test the built-in answer.
        if (!answer.body.isEmpty() || answer.drop || answer.status != 200)
            panel().setAnswer(PanelFixture::path(endpoint::userConfig), answer);
        QCOMPARE(run(fetchCurrencySymbol()).value, std::optional<QString>(symbol));
    }

    // An answer that is not a list counts as no orders, while a list with a broken item is a
    // failure. Both leave the list empty, so the table needs a separate column to tell them apart.
    void orders_data()
    {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<QStringList>("tradeNos");
        QTest::addColumn<bool>("fails");
        QTest::newRow("default, newest first")
            << FakeAnswer() << QStringList{"2026020112340002", "2026010112340001"} << false;
        QTest::newRow("not a list") << dataAnswer("{'trade_no':'1'}") << QStringList{} << false;
        QTest::newRow("a number") << dataAnswer("2") << QStringList{} << false;
        QTest::newRow("non-object item")
            << dataAnswer("[{'trade_no':'1'},2]") << QStringList{} << true;
        QTest::newRow("amount without integer value")
            << dataAnswer("[{'trade_no':'1','total_amount':'Infinity'}]") << QStringList{} << true;
    }
    void orders()
    {
        QFETCH(FakeAnswer, answer);
        QFETCH(QStringList, tradeNos);
        QFETCH(bool, fails);
        if (!answer.body.isEmpty())
            panel().setAnswer(PanelFixture::path(endpoint::orderFetch), answer);
        const auto orders = run(fetchOrders());
        QCOMPARE(orders.conversionFailed, fails);
        QStringList got;
        for (const OrderInfo& order : orders.value.value_or(QList<OrderInfo>{}))
            got << order.tradeNo;
        QCOMPARE(got, tradeNos);
    }

    void defaultOrdersDecode()
    {
        const auto orders = run(fetchOrders());
        // The size is looked at only if there is a value, and first() below depends on both.
        QVERIFY(orders.value && orders.value->size() == 2);
        const OrderInfo& order = orders.value->first();
        QCOMPARE(order.planName, u"轻量 VIP"_s);
        QCOMPARE(order.periodLabel, u"季付"_s);
        QCOMPARE(order.totalAmount, qint64(1399));
        // Status 3 is the one orderStatusLabels() shows as "已完成".
        QCOMPARE(order.status, qint64(3));
        QVERIFY(order.createdAt.isValid());
    }

    void orderRecord_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("tradeNo");
        QTest::addColumn<QString>("plan");
        QTest::addColumn<QString>("period");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<qint64>("status");
        QTest::addColumn<qint64>("createdMs");
        // The panel may send numbers as text and text as numbers: trade_no 2026 becomes "2026" and
        // the amount '1500' becomes 1500. A plan of null gives an empty name.
        QTest::newRow("numbers as text, no plan")
            << quoted(
                   "{'trade_no':2026,'plan':null,'period':'reset_traffic',"
                   "'total_amount':'1500','status':3,'created_at':0}")
            << "2026"
            << ""
            << "流量重置" << qint64(1500) << qint64(3) << qint64(0);
        // created_at is in seconds and the record in milliseconds, so 1700000000 becomes
        // 1700000000000. A period may come as the key of a price, as here, or as a period name, as
        // in the next row; both lead to a label.
        QTest::newRow("price key") << quoted(
                                          "{'period':'month_price','plan':{'name':'标准 VIP'},"
                                          "'created_at':1700000000}")
                                   << ""
                                   << "标准 VIP"
                                   << "月付" << qint64(0) << qint64(0) << qint64(1700000000000);
        QTest::newRow("period name") << quoted("{'period':'half_yearly','plan':5}") << ""
                                     << ""
                                     << "半年付" << qint64(0) << qint64(0) << qint64(0);
        // A period that is not known is shown as it came. A plan object without a name gives an
        // empty name, like a missing plan.
        QTest::newRow("unknown period") << quoted("{'period':'weekly','plan':{'id':1}}") << ""
                                        << ""
                                        << "weekly" << qint64(0) << qint64(0) << qint64(0);
        // An empty object is a valid record: texts are empty, numbers are 0 and the time is the
        // start of the epoch.
        QTest::newRow("empty") << quoted("{}") << ""
                               << ""
                               << "" << qint64(0) << qint64(0) << qint64(0);
    }
    void orderRecord()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, tradeNo);
        QFETCH(QString, plan);
        QFETCH(QString, period);
        QFETCH(qint64, amount);
        QFETCH(qint64, status);
        QFETCH(qint64, createdMs);
        const OrderInfo order = parseOrderInfo(QJsonDocument::fromJson(json).object());
        QCOMPARE(order.tradeNo, tradeNo);
        QCOMPARE(order.planName, plan);
        QCOMPARE(order.periodLabel, period);
        QCOMPARE(order.totalAmount, amount);
        QCOMPARE(order.status, status);
        QCOMPARE(order.createdAt.toMSecsSinceEpoch(), createdMs);
        // The milliseconds checked above are the same in any time zone, so local time has to be
        // checked separately.
        QCOMPARE(order.createdAt.timeSpec(), Qt::LocalTime);
    }

    // The first two rows lie one second beyond 8640000000000 seconds, or 100 million days, on
    // either side of the epoch. The value 1e300 does not even fit a 64-bit integer, so it must be
    // refused and not wrapped round to some other date.
    void orderRecordRefusesTimesOutOfRange_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("beyond the last date") << quoted("{'created_at':8640000000001}");
        QTest::newRow("before the first date") << quoted("{'created_at':-8640000000001}");
        QTest::newRow("huge") << quoted("{'created_at':1e300}");
        QTest::newRow("status without integer value") << quoted("{'status':'nan'}");
    }
    void orderRecordRefusesTimesOutOfRange()
    {
        QFETCH(QByteArray, json);
        // Called directly, the parser throws. In fetchOrders() a bad amount shows up as
        // conversionFailed instead, as the orders table checks.
        QVERIFY_THROWS_EXCEPTION(JsonConversionError,
                                 parseOrderInfo(QJsonDocument::fromJson(json).object()));
    }

    // Unknown values take the label of the nearest known one, so -1 reads like 0 and 7 like 4.
    // Their colour does not follow: both get the grey of a cancelled order.
    void orderStatusLabels_data()
    {
        QTest::addColumn<qint64>("status");
        QTest::addColumn<QString>("label");
        QTest::addColumn<uint>("color");
        QTest::newRow("-1") << qint64(-1) << "待支付" << 0xFF94A0BDu;
        QTest::newRow("0") << qint64(0) << "待支付" << 0xFFFFC857u;
        QTest::newRow("1") << qint64(1) << "开通中" << 0xFF7FB0FFu;
        QTest::newRow("2") << qint64(2) << "已取消" << 0xFF94A0BDu;
        QTest::newRow("3") << qint64(3) << "已完成" << 0xFF34E1C4u;
        QTest::newRow("4") << qint64(4) << "已折抵" << 0xFF34E1C4u;
        QTest::newRow("7") << qint64(7) << "已折抵" << 0xFF94A0BDu;
    }
    void orderStatusLabels()
    {
        QFETCH(qint64, status);
        QFETCH(QString, label);
        QFETCH(uint, color);
        QCOMPARE(orderStatusLabel(status), label);
        QCOMPARE(orderStatusColor(status), QRgb(color));
    }

    // Before saving, createOrder() asks for the unpaid orders and cancels each of them. Of the
    // three orders here, A1 and C3 have status 0 and B2 has 3, so two cancels are expected between
    // the fetch and the save.
    void createOrderCancelsUnpaidOrdersFirst()
    {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        panel().setOrders({{u"A1"_s, 1, u"month_price"_s, 0, 499, now - 60, {}},
                           {u"B2"_s, 2, u"month_price"_s, 3, 799, now - 50, {}},
                           {u"C3"_s, 2, u"year_price"_s, 0, 7999, now - 40, {}}});
        const auto tradeNo = run(createOrder(2, u"quarter_price"_s, std::nullopt));
        QVERIFY2(tradeNo.value, qPrintable(tradeNo.errorText()));
        // Pins the order of the calls as well as their number; the two indexes into cancels below
        // rely on there being two.
        QCOMPARE(requestPaths(panel()), (QStringList{"/user/order/fetch", "/user/order/cancel",
                                                     "/user/order/cancel", "/user/order/save"}));
        const auto cancels = panel().requests(PanelFixture::path(endpoint::orderCancel));
        // C3 is 20 seconds newer than A1 and goes first, so the cancels follow the newest-first
        // order of the fetched list.
        QCOMPARE(cancels[0].field(u"trade_no"_s), u"C3"_s);
        QCOMPARE(cancels[1].field(u"trade_no"_s), u"A1"_s);
        QCOMPARE(panel().requests(PanelFixture::path(endpoint::orderFetch))[0].query.toString(),
                 u"status=0"_s);
        const auto orders = panel().orders();
        // Status 2 means cancelled. The panel's own book is checked here, not just the requests
        // that were sent.
        QCOMPARE(orders[0].status, 2);
        QCOMPARE(orders[2].status, 2);
        // The new order is added at the end of the book, and its number has to be the one handed
        // to the caller.
        QCOMPARE(orders.last().tradeNo, *tradeNo.value);
        QCOMPARE(orders.last().totalAmount, qint64(2199));
    }

    // An empty coupon is treated like none: the field is left out in both cases.
    void createOrderSendsACouponOnlyWhenGiven_data()
    {
        QTest::addColumn<std::optional<QString>>("coupon");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("none") << std::optional<QString>() << QStringList{"plan_id", "period"};
        QTest::newRow("empty") << std::optional<QString>(u""_s) << QStringList{"plan_id", "period"};
        QTest::newRow("given") << std::optional<QString>(u"SPRING10"_s)
                               << QStringList{"plan_id", "period", "coupon_code"};
    }
    void createOrderSendsACouponOnlyWhenGiven()
    {
        QFETCH(std::optional<QString>, coupon);
        QFETCH(QStringList, fields);
        QVERIFY(run(createOrder(1, u"month_price"_s, coupon)).value);
        const auto saves = panel().requests(PanelFixture::path(endpoint::orderSave));
        QCOMPARE(saves.size(), 1);
        QStringList names;
        for (const auto& [name, value] : saves[0].fields) names << name;
        QCOMPARE(names, fields);
        QCOMPARE(saves[0].field(u"plan_id"_s), u"1"_s);
        // In the first two rows the field is absent, so this expects the empty string field()
        // gives for a name that was not sent.
        QCOMPARE(saves[0].field(u"coupon_code"_s), coupon.value_or(QString()));
    }

    // Clearing away old orders is only an attempt. Whether the list cannot be fetched, has the
    // wrong shape or a cancel is refused, the new order must still be saved.
    void createOrderIgnoresAFailedCleanUp_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<FakeAnswer>("answer");
        // The name is turned into a QString because the type of a value has to match the column
        // exactly.
        QTest::newRow("fetch fails")
            << QString(endpoint::orderFetch) << FakeAnswer::fail(u"x"_s, 500);
        QTest::newRow("fetch answers an object")
            << QString(endpoint::orderFetch) << dataAnswer("{'trade_no':'A1'}");
        QTest::newRow("cancel fails")
            << QString(endpoint::orderCancel) << FakeAnswer::fail(u"x"_s, 400);
    }
    void createOrderIgnoresAFailedCleanUp()
    {
        // From here on, endpoint is also a local variable. The endpoint::orderSave below still
        // finds the namespace, since a name before :: is looked up only among namespaces and
        // types.
        QFETCH(QString, endpoint);
        QFETCH(FakeAnswer, answer);
        panel().setAnswer(PanelFixture::path(endpoint), answer);
        // Answers with a fixed number, so the expected value does not depend on the state of the
        // order book.
        panel().setHandler(PanelFixture::path(endpoint::orderSave),
                           [](const auto&) { return FakeAnswer::data(u"20260301"_s); });
        QCOMPARE(run(createOrder(1, u"month_price"_s)).value,
                 std::optional<QString>(u"20260301"_s));
    }

    // Unlike a failed clean-up, a failed save reaches the caller, in the panel's own words.
    void createOrderReportsTheSave()
    {
        panel().setAnswer(PanelFixture::path(endpoint::orderSave),
                          FakeAnswer::fail(u"该订阅周期无法进行购买，请选择其他周期"_s, 400));
        QCOMPARE(run(createOrder(1, u"onetime_price"_s)).errorText(),
                 u"该订阅周期无法进行购买，请选择其他周期"_s);
    }

    // The answer of a checkout has type and data side by side at the top level. Only a 200 with
    // readable JSON and no "fail" status succeeds. In the failing rows the type and data columns
    // are fillers, which the test does not read.
    void checkout_data()
    {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<qint64>("type");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("error");
        QTest::newRow("payment page")
            << FakeAnswer::json(QJsonObject{{"type", 1}, {"data", "https://pay.example/t/1"}})
            << qint64(1) << "https://pay.example/t/1"
            << "";
        // Data is passed on as text whatever its type, so true becomes "true", and a type sent as
        // text is read as a number.
        QTest::newRow("paid, type as text")
            << FakeAnswer::raw(quoted("{'type':'-1','data':true}"), 200, "application/json")
            << qint64(-1) << "true"
            << "";
        QTest::newRow("no data") << FakeAnswer::json(QJsonObject{{"type", 0}}) << qint64(0) << ""
                                 << "";
        QTest::newRow("fail without message")
            << FakeAnswer::json(QJsonObject{{"status", "fail"}}) << qint64(0) << ""
            << "发起支付失败";
        QTest::newRow("fail with message")
            << FakeAnswer::fail(u"支付方式不可用"_s) << qint64(0) << ""
            << "支付方式不可用";
        // The body is the same shape as a good one, so it is the status 201 alone that makes this
        // fail.
        QTest::newRow("201") << FakeAnswer::json(QJsonObject{{"type", 1}, {"data", "x"}}, 201)
                             << qint64(0) << ""
                             << "发起支付失败";
        // A 200 is not enough: a body that is not JSON gives the general message, and none of the
        // page's text is shown.
        QTest::newRow("html") << FakeAnswer::raw("<html>ok</html>") << qint64(0) << ""
                              << "发起支付失败";
        QTest::newRow("400 with message")
            << FakeAnswer::fail(u"订单不存在或已支付"_s, 400) << qint64(0) << ""
            << "订单不存在或已支付";
        // Here the 401 is an ordinary refusal: the message is shown and the user stays signed in.
        QTest::newRow("401 keeps the token")
            << FakeAnswer::fail(u"未登录或登陆已过期"_s, 401) << qint64(0) << ""
            << "未登录或登陆已过期";
        QTest::newRow("403 without body") << FakeAnswer::raw({}, 403) << qint64(0) << ""
                                          << "发起支付失败";
        // The framework's own answers have no words for the user; a form
        // check's 422 has the panel's.
        QTest::newRow("framework 405")
            << FakeAnswer::json(QJsonObject{{"message",
                                             "The GET method is not supported for "
                                             "route api/v1/user/order/checkout."}},
                                405)
            << qint64(0) << ""
            << "发起支付失败";
        QTest::newRow("framework 500")
            << FakeAnswer::json(QJsonObject{{"message", "Server Error"}}, 500) << qint64(0) << ""
            << "发起支付失败";
        QTest::newRow("422 form check")
            << FakeAnswer::json(
                   QJsonObject{{"message", "订单号不能为空"},
                               {"errors", QJsonObject{{"trade_no", QJsonArray{"订单号不能为空"}}}}},
                   422)
            << qint64(0) << ""
            << "订单号不能为空";
    }
    void checkout()
    {
        QFETCH(FakeAnswer, answer);
        QFETCH(qint64, type);
        QFETCH(QString, data);
        QFETCH(QString, error);
        test::await(panelClient().setAuthToken(u"token"_s));
        panel().setAnswer(PanelFixture::path(endpoint::orderCheckout), answer);
        const auto result = run(startCheckout(u"T1"_s, 2));
        QCOMPARE(result.errorText(), error);
        // Only a failure the panel itself reported has a panelError. Even for the 401 row it must
        // not be marked as an expired session.
        if (result.panelError)
            QVERIFY(!result.panelError->sessionExpired);
        if (error.isEmpty()) {
            QCOMPARE(result.value->type, type);
            QCOMPARE(result.value->data, data);
        }
        QCOMPARE(panelClient().authToken(), std::optional<QString>(u"token"_s));
        const auto sent = panel().requests(PanelFixture::path(endpoint::orderCheckout));
        // One request in each row, the refused ones included, so a checkout that got an answer is
        // not sent again.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].field(u"trade_no"_s), u"T1"_s);
        QCOMPARE(sent[0].field(u"method"_s), u"2"_s);
        // The token is sent as it is, with no word such as "Bearer" in front.
        QCOMPARE(sent[0].header("Authorization"), QByteArray("token"));
    }

    // No answers are set, so the three calls run against the panel's own order book and have to
    // agree on the order number that createOrder() returned.
    void orderFlowAgainstTheOrderBook()
    {
        const auto tradeNo = run(createOrder(3, u"year_price"_s, u"X"_s));
        QVERIFY(tradeNo.value);
        const auto checkout = run(startCheckout(*tradeNo.value, 1));
        QVERIFY(checkout.value);
        QCOMPARE(checkout.value->type, qint64(1));
        QVERIFY(checkout.value->data.contains(*tradeNo.value));
        // Starting a checkout does not pay the order, so it still has status 0.
        QCOMPARE(run(checkOrderStatus(*tradeNo.value)).value, std::optional<qint64>(0));
    }

    // The status may come as text, as a number or not at all. 2.5 is rounded to 3, not cut off to
    // 2, and null counts as 0, the value of an unpaid order.
    void orderStatus_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<qint64>("status");
        QTest::newRow("text") << QByteArray("'3'") << qint64(3);
        QTest::newRow("number") << QByteArray("1") << qint64(1);
        QTest::newRow("real") << QByteArray("2.5") << qint64(3);
        QTest::newRow("null") << QByteArray("null") << qint64(0);
    }
    void orderStatus()
    {
        QFETCH(QByteArray, data);
        QFETCH(qint64, status);
        // Rows hold plain JSON values without the surrounding object, which dataAnswer() adds.
        panel().setAnswer(PanelFixture::path(endpoint::orderCheck), dataAnswer(data.constData()));
        QCOMPARE(run(checkOrderStatus(u"T9"_s)).value, std::optional<qint64>(status));
        // The order number travels in the query, not in the form fields as it does for a checkout.
        QCOMPARE(panel().requests(PanelFixture::path(endpoint::orderCheck))[0].query.toString(),
                 u"trade_no=T9"_s);
    }
};

QTEST_GUILESS_MAIN(TestCatalogService)
#include "tst_catalogservice.moc"
