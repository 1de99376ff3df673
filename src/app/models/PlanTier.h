#pragma once

#include "app/models/PlanInfo.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace tovira {

// How the plans page shows a member plan: its level (0 lite, 1 standard,
// 2 premium) and what its content says about nodes.
struct PlanTier {
    PlanInfo plan;
    int level = 1;
    std::optional<qint64> nodeCount;
    QStringList tags;  // read from the content, not the plan's own tags
    QStringList featuredNodes;
};

// Sorted by base price (stable), each summarised at its position.
QList<PlanTier> buildPlanTiers(const QList<PlanInfo>& plans);

// The tier of the plan at `index` of `count` plans sorted by base price.
PlanTier summarizePlan(const PlanInfo& plan, int index, int count);

}  // namespace tovira
