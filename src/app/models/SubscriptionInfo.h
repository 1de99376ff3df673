#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace tovira {

// The signed-in user's subscription, from the `data` of "/user/getSubscribe".
struct SubscriptionInfo {
    std::optional<QString> planName;
    std::optional<QDateTime> expiresAt;  // none: never expires, or unknown
    qint64 usedBytes = 0;
    qint64 uploadBytes = 0;
    qint64 downloadBytes = 0;
    qint64 transferEnable = 0;  // traffic limit in bytes; below 1 means unlimited
    QString subscribeUrl;
    bool hasPlan = false;
    QString email;
    std::optional<qint64> deviceLimit;
    bool expiryUnknown = false;  // the panel sent an expiry that is no time
    bool operator==(const SubscriptionInfo&) const = default;
};

// Throws JsonConversionError for a number without an integer value.
SubscriptionInfo parseSubscriptionInfo(const QJsonObject& json);

// The expiry lies before now.
bool isSubscriptionExpired(const SubscriptionInfo& subscription);

// A plan, not expired, and traffic left (or no limit).
bool hasUsablePlan(const SubscriptionInfo& subscription);

// Whole days left until the subscription expires (rounded up from whole
// hours), 0..99999; none when it never expires.
std::optional<int> daysUntilExpiry(const SubscriptionInfo& subscription,
                                   const QDateTime& now = QDateTime::currentDateTime());

}  // namespace tovira
