/*
 * Reads a subscription from JSON and answers the questions asked of it: expired, usable, days
 * left. The parser settles the doubtful cases once, in hasPlan, expiryUnknown and the saturated
 * usedBytes, and the functions after it work on the finished struct.
 */
#include "app/models/SubscriptionInfo.h"

#include "app/base/Clock.h"
#include "app/models/JsonConvert.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tovira {
namespace {

qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    // Only operands of the same sign can overflow, so the sign of b tells which end was passed.
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

}  // namespace

SubscriptionInfo parseSubscriptionInfo(const QJsonObject& json)
{
    SubscriptionInfo info;
    const QJsonValue plan = json.value(QLatin1String("plan"));
    if (plan.isObject())
        info.planName = jsonOptionalText(plan.toObject().value(QLatin1String("name")));
    // An expiry that is no time stays unknown rather than reading as 1970.
    const QJsonValue expiry = json.value(QLatin1String("expired_at"));
    info.expiresAt = jsonLocalTime(expiry);
    info.expiryUnknown = !info.expiresAt && !expiry.isNull() && !expiry.isUndefined();
    info.uploadBytes = jsonToInt(json.value(QLatin1String("u")));
    info.downloadBytes = jsonToInt(json.value(QLatin1String("d")));
    info.usedBytes = saturatingAdd(info.uploadBytes, info.downloadBytes);
    info.transferEnable = jsonToInt(json.value(QLatin1String("transfer_enable")));
    info.subscribeUrl = jsonText(json.value(QLatin1String("subscribe_url")));
    const QJsonValue planId = json.value(QLatin1String("plan_id"));
    info.hasPlan = !planId.isUndefined() && !planId.isNull();
    info.email = jsonText(json.value(QLatin1String("email")));
    info.deviceLimit = jsonReadableInt(json.value(QLatin1String("device_limit")), 0, kMaxCount);
    return info;
}

bool isSubscriptionExpired(const SubscriptionInfo& subscription)
{
    // Without an expiry time, be it unlimited or unknown, the subscription does not count as
    // expired.
    return subscription.expiresAt && *subscription.expiresAt < Clock::instance().now();
}

bool hasUsablePlan(const SubscriptionInfo& subscription)
{
    // Reaching the limit exactly uses it up; a limit of 0 never does.
    const bool trafficUsedUp =
        subscription.transferEnable >= 1 && subscription.usedBytes >= subscription.transferEnable;
    return subscription.hasPlan && !isSubscriptionExpired(subscription) && !trafficUsedUp;
}

std::optional<int> daysUntilExpiry(const SubscriptionInfo& subscription, const QDateTime& now)
{
    if (!subscription.expiresAt)
        return std::nullopt;
    // With 25 h 30 min left, 25 whole hours give 25 / 24, rounded up to 2 days; with 59 minutes
    // left, 0 hours give 0 days.
    const qint64 hours = now.secsTo(*subscription.expiresAt) / 3600;  // truncates toward zero
    const double days = std::ceil(double(hours) / 24.0);
    // Clamping before the cast keeps the double within int, and a past expiry gives 0.
    return int(std::clamp(days, 0.0, 99999.0));
}

}  // namespace tovira
