#pragma once

#include "app/models/PanelRecords.h"
#include "ui/plans/PaymentWaitViewModel.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>

namespace tovira {

class AppState;

// One purchase at a time for both kinds of plans: places the order (with the
// won coupon, again without it when the panel refuses it), starts the checkout
// and follows its road: paid at once, a text to copy or a payment page, the
// last two through the waiting dialog. A paid order refreshes the account and
// returns to the home tab.
class PurchaseFlow : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the plans page")

    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(tovira::PaymentWaitViewModel* waitDialog READ waitDialog NOTIFY waitDialogChanged)

public:
    using UrlOpener = PaymentWaitViewModel::UrlOpener;

    explicit PurchaseFlow(QObject* parent = nullptr);

    void setAppState(AppState* state);
    // The opener of payment pages; the kit's one opener of outside addresses.
    void setUrlOpener(UrlOpener opener) { m_opener = std::move(opener); }

    bool busy() const { return m_busy; }
    // The waiting dialog while it is open, else null.
    PaymentWaitViewModel* waitDialog() const { return m_waitDialog; }

    // Does nothing while a purchase runs, so a double press places one order.
    QCoro::Task<> purchasePlan(qint64 planId, QString priceKey, qint64 methodId);

signals:
    void busyChanged();
    void waitDialogChanged();

private:
    void setBusy(bool busy);
    void openWaitDialog(const QString& tradeNo, const CheckoutResult& checkout);
    void onPaymentAnswered(bool paid);
    QCoro::Task<> finishPaidPurchase();
    bool openPaymentPage(const QString& address) const;

    QPointer<AppState> m_state;
    UrlOpener m_opener;
    bool m_busy = false;
    QPointer<PaymentWaitViewModel> m_waitDialog;
};

}  // namespace tovira
