#include "app/models/SubscriptionInfo.h"

#include "app/Clock.h"
#include "app/models/JsonConvert.h"

#include <limits>

namespace tovira {
namespace {

qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

}  // namespace

SubscriptionInfo parseSubscriptionInfo(const QJsonObject& json)
{
    SubscriptionInfo info;
    const QJsonValue plan = json.value(QLatin1String("plan"));
    if (plan.isObject())
        info.planName = jsonOptionalText(plan.toObject().value(QLatin1String("name")));
    if (const auto expiry = jsonOptionalInt(json.value(QLatin1String("expired_at"))))
        info.expiresAt = localTimeFromUnixSeconds(*expiry);
    info.uploadBytes = jsonToInt(json.value(QLatin1String("u")));
    info.downloadBytes = jsonToInt(json.value(QLatin1String("d")));
    info.usedBytes = saturatingAdd(info.uploadBytes, info.downloadBytes);
    info.transferEnable = jsonToInt(json.value(QLatin1String("transfer_enable")));
    info.subscribeUrl = jsonText(json.value(QLatin1String("subscribe_url")));
    const QJsonValue planId = json.value(QLatin1String("plan_id"));
    info.hasPlan = !planId.isUndefined() && !planId.isNull();
    info.email = jsonText(json.value(QLatin1String("email")));
    info.deviceLimit = jsonOptionalInt(json.value(QLatin1String("device_limit")));
    return info;
}

bool isSubscriptionExpired(const SubscriptionInfo& subscription)
{
    return subscription.expiresAt && *subscription.expiresAt < Clock::instance().now();
}

bool hasUsablePlan(const SubscriptionInfo& subscription)
{
    const bool trafficUsedUp =
        subscription.transferEnable >= 1 && subscription.usedBytes >= subscription.transferEnable;
    return subscription.hasPlan && !isSubscriptionExpired(subscription) && !trafficUsedUp;
}

}  // namespace tovira
