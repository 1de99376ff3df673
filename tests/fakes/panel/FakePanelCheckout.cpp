// The purchase roads of the fake panel: one checkout type per payment method,
// a payment page that pays the order, refused coupons and guest configurations.
#include "FakePanel.h"

#include <QJsonArray>

namespace tovira::test {
namespace {

// These ids go out in the payment method list and come back as the `method` field of a checkout,
// where checkoutByMethod() picks the road by them. List and switch have to agree, so both use the
// constants.
constexpr int kTextMethod = 1;
constexpr int kPageMethod = 2;
constexpr int kPaidMethod = 3;
constexpr int kAppMethod = 4;

QString apiPath(const char* endpoint)
{
    return FakePanel::apiPath(QString::fromLatin1(endpoint));
}

QJsonObject method(int id, const char* name)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("name"), QString::fromUtf8(name)},
            {QStringLiteral("payment"), QStringLiteral("Fake")},
            {QStringLiteral("icon"), QJsonValue::Null},
            {QStringLiteral("handling_fee_fixed"), QJsonValue::Null},
            {QStringLiteral("handling_fee_percent"), QJsonValue::Null}};
}

}  // namespace

QStringList FakePanel::mailDomains()
{
    return {QStringLiteral("gmail.com"),   QStringLiteral("qq.com"),      QStringLiteral("163.com"),
            QStringLiteral("outlook.com"), QStringLiteral("hotmail.com"), QStringLiteral("126.com"),
            QStringLiteral("yahoo.com"),   QStringLiteral("icloud.com")};
}

QJsonObject FakePanel::guestConfig(const QJsonValue& emailVerify, const QStringList& domains,
                                   int inviteForce)
{
    // An empty `domains` goes out as the number 0, not as an empty array, so a reader meets both
    // JSON types under "email_whitelist_suffix". `emailVerify` is passed through unchanged, which
    // lets a test send a number, a boolean or null.
    return {{QStringLiteral("tos_url"), QJsonValue::Null},
            {QStringLiteral("is_email_verify"), emailVerify},
            {QStringLiteral("is_invite_force"), inviteForce},
            {QStringLiteral("email_whitelist_suffix"),
             domains.isEmpty() ? QJsonValue(0) : QJsonValue(QJsonArray::fromStringList(domains))},
            {QStringLiteral("is_recaptcha"), 0},
            {QStringLiteral("app_description"), QStringLiteral("安全稳定的网络加速服务")}};
}

// Replaces answers that setServiceAnswers() installs on the same paths, so it has to run after
// listen() or setDefaultAnswers(); the other way round the defaults win again.
void FakePanel::useCheckoutRoads()
{
    setAnswer(apiPath("/user/order/getPaymentMethod"),
              FakeAnswer::data(
                  QJsonArray{method(kTextMethod, "USDT (TRC20)"), method(kPageMethod, "支付宝"),
                             method(kPaidMethod, "余额支付"), method(kAppMethod, "支付宝 App")}));
    setHandler(apiPath("/user/order/checkout"),
               [this](const FakeRequest& request) { return checkoutByMethod(request); });
    // The coupon is checked before saveOrder() runs, so a refused coupon adds no order and uses up
    // no trade number. The coupon list is read per request, so setValidCoupons() may be called
    // before or after this.
    setHandler(apiPath("/user/order/save"), [this](const FakeRequest& request) {
        const QString coupon = request.field(QStringLiteral("coupon_code"));
        if (!coupon.isEmpty() && !m_validCoupons.isEmpty() && !m_validCoupons.contains(coupon))
            return FakeAnswer::fail(QStringLiteral("优惠券无效"), 400);
        return saveOrder(request);
    });
    setPrefixHandler(paymentPagePrefix(),
                     [this](const FakeRequest& request) { return payOrder(request); });
    // A payment page is opened without signed headers and would otherwise get 403. The check keeps
    // repeated calls from adding the prefix twice. A later setSignatureExemptPrefixes() replaces
    // the whole list, this entry included.
    if (!m_exemptPrefixes.contains(paymentPagePrefix()))
        m_exemptPrefixes.append(paymentPagePrefix());
}

void FakePanel::setOrderStatus(const QString& tradeNo, int status)
{
    // An unknown trade number changes nothing and is not reported. Any status can follow any other
    // here; callers do their own checks.
    for (FakeOrder& order : m_orders) {
        if (order.tradeNo == tradeNo)
            order.status = status;
    }
}

FakeAnswer FakePanel::checkoutByMethod(const FakeRequest& request)
{
    const QString tradeNo = request.field(QStringLiteral("trade_no"));
    const bool unpaid = std::any_of(m_orders.cbegin(), m_orders.cend(), [&](const FakeOrder& o) {
        return o.tradeNo == tradeNo && o.status == 0;
    });
    if (!unpaid)
        return FakeAnswer::fail(QStringLiteral("订单不存在或已支付"), 400);
    // The checkout answer carries "type" beside "data" at the top level, without the "status"
    // envelope, hence json() and not data().
    const auto answer = [](int type, const QJsonValue& data) {
        return FakeAnswer::json(
            QJsonObject{{QStringLiteral("type"), type}, {QStringLiteral("data"), data}});
    };
    // A missing or non-numeric `method` converts to 0, which matches no case and ends in the 400
    // below.
    switch (request.field(QStringLiteral("method")).toInt()) {
        case kTextMethod:
            return answer(0, QStringLiteral("TQn9Y2khEsLJW1ChVWFMSMeRDow5KcbLSE"));
        // The order stays unpaid until the page at this address is fetched and payOrder() runs.
        case kPageMethod:
            return answer(1, baseAddress() + paymentPagePrefix() + tradeNo);
        case kPaidMethod:
            // Completed before the answer is built, so an order check made after this checkout
            // already reads 3.
            setOrderStatus(tradeNo, 3);
            return answer(-1, true);
        case kAppMethod:
            return answer(1, QStringLiteral("alipays://platformapi/startapp?saId=10000007"));
        default:
            break;
    }
    return FakeAnswer::fail(QStringLiteral("支付方式不可用"), 400);
}

FakeAnswer FakePanel::payOrder(const FakeRequest& request)
{
    // "/pay/2026030000000001" leaves "2026030000000001". The path holds no query, so parameters on
    // the address do not disturb the lookup.
    const QString tradeNo = request.path.mid(paymentPagePrefix().size());
    const bool known = std::any_of(m_orders.cbegin(), m_orders.cend(),
                                   [&](const FakeOrder& o) { return o.tradeNo == tradeNo; });
    if (!known)
        return FakeAnswer::raw("<html><body>unknown order</body></html>", 404);
    setOrderStatus(tradeNo, 3);
    return FakeAnswer::raw("<html><body>paid</body></html>");
}

}  // namespace tovira::test
