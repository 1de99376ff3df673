/*
 * Fetches plans, payment methods and orders, and carries an order from creation to payment:
 * createOrder gives the trade number that startCheckout and checkOrderStatus take. Lists go
 * through objectItems, which checks their shape before the record parsers run. Requests use
 * panelGet and panelPost except the checkout, whose raw response decodeCheckoutResponse judges
 * itself. Failures reach the caller as exceptions, save in fetchCurrencySymbol and the clean-up of
 * unpaid orders, which swallow them.
 */
#include "panel/CatalogService.h"

#include "app/base/DemoMode.h"
#include "app/base/Localisation.h"
#include "app/base/QuietFailure.h"
#include "app/models/JsonConvert.h"
#include "panel/DemoData.h"
#include "panel/PanelClient.h"

#include <QJsonArray>

namespace tovira {
namespace {

// The items of a list answer, each of which must be an object.
QList<QJsonObject> objectItems(const QJsonValue& data, const char* what)
{
    // All or nothing: one item of another type discards the items gathered so far. An empty array
    // passes and gives an empty list.
    if (!data.isArray())
        throw JsonConversionError(what);
    QList<QJsonObject> items;
    for (const QJsonValue item : data.toArray()) {
        if (!item.isObject())
            throw JsonConversionError(what);
        items.append(item.toObject());
    }
    return items;
}

// Unpaid orders stand in the way of a new one; the panel allows one at a time.
QCoro::Task<> cancelUnpaidOrders()
{
    // The try encloses the whole loop, so the first failure also ends the clean-up: if the second
    // of three cancels throws, the third order is not tried.
    try {
        const FormFields unpaid{{QStringLiteral("status"), QStringLiteral("0")}};
        const QJsonValue data =
            co_await panelClient().panelGet(QString(endpoint::orderFetch), unpaid);
        if (!data.isArray())
            co_return;
        for (const QJsonValue item : data.toArray()) {
            if (!item.isObject())
                co_return;
            const QString tradeNo = jsonText(item.toObject().value(QLatin1String("trade_no")));
            const FormFields fields{{QStringLiteral("trade_no"), tradeNo}};
            // One cancel at a time, each awaited, so these requests are over before createOrder
            // sends its own.
            co_await panelClient().panelPost(QString(endpoint::orderCancel), fields);
        }
    } catch (...) {
        // The save below reports what matters; a failed clean-up stays quiet.
    }
}

}  // namespace

QCoro::Task<QList<PlanInfo>> fetchPlans()
{
    if (isDemoMode())
        co_return demoMemberPlans() + demoExclusivePlans();
    const QJsonValue data = co_await panelClient().panelGet(QString(endpoint::planFetch));
    QList<PlanInfo> plans;
    for (const QJsonObject& item : objectItems(data, "plan list is not a list of objects")) {
        // hasAnyPrice needs the parsed plan, so an exception from parsing ends the whole fetch
        // even when that plan has no price.
        PlanInfo plan = parsePlanInfo(item);
        if (hasAnyPrice(plan))
            plans.append(std::move(plan));
    }
    co_return plans;
}

QCoro::Task<QList<PaymentMethod>> fetchPaymentMethods()
{
    if (isDemoMode())
        co_return demoPaymentMethods();
    const QJsonValue data = co_await panelClient().panelGet(QString(endpoint::paymentMethods));
    QList<PaymentMethod> methods;
    for (const QJsonObject& item : objectItems(data, "payment methods are not a list of objects"))
        methods.append(parsePaymentMethod(item));
    co_return methods;
}

QCoro::Task<QString> fetchCurrencySymbol()
{
    const QString fallback = QStringLiteral("$");
    if (isDemoMode())
        co_return fallback;
    try {
        const QJsonValue data = co_await panelClient().panelGet(QString(endpoint::userConfig));
        co_return jsonText(data.toObject().value(QLatin1String("currency_symbol")), fallback);
    } catch (...) {
        ignoreQuietFailure(QuietFailure::currencySymbol);
        co_return fallback;
    }
}

QCoro::Task<QList<OrderInfo>> fetchOrders()
{
    if (isDemoMode())
        co_return demoOrders();
    const QJsonValue data = co_await panelClient().panelGet(QString(endpoint::orderFetch));
    QList<OrderInfo> orders;
    // Tested before objectItems, which throws for anything but a list. A list with a non-object in
    // it still throws.
    if (!data.isArray())
        co_return orders;
    for (const QJsonObject& item : objectItems(data, "order list holds a non-object"))
        orders.append(parseOrderInfo(item));
    co_return orders;
}

// The parameters are held by value since they are read after cancelUnpaidOrders may have
// suspended; references could dangle by then.
QCoro::Task<QString> createOrder(qint64 planId, QString period, std::optional<QString> couponCode)
{
    if (isDemoMode())
        co_return QStringLiteral("DEMO123");
    co_await cancelUnpaidOrders();
    FormFields fields{{QStringLiteral("plan_id"), QString::number(planId)},
                      {QStringLiteral("period"), period}};
    if (couponCode && !couponCode->isEmpty())
        fields.append({QStringLiteral("coupon_code"), *couponCode});
    const QJsonValue data = co_await panelClient().panelPost(QString(endpoint::orderSave), fields);
    // The answer's data is read as the trade number itself, not as an object around it.
    co_return jsonText(data);
}

CheckoutResult decodeCheckoutResponse(const HttpResponse& response)
{
    const QJsonValue body = parseJsonBody(response.body);
    const QJsonObject object = body.toObject();
    const bool failed = object.value(QLatin1String("status")) == QJsonValue(QStringLiteral("fail"));
    // All three tests count: a JSON array would read as an empty object without "fail", so
    // isObject() has to refuse it. A missing status passes: HTTP 200 with {"type":1,"data":"x"}
    // gives {1, "x"}, while {"status":"fail"} throws.
    if (response.status == 200 && body.isObject() && !failed)
        return {jsonToInt(object.value(QLatin1String("type"))),
                jsonText(object.value(QLatin1String("data")))};
    const QString message = panelMessageOf(response.status, body);
    throw PanelError(message.isEmpty() ? translate(QStringLiteral("发起支付失败")) : message);
}

QCoro::Task<CheckoutResult> startCheckout(QString tradeNo, qint64 methodId)
{
    if (isDemoMode())
        co_return CheckoutResult{-1, QStringLiteral("true")};
    const FormFields fields{{QStringLiteral("trade_no"), tradeNo},
                            {QStringLiteral("method"), QString::number(methodId)}};
    // Named first: GCC 12 destroys a capturing lambda temporary twice when it
    // sits inside a co_await expression.
    PanelAttempt attempt = [fields] {
        // The lambda owns a copy of the fields and asks for panelClient() only when called, so it
        // does not depend on this function's locals.
        return panelClient().sendPanelPost(QString(endpoint::orderCheckout), fields);
    };
    const HttpResponse response = co_await requestWithFailover(std::move(attempt));
    co_return decodeCheckoutResponse(response);
}

QCoro::Task<qint64> checkOrderStatus(QString tradeNo)
{
    if (isDemoMode())
        co_return 3;
    const FormFields query{{QStringLiteral("trade_no"), tradeNo}};
    const QJsonValue data = co_await panelClient().panelGet(QString(endpoint::orderCheck), query);
    co_return jsonToInt(data);
}

}  // namespace tovira
