/*
 * Loads the panel's orders in a coroutine and turns them into list rows, with one state that says
 * which view the page shows. refreshOrders() numbers each request, waits for the answer and
 * touches rows and state only while its number is still the latest.
 */
#include "ui/plans/OrdersViewModel.h"

#include "app/AppState.h"
#include "app/Country.h"
#include "app/base/Localisation.h"
#include "panel/CatalogService.h"
#include "panel/PanelError.h"
#include "ui/plans/PlansRules.h"

#include <QColor>
#include <QPointer>

namespace tovira {

OrdersViewModel::OrdersViewModel(QObject* parent)
    : QObject(parent)
    // The symbol the application state holds when the page is built.
    , m_currencySymbol(AppState::instance().currencySymbol())
    , m_rows({"rowKey", "tradeNo", "title", "detail", "amount", "statusLabel", "statusColor"},
             "rowKey")
{
}

// Leaves out "rowKey", because a unique key needs the whole list; refreshOrders() adds it.
QVariantHash OrdersViewModel::orderRow(const OrderInfo& order, const QString& currencySymbol)
{
    return {{QStringLiteral("tradeNo"), order.tradeNo},
            {QStringLiteral("title"),
             localizeNodeText(order.planName) + QStringLiteral(" · ") + order.periodLabel},
            {QStringLiteral("detail"), order.createdAt.toString(QStringLiteral("yyyy-MM-dd")) +
                                           QStringLiteral("  ·  ") + order.tradeNo},
            {QStringLiteral("amount"), formatPlanPrice(order.totalAmount, currencySymbol)},
            {QStringLiteral("statusLabel"), orderStatusLabel(order.status)},
            {QStringLiteral("statusColor"), QColor::fromRgba(orderStatusColor(order.status))}};
}

void OrdersViewModel::setState(State state, const QString& error)
{
    // The error text shares the signal of the state, so a new text under the same state has to
    // notify too. Calling without an error clears the old text.
    if (m_state == state && m_errorText == error)
        return;
    m_state = state;
    m_errorText = error;
    emit stateChanged();
}

QCoro::Task<> OrdersViewModel::refreshOrders()
{
    // Each call keeps its own number in the coroutine. If a second refresh starts while the first
    // waits, the first wakes with 1 against 2 and leaves.
    const int serial = ++m_requestSerial;
    setState(Loading);
    // The page can be destroyed during the wait, so this pointer is tested before any member is
    // read again.
    const QPointer<OrdersViewModel> self(this);
    // Stays empty when the fetch throws, which tells a failure from an empty list.
    std::optional<QList<OrderInfo>> orders;
    QString failure;
    try {
        orders = co_await fetchOrders();
    } catch (...) {
        failure = userFailureText(std::current_exception(), translate(QStringLiteral("加载失败")));
    }
    // A newer request owns the page now.
    if (!self || serial != m_requestSerial)
        co_return;
    if (!orders) {
        m_rows.setRows({});
        // The panel's own words arrive untranslated.
        setState(Failed, translateServerMessage(failure));
        co_return;
    }
    // Rows are keyed by trade number; one the panel sends twice (or leaves out)
    // still gets a row of its own.
    QList<QVariantHash> rows;
    // Counts earlier rows with the same trade number: "A1" twice gives the keys "A1" and "A1#1".
    QHash<QString, int> seen;
    for (const OrderInfo& order : *orders) {
        QVariantHash row = orderRow(order, m_currencySymbol);
        const int repeat = seen[order.tradeNo]++;
        row.insert(QStringLiteral("rowKey"),
                   repeat == 0 ? order.tradeNo
                               : order.tradeNo + QLatin1Char('#') + QString::number(repeat));
        rows.append(row);
    }
    // The rows go in before the state changes, so a handler of stateChanged finds the new list.
    m_rows.setRows(rows);
    setState(rows.isEmpty() ? Empty : Loaded);
}

}  // namespace tovira
