#pragma once

#include "app/models/NodeStatusMap.h"
#include "app/models/PanelRecords.h"
#include "app/models/PlanTier.h"
#include "app/models/SubscriptionInfo.h"

#include <QList>
#include <QRegularExpression>
#include <QString>

#include <optional>

namespace tovira {

// A node that the user's plan does not include.
struct LockedNode {
    QString name;
    PlanTier tier;  // the member plan that unlocks it
    bool exclusive = false;
};

// The tag that marks a mainland alternative: "[CF]" at the end of a node's
// name, with optional white space, in any case.
const QRegularExpression& cfTagPattern();
bool hasCfTag(const QString& name);

// A dedicated line is named so.
bool isExclusiveNodeName(const QString& name);
// The member plan that unlocks a node no plan names: the dearest for a
// dedicated line, the cheapest otherwise; none without any plans. Points into
// `memberPlans`.
const PlanTier* defaultTier(const QList<PlanTier>& memberPlans, bool exclusive);

// The member plan the subscription runs on, none without a plan or when the
// catalogue does not list it; its level, -1 without one.
std::optional<PlanTier> currentPlanTier(const std::optional<SubscriptionInfo>& subscription,
                                        const QList<PlanTier>& memberPlans);
int planLevel(const std::optional<PlanTier>& tier);

// The nodes above the user's plan level (`currentLevel`), a fresh list on every
// call: first the plans' featured nodes, then the panel's locked statuses, each
// name once and none of the user's own `nodes`.
QList<LockedNode> lockedNodes(const QList<NodeInfo>& nodes, const QList<PlanTier>& memberPlans,
                              int currentLevel, const NodeStatusMap& statuses);

// The member plans above `currentLevel` that include a locked node; none for a
// dedicated line.
QList<PlanTier> plansIncludingNode(const LockedNode& locked, const QList<PlanTier>& memberPlans,
                                   int currentLevel);

}  // namespace tovira
