#include "ui/plans/PurchaseFlow.h"

#include "app/AppState.h"
#include "app/base/Localisation.h"
#include "panel/CatalogService.h"
#include "ui/kit/Kit.h"
#include "ui/plans/ErrorText.h"

namespace tovira {
namespace {

constexpr qint64 kPaidAtOnce = -1;
constexpr qint64 kTextToCopy = 0;
constexpr qint64 kPaymentPage = 1;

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

    QString tradeNo;
    std::optional<QString> failure;
    bool retryWithoutCoupon = false;
    try {
        tradeNo = co_await createOrder(planId, priceKey, coupon);
    } catch (...) {
        // Any failure reported by the panel client may be about the coupon: try
        // once more without it; a coupon stays stored until an order exists.
        retryWithoutCoupon = coupon && currentErrorIsPanelError();
        if (!retryWithoutCoupon)
            failure = currentErrorText();
    }
    if (retryWithoutCoupon) {
        try {
            tradeNo = co_await createOrder(planId, priceKey, std::nullopt);
        } catch (...) {
            failure = currentErrorText();
        }
    }

    std::optional<CheckoutResult> checkout;
    if (!failure) {
        // The coupon is spent once an order exists.
        if (coupon && state) {
            try {
                co_await state->setCoupon(std::nullopt);
            } catch (...) {
                // A failed settings write must not lose the order: go on to pay.
            }
        }
        try {
            checkout = co_await startCheckout(tradeNo, methodId);
        } catch (...) {
            failure = currentErrorText();
        }
    }
    if (!self)
        co_return;
    setBusy(false);
    if (failure) {
        emit toastRequested(*failure);
        co_return;
    }

    if (checkout->type == kPaidAtOnce) {
        emit toastRequested(translate(QStringLiteral("开通成功")));
        co_await finishPaidPurchase();
        co_return;
    }
    if (checkout->type == kPaymentPage && !openPaymentPage(checkout->data))
        emit toastRequested(translate(QStringLiteral("无法打开支付页面")));
    openWaitDialog(tradeNo, *checkout);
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
    connect(m_waitDialog, &PaymentWaitViewModel::toastRequested, this,
            &PurchaseFlow::toastRequested);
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
    emit toastRequested(translate(QStringLiteral("支付成功，套餐已开通")));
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
