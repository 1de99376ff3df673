#pragma once

#include <QJsonObject>
#include <QList>

namespace tovira {

// Check-in and commission data of the rewards page.
struct RewardsInfo {
    bool checkinEnabled = false;
    QList<qint64> rewardsMb;  // megabytes on day 1, 2, ... of the check-in cycle
    qint64 streak = 0;
    bool todayDone = false;
    qint64 monthMb = 0;
    bool canCheckIn = false;
    qint64 balance = 0;  // commission, cents
    qint64 total = 0;    // cents
    qint64 paidFriends = 0;
};

// Throws JsonConversionError when `checkin` or `commission` is neither an
// object nor absent/null, when `rewards_mb` is neither a list nor absent/null,
// or for a number without an integer value.
RewardsInfo parseRewardsInfo(const QJsonObject& json);

}  // namespace tovira
