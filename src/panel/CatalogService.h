#pragma once

#include "app/models/OrderInfo.h"
#include "app/models/PanelRecords.h"
#include "app/models/PlanInfo.h"
#include "panel/HttpRequest.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// Plans, payment methods, orders and checkout. Every operation raises PanelError
// unless its comment says otherwise; decoding failures raise JsonConversionError.
// In demo mode each one answers from the demo data without any request.
namespace tovira {

// The plans that have at least one price, in the panel's order. Fails when the
// answer is not a list or an item is not an object.
QCoro::Task<QList<PlanInfo>> fetchPlans();

// Fails when the answer is not a list or an item is not an object.
QCoro::Task<QList<PaymentMethod>> fetchPaymentMethods();

// The panel's `currency_symbol`; "$" when it has none. Never fails.
QCoro::Task<QString> fetchCurrencySymbol();

// The user's orders in the panel's order; empty when the answer is no list.
QCoro::Task<QList<OrderInfo>> fetchOrders();

// Cancels the user's unpaid orders (failures there are ignored), then places
// the order and answers its trade number. No coupon field when the code is none
// or empty.
QCoro::Task<QString> createOrder(qint64 planId, QString period,
                                 std::optional<QString> couponCode = std::nullopt);

// The checkout answer decoded on its own terms: only HTTP 200 with an object
// whose "status" is not "fail" succeeds; anything else raises the panel's
// message or "发起支付失败", never as an expired session.
CheckoutResult decodeCheckoutResponse(const HttpResponse& response);
QCoro::Task<CheckoutResult> startCheckout(QString tradeNo, qint64 methodId);

// The order's status number (0 to 4, see OrderInfo).
QCoro::Task<qint64> checkOrderStatus(QString tradeNo);

}  // namespace tovira
