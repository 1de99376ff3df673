#pragma once

#include "app/models/OrderInfo.h"
#include "ui/plans/RowListModel.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

namespace tovira {

// The orders page: the order list of the panel in its order, with a loading,
// a failed (with retry) and an empty state. Only the answer to the latest
// request is taken; an earlier one that arrives late is dropped.
class OrdersViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(tovira::RowListModel* orders READ orders CONSTANT)
    // The symbol the amounts are written with: the application state's when
    // the page is built, unless given another.
    Q_PROPERTY(QString currencySymbol READ currencySymbol WRITE setCurrencySymbol)

public:
    enum State { Loading, Failed, Empty, Loaded };
    Q_ENUM(State)

    explicit OrdersViewModel(QObject* parent = nullptr);

    State state() const { return m_state; }
    const QString& errorText() const { return m_errorText; }
    RowListModel* orders() { return &m_rows; }

    // The rows as the page draws them, with the currency symbol of the moment.
    static QVariantHash orderRow(const OrderInfo& order, const QString& currencySymbol);

    // The first load when the page is built; later ones from pull to refresh
    // and "重试".
    Q_INVOKABLE void refresh() { refreshOrders(); }
    QCoro::Task<> refreshOrders();

    const QString& currencySymbol() const { return m_currencySymbol; }
    void setCurrencySymbol(const QString& symbol) { m_currencySymbol = symbol; }

signals:
    void stateChanged();

private:
    void setState(State state, const QString& error = {});

    State m_state = Loading;
    QString m_errorText;
    QString m_currencySymbol = QStringLiteral("$");
    int m_requestSerial = 0;
    RowListModel m_rows;
};

}  // namespace tovira
