#include "ui/plans/PurchaseFlow.h"

#include "app/AppState.h"
#include "app/base/Localisation.h"
#include "panel/CatalogService.h"
#include "panel/PanelError.h"
#include "ui/kit/Kit.h"

namespace tovira {
namespace {

constexpr qint64 kPaidAtOnce = -1;
constexpr qint64 kTextToCopy = 0;
constexpr qint64 kPaymentPage = 1;

// A step of a purchase: what it gave, or the user's text for its failure.
template <typename T>
struct PurchaseStep {
    T value{};
    std::optional<QString> failure;
};

// The order's trade number.
QCoro::Task<PurchaseStep<QString>> placeOrder(qint64 planId, QString priceKey,
                                              std::optional<QString> coupon)
{
    PurchaseStep<QString> order;
    bool retryWithoutCoupon = false;
    try {
        order.value = co_await createOrder(planId, priceKey, coupon);
    } catch (...) {
        // Any failure reported by the panel client may be about the coupon: try
        // once more without it; a coupon stays stored until an order exists.
        retryWithoutCoupon = coupon && isPanelError(std::current_exception());
        if (!retryWithoutCoupon)
            order.failure = userFailureText(std::current_exception());
    }
    if (retryWithoutCoupon) {
        try {
            order.value = co_await createOrder(planId, priceKey, std::nullopt);
        } catch (...) {
            order.failure = userFailureText(std::current_exception());
        }
    }
    co_return order;
}

// How the order is paid, once the coupon it spent is gone from the settings.
QCoro::Task<PurchaseStep<CheckoutResult>> checkOut(QPointer<AppState> state, bool spentCoupon,
                                                   QString tradeNo, qint64 methodId)
{
    PurchaseStep<CheckoutResult> checkout;
    // The coupon is spent once an order exists.
    if (spentCoupon && state) {
        try {
            co_await state->setCoupon(std::nullopt);
        } catch (...) {
            // A failed settings write must not lose the order: go on to pay.
        }
    }
    try {
        checkout.value = co_await startCheckout(tradeNo, methodId);
    } catch (...) {
        checkout.failure = userFailureText(std::current_exception());
    }
    co_return checkout;
}

}  // namespace

// Payment pages open only through the kit's one opener of outside addresses.
PurchaseFlow::PurchaseFlow(QObject* parent)
    : QObject(parent), m_opener([](const QUrl& url) { return openExternalUrl(url); })
{
}

void PurchaseFlow::setAppState(AppState* state)
{
    m_state = state;
}

void PurchaseFlow::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

bool PurchaseFlow::openPaymentPage(const QString& address) const
{
    return m_opener && m_opener(QUrl(address));
}

QCoro::Task<> PurchaseFlow::purchasePlan(qint64 planId, QString priceKey, qint64 methodId)
{
    if (m_busy || !m_state)
        co_return;
    setBusy(true);
    const QPointer<PurchaseFlow> self(this);
    const QPointer<AppState> state = m_state;
    const std::optional<QString> coupon = state->couponCode();

    const PurchaseStep<QString> order = co_await placeOrder(planId, priceKey, coupon);
    PurchaseStep<CheckoutResult> checkout;
    checkout.failure = order.failure;
    if (!order.failure)
        checkout = co_await checkOut(state, coupon.has_value(), order.value, methodId);
    if (!self)
        co_return;
    setBusy(false);
    if (checkout.failure) {
        showToast(*checkout.failure);
        co_return;
    }

    if (checkout.value.type == kPaidAtOnce) {
        showToast(translate(QStringLiteral("开通成功")));
        co_await finishPaidPurchase();
        co_return;
    }
    if (checkout.value.type == kPaymentPage && !openPaymentPage(checkout.value.data))
        showToast(translate(QStringLiteral("无法打开支付页面")));
    openWaitDialog(order.value, checkout.value);
}

void PurchaseFlow::openWaitDialog(const QString& tradeNo, const CheckoutResult& checkout)
{
    if (m_waitDialog)
        m_waitDialog->deleteLater();
    const auto only = [&](qint64 type) {
        return checkout.type == type ? std::optional<QString>(checkout.data) : std::nullopt;
    };
    m_waitDialog =
        new PaymentWaitViewModel(tradeNo, only(kTextToCopy), only(kPaymentPage), m_opener, this);
    connect(m_waitDialog, &PaymentWaitViewModel::answered, this, &PurchaseFlow::onPaymentAnswered);
    emit waitDialogChanged();
}

void PurchaseFlow::onPaymentAnswered(bool paid)
{
    if (m_waitDialog) {
        m_waitDialog->deleteLater();
        m_waitDialog = nullptr;
        emit waitDialogChanged();
    }
    if (!paid)
        return;
    showToast(translate(QStringLiteral("支付成功，套餐已开通")));
    finishPaidPurchase();
}

QCoro::Task<> PurchaseFlow::finishPaidPurchase()
{
    const QPointer<AppState> state = m_state;
    if (!state)
        co_return;
    co_await state->refreshAccount();
    if (state)
        state->setMainTab(MainTab::Home);
}

}  // namespace tovira
