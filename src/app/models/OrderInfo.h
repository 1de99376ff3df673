#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QRgb>
#include <QString>

namespace tovira {

// One order of the user's order list. `status`: 0 waiting for payment, 1 being
// opened, 2 cancelled, 3 completed, 4 credited against another order.
struct OrderInfo {
    QString tradeNo;
    QString planName;
    QString periodLabel;     // translated
    qint64 totalAmount = 0;  // cents
    qint64 status = 0;
    QDateTime createdAt;  // local time
};

// Throws JsonConversionError for a number without an integer value or a
// creation time outside the range of dates.
OrderInfo parseOrderInfo(const QJsonObject& json);

// The label of a price key or of the order list's period names; any other text
// unchanged.
QString orderPeriodLabel(const QString& period);

// The label of the status held within 0 to 4, and the colour of the status as
// it is (grey outside 0 to 4).
QString orderStatusLabel(qint64 status);
QRgb orderStatusColor(qint64 status);

}  // namespace tovira
