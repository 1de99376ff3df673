#pragma once

#include "app/models/NodeStatusMap.h"
#include "app/models/OrderInfo.h"
#include "app/models/PanelRecords.h"
#include "app/models/PlanInfo.h"
#include "app/models/RewardsInfo.h"
#include "app/models/SubscriptionInfo.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

// Canned answers of demo mode. The samples are made on first use and kept for
// the process, so the dates inside them stay fixed from that moment.
namespace tovira {

// The VLESS share link of demo node n (1 to 7) named `name`.
QString demoShareLink(const QString& name, int n);

const QList<NodeInfo>& demoNodes();
// Two locked nodes outside the node list first, then one per demo node.
const NodeStatusMap& demoNodeStatuses();
const QList<PlanInfo>& demoMemberPlans();
const QList<PlanInfo>& demoExclusivePlans();
const SubscriptionInfo& demoSubscription();
// The trial that the free-trial start routes show instead.
const SubscriptionInfo& demoFreeTrialSubscription();
// The demo subscription's expiry: 26 days after first use.
QDateTime demoExpiryDate();
const InviteInfo& demoInviteInfo();
// Made on every call, so the period label is in the current language.
QList<OrderInfo> demoOrders();
const RewardsInfo& demoRewards();
// E-mail verification on, with a whitelist of six common providers.
QJsonObject demoGuestConfig();
QList<PaymentMethod> demoPaymentMethods();

}  // namespace tovira
