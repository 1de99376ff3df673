#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>

namespace tovira {

// The waiting dialog of a checkout that is not paid at once: the text to copy
// or the payment page to reopen, and the order check behind "我已支付".
// `answered` tells the purchase whether the order is paid; the dialog closes on it.
class PaymentWaitViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the purchase")

    Q_PROPERTY(QString tradeNo READ tradeNo CONSTANT)
    Q_PROPERTY(QString copyText READ copyText CONSTANT)
    Q_PROPERTY(bool hasCopyText READ hasCopyText CONSTANT)
    Q_PROPERTY(bool hasPaymentUrl READ hasPaymentUrl CONSTANT)
    Q_PROPERTY(bool checking READ checking NOTIFY checkingChanged)
    Q_PROPERTY(QString statusMessage READ statusMessage NOTIFY statusMessageChanged)

public:
    using UrlOpener = std::function<bool(const QUrl&)>;

    PaymentWaitViewModel(QString tradeNo, std::optional<QString> copyText,
                         std::optional<QString> paymentUrl, UrlOpener opener,
                         QObject* parent = nullptr);

    const QString& tradeNo() const { return m_tradeNo; }
    QString copyText() const { return m_copyText.value_or(QString()); }
    bool hasCopyText() const { return m_copyText.has_value(); }
    bool hasPaymentUrl() const { return m_paymentUrl.has_value(); }
    bool checking() const { return m_checking; }
    const QString& statusMessage() const { return m_statusMessage; }
    bool isAnswered() const { return m_answered; }

    // The text for each order status that is not paid yet.
    static QString statusText(qint64 status);

    Q_INVOKABLE void checkNow() { checkPaymentNow(); }
    QCoro::Task<> checkPaymentNow();
    // Puts the text to copy on the clipboard (no toast: the dialog shows it).
    Q_INVOKABLE void copy() const;
    Q_INVOKABLE void reopenPaymentPage();
    // "稍后再说" and every other way of closing: not paid.
    Q_INVOKABLE void dismiss() { answer(false); }

signals:
    void checkingChanged();
    void statusMessageChanged();
    void answered(bool paid);

private:
    void answer(bool paid);
    void setStatusMessage(const QString& message);

    QString m_tradeNo;
    std::optional<QString> m_copyText;
    std::optional<QString> m_paymentUrl;
    UrlOpener m_opener;
    bool m_checking = false;
    bool m_answered = false;
    QString m_statusMessage;
};

}  // namespace tovira
