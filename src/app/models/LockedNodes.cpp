/*
 * Works out which nodes lie above the user's plan and which plans would open them. The level that
 * planLevel gives for the result of currentPlanTier is the measure: lockedNodes and
 * plansIncludingNode compare each tier with it. The nodes come from two sources, the plans'
 * featured names and the panel's locked statuses, and one set of names seen keeps them free of
 * duplicates. The functions hold no state and expect the plans ordered from cheapest to dearest,
 * as buildPlanTiers returns them.
 */
#include "app/models/LockedNodes.h"

#include "app/models/PlanInfo.h"

#include <QSet>

#include <algorithm>

namespace tovira {
bool isExclusiveNodeName(const QString& name)
{
    return name.contains(QStringLiteral("独享"));
}

const PlanTier* defaultTier(const QList<PlanTier>& memberPlans, bool exclusive)
{
    if (memberPlans.isEmpty())
        return nullptr;
    return exclusive ? &memberPlans.last() : &memberPlans.first();
}

namespace {

// The tier a locked status names by its plan, else the default tier.
const PlanTier* tierForStatus(const QList<PlanTier>& memberPlans, const QString& plan,
                              bool exclusive)
{
    const PlanTier* tier = nullptr;
    // The loop runs to its end, so among plans of the same name the last one is taken.
    for (const PlanTier& candidate : memberPlans) {
        if (candidate.plan.name == plan)
            tier = &candidate;
    }
    return tier ? tier : defaultTier(memberPlans, exclusive);
}

}  // namespace

const QRegularExpression& cfTagPattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\s*\\[CF\\]\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

bool hasCfTag(const QString& name)
{
    return cfTagPattern().match(name).hasMatch();
}

std::optional<PlanTier> currentPlanTier(const std::optional<SubscriptionInfo>& subscription,
                                        const QList<PlanTier>& memberPlans)
{
    if (!subscription || !subscription->planName || subscription->planName->isEmpty() ||
        !subscription->hasPlan)
        return std::nullopt;
    for (const PlanTier& tier : memberPlans) {
        if (tier.plan.name == *subscription->planName)
            return tier;
    }
    return std::nullopt;
}

int planLevel(const std::optional<PlanTier>& tier)
{
    // -1 lies below the lowest level, 0, so without a plan each tier counts as above the user.
    return tier ? tier->level : -1;
}

QList<LockedNode> lockedNodes(const QList<NodeInfo>& nodes, const QList<PlanTier>& memberPlans,
                              int currentLevel, const NodeStatusMap& statuses)
{
    QSet<QString> known;
    known.reserve(nodes.size());
    for (const NodeInfo& node : nodes) known.insert(node.name);
    QSet<QString> seen;
    QList<LockedNode> result;

    for (const PlanTier& tier : memberPlans) {
        // With a current level of 1 only tiers of level 2 get past this; a tier on the user's own
        // level adds nothing.
        if (tier.level <= currentLevel)
            continue;
        for (const QString& name : tier.featuredNodes) {
            if (known.contains(name) || seen.contains(name))
                continue;
            // Tiers are visited in list order, so a name featured by two higher plans is tied to
            // the earlier, cheaper one.
            seen.insert(name);
            result.append({name, tier, isExclusiveNodeName(name)});
        }
    }

    for (const auto& [name, status] : statuses.entries()) {
        if (!status.locked || known.contains(name) || hasCfTag(name) || seen.contains(name))
            continue;
        // Here the plan named by the status can also mark the node as dedicated, even if the
        // node's own name doesn't.
        const bool exclusive = isExclusiveNodeName(name) || isExclusivePlanName(status.plan);
        const PlanTier* tier = tierForStatus(memberPlans, status.plan, exclusive);
        // Null only when there are no member plans at all, since defaultTier covers an unknown
        // plan name.
        if (!tier)
            continue;
        seen.insert(name);
        result.append({name, *tier, exclusive});
    }
    return result;
}

QList<PlanTier> plansIncludingNode(const LockedNode& locked, const QList<PlanTier>& memberPlans,
                                   int currentLevel)
{
    if (locked.exclusive)
        return {};
    // The lowest level that features the node decides, and higher plans count as including it
    // whether or not they list it. A node tied to level 2 but also featured at level 1 gives, for
    // a user on level 0, the plans of levels 1 and 2.
    int minLevel = locked.tier.level;
    for (const PlanTier& tier : memberPlans) {
        if (tier.featuredNodes.contains(locked.name))
            minLevel = std::min(minLevel, tier.level);
    }
    QList<PlanTier> tiers;
    for (const PlanTier& tier : memberPlans) {
        if (tier.level >= minLevel && tier.level > currentLevel)
            tiers.append(tier);
    }
    return tiers;
}

}  // namespace tovira
