/*
 * Turns one order of the panel's JSON into an OrderInfo and supplies the label and colour for its
 * status. parseOrderInfo translates the period at once through orderPeriodLabel, but keeps the
 * status as the number received, which orderStatusLabel and orderStatusColor interpret separately.
 */
#include "app/models/OrderInfo.h"

#include "app/base/Localisation.h"
#include "app/models/JsonConvert.h"
#include "app/models/PlanInfo.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace tovira {
namespace {

// The widest span of time a date can hold: ±100,000,000 days in milliseconds.
constexpr qint64 kMaxEpochMs = 8'640'000'000'000'000;

struct Period {
    const char* name;
    const char* label;
};

// The period names of the order list, next to the price keys of the plans. A
// traffic reset comes as "reset_price", the legacy key the panel maps every
// period back to, or as "reset_traffic".
constexpr std::array<Period, 9> kOrderPeriods{{
    {"monthly", "月付"},
    {"quarterly", "季付"},
    {"half_yearly", "半年付"},
    {"yearly", "年付"},
    {"two_yearly", "两年付"},
    {"three_yearly", "三年付"},
    {"onetime", "一次性"},
    {"reset_traffic", "流量重置"},
    {"reset_price", "流量重置"},
}};

QDateTime localTimeFromUnixSecondsChecked(qint64 seconds)
{
    // Must come before the multiplication: 8,640,000,000,000 seconds, the most allowed, become
    // 8,640,000,000,000,000 ms, which still fits a qint64.
    if (std::llabs(seconds) > kMaxEpochMs / 1000)
        throw JsonConversionError("order time out of range");
    return QDateTime::fromMSecsSinceEpoch(seconds * 1000, Qt::LocalTime);
}

}  // namespace

QString orderPeriodLabel(const QString& period)
{
    // "month_price" is found here and "monthly" in the second table. The two tables share no key,
    // so the order of the searches doesn't affect the result.
    for (const auto& [key, label] : pricePeriodNames()) {
        if (key == period)
            return label;
    }
    for (const Period& known : kOrderPeriods) {
        if (period == QLatin1String(known.name))
            return translate(QString::fromUtf8(known.label));
    }
    return period;
}

OrderInfo parseOrderInfo(const QJsonObject& json)
{
    OrderInfo order;
    order.tradeNo = jsonText(json.value(QLatin1String("trade_no")));
    const QJsonValue plan = json.value(QLatin1String("plan"));
    // Without a plan object the name stays empty and the rest of the order is still read.
    if (plan.isObject())
        order.planName = jsonText(plan.toObject().value(QLatin1String("name")));
    order.periodLabel = orderPeriodLabel(jsonText(json.value(QLatin1String("period"))));
    order.totalAmount = jsonAmount(json.value(QLatin1String("total_amount")));
    // A null status becomes 0 and so reads as waiting for payment. Numbers outside 0 to 4 are kept
    // as they are.
    order.status = jsonToInt(json.value(QLatin1String("status")));
    order.createdAt =
        localTimeFromUnixSecondsChecked(jsonToInt(json.value(QLatin1String("created_at"))));
    return order;
}

QString orderStatusLabel(qint64 status)
{
    // The clamp gives unknown numbers the nearest label: 7 reads like 4, which the default branch
    // handles, and -3 reads like 0.
    switch (std::clamp<qint64>(status, 0, 4)) {
        case 0:
            return translate(QStringLiteral("待支付"));
        case 1:
            return translate(QStringLiteral("开通中"));
        case 2:
            return translate(QStringLiteral("已取消"));
        case 3:
            return translate(QStringLiteral("已完成"));
        default:
            return translate(QStringLiteral("已折抵"));
    }
}

QRgb orderStatusColor(qint64 status)
{
    // Not clamped, unlike the label: 7 has the label of 4 but turns grey, the colour a cancelled
    // order has too.
    switch (status) {
        case 0:
            return 0xFFFFC857;
        case 1:
            return 0xFF7FB0FF;
        case 3:
        case 4:
            return 0xFF34E1C4;
        default:
            return 0xFF94A0BD;
    }
}

}  // namespace tovira
