/*
 * Backs a dialog that waits for an order to be paid. A check asks the panel for the order status
 * and either ends the wait or leaves a message for the user. Checks and dismissal both end in
 * answer(), which lets only the first result out.
 */
#include "ui/plans/PaymentWaitViewModel.h"

#include "app/base/Localisation.h"
#include "panel/CatalogService.h"
#include "panel/PanelError.h"
#include "ui/kit/Kit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

namespace tovira {

PaymentWaitViewModel::PaymentWaitViewModel(QString tradeNo, std::optional<QString> copyText,
                                           std::optional<QString> paymentUrl, UrlOpener opener,
                                           QObject* parent)
    : QObject(parent)
    , m_tradeNo(std::move(tradeNo))
    , m_copyText(std::move(copyText))
    , m_paymentUrl(std::move(paymentUrl))
    , m_opener(std::move(opener))
{
}

// checkPaymentNow() handles 3 and 4 before it comes here; any other status but 1 and 2 reads as
// not yet paid.
QString PaymentWaitViewModel::statusText(qint64 status)
{
    if (status == 1)
        return translate(QStringLiteral("付款已收到，正在开通，请几秒后再点一次"));
    if (status == 2)
        return translate(QStringLiteral("订单已取消"));
    return translate(QStringLiteral("还没收到付款。加密货币到账可能需要几分钟，请稍后再试"));
}

QCoro::Task<> PaymentWaitViewModel::checkPaymentNow()
{
    if (m_checking || m_answered)
        co_return;
    m_checking = true;
    emit checkingChanged();
    setStatusMessage(QString());
    const QPointer<PaymentWaitViewModel> self(this);
    std::optional<qint64> status;
    QString failure;
    try {
        status = co_await checkOrderStatus(m_tradeNo);
    } catch (...) {
        failure = userFailureText(std::current_exception());
    }
    if (!self)
        co_return;
    // Reached after a failed request too, since the exception is caught above; otherwise no
    // further check could start.
    m_checking = false;
    emit checkingChanged();
    if (status && (*status == 3 || *status == 4)) {
        answer(true);
        co_return;
    }
    setStatusMessage(status ? statusText(*status) : failure);
}

void PaymentWaitViewModel::copy() const
{
    if (m_copyText)
        QGuiApplication::clipboard()->setText(*m_copyText);
}

void PaymentWaitViewModel::reopenPaymentPage()
{
    // Without a payment URL nothing happens. The opener is tested before the call because an empty
    // std::function throws when called; a missing opener shows the same toast as a failed one.
    if (m_paymentUrl && !(m_opener && m_opener(QUrl(*m_paymentUrl))))
        showToast(translate(QStringLiteral("无法打开支付页面")));
}

void PaymentWaitViewModel::answer(bool paid)
{
    if (m_answered)
        return;
    // Set before the signal, so a slot that calls dismiss() in turn does not send a second answer.
    m_answered = true;
    emit answered(paid);
}

void PaymentWaitViewModel::setStatusMessage(const QString& message)
{
    if (m_statusMessage == message)
        return;
    m_statusMessage = message;
    emit statusMessageChanged();
}

}  // namespace tovira
