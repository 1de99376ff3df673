/*
 * Turns the JSON answer for the rewards page into a RewardsInfo. Both sections are unwrapped
 * first, so an absent one becomes an empty object and its fields go through the same converters as
 * missing keys. A section or list of the wrong kind throws, and the caller then gets no partly
 * filled result.
 */
#include "app/models/RewardsInfo.h"

#include "app/models/JsonConvert.h"

#include <QJsonArray>

namespace tovira {
namespace {

// A section of the answer: missing or null counts as empty.
QJsonObject section(const QJsonValue& value)
{
    if (value.isNull() || value.isUndefined())
        return {};
    if (!value.isObject())
        throw JsonConversionError("rewards section is not an object");
    return value.toObject();
}

QList<qint64> megabyteList(const QJsonValue& value)
{
    QList<qint64> list;
    if (value.isNull() || value.isUndefined())
        return list;
    if (!value.isArray())
        throw JsonConversionError("check-in rewards are not a list");
    // The position is the day of the check-in cycle, index 0 being day 1, so no entry is skipped:
    // one that makes jsonCount throw ends the whole parse.
    for (const QJsonValue item : value.toArray()) list.append(jsonCount(item));
    return list;
}

}  // namespace

RewardsInfo parseRewardsInfo(const QJsonObject& json)
{
    const QJsonObject checkin = section(json.value(QLatin1String("checkin")));
    const QJsonObject commission = section(json.value(QLatin1String("commission")));
    const auto isTrue = [](const QJsonValue& value) {
        // Only a JSON true counts; 1, "true", null and a missing key read as false without an
        // error.
        return value == QJsonValue(true);
    };
    RewardsInfo info;
    info.checkinEnabled = isTrue(checkin.value(QLatin1String("enabled")));
    info.rewardsMb = megabyteList(checkin.value(QLatin1String("rewards_mb")));
    info.streak = jsonCount(checkin.value(QLatin1String("streak")));
    info.todayDone = isTrue(checkin.value(QLatin1String("today_done")));
    info.monthMb = jsonCount(checkin.value(QLatin1String("month_mb")));
    info.canCheckIn = isTrue(checkin.value(QLatin1String("can")));
    info.balance = jsonAmount(commission.value(QLatin1String("balance")));
    info.total = jsonAmount(commission.value(QLatin1String("total")));
    info.paidFriends = jsonCount(commission.value(QLatin1String("paid_friends")));
    return info;
}

}  // namespace tovira
