#pragma once

#include "app/models/PlanTier.h"
#include "app/models/SubscriptionInfo.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace tovira {

// One quota tile of the account card: a large value, an optional small unit.
struct ProfileStatTile {
    QString value;
    QString unit;
    QString caption;

    bool operator==(const ProfileStatTile&) const = default;
};

// The membership line under the e-mail, with the tier's icon and colour.
struct MembershipLine {
    QString text;
    QString icon;
    QColor color;
};

// The first character of the e-mail in upper case, "?" without one.
QString avatarLetter(const QString& email);

// The e-mail, or the text that says no account was loaded.
QString accountTitle(const QString& email);

MembershipLine membershipLine(const std::optional<SubscriptionInfo>& subscription,
                              const std::optional<PlanTier>& currentTier);

// Remaining traffic, remaining time, device limit. A limit below 1 is no limit
// at all (the panel sends 0 or a negative number), so the traffic tile says so.
QList<ProfileStatTile> quotaTiles(const std::optional<SubscriptionInfo>& subscription,
                                  const QDateTime& now);

}  // namespace tovira
