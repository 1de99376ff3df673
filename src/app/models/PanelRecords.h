#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tovira {

// One payment method of "/user/order/getPaymentMethod".
struct PaymentMethod {
    qint64 id = 0;
    QString name;
};

PaymentMethod parsePaymentMethod(const QJsonObject& json);

// One node of the subscription: its display name and its share link line.
struct NodeInfo {
    QString name;
    QString link;
    bool operator==(const NodeInfo&) const = default;
};

// The live status of one node from "/tovira/nodes" (keyed there by `name`).
struct NodeStatus {
    qint64 online = 0;   // users online
    int load = 0;        // 0 to 100
    QStringList unlock;  // services the node unlocks
    bool free = false;
    bool locked = false;
    QString plan;  // the plan that unlocks the node
    bool operator==(const NodeStatus&) const = default;
};

// Throws JsonConversionError for a number without an integer value.
NodeStatus parseNodeStatus(const QJsonObject& json);

struct InviteMilestone {
    qint64 count = 0;  // invites needed
    qint64 days = 0;   // reward days
};

struct InvitedFriend {
    QString email;  // masked by the panel
    std::optional<QDateTime> createdAt;
};

struct InviteInfo {
    QString code;
    qint64 count = 0;  // users invited
    qint64 perInviteDays = 0;
    qint64 inviteeDays = 0;
    QList<InviteMilestone> milestones;
    QList<InvitedFriend> invitees;
    qint64 commissionRate = 0;  // percent
    QString siteUrl;            // where the invite text points
};

// The checkout answer: type -1 paid at once, 0 a text to copy, 1 a payment page
// address (in `data`).
struct CheckoutResult {
    qint64 type = 0;
    QString data;
};

}  // namespace tovira
