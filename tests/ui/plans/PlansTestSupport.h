/*
 * Builds plans, tiers and a whole app state in memory for the plans tests, with a scripted engine
 * in place of a real connection. A tier is a plan plus its level, and prices are whole cents filed
 * under the period keys below. A test makes the state first, then seeds a subscription into it.
 */
#pragma once

#include "app/AppState.h"
#include "app/models/PlanTier.h"
#include "engine/ConnectionEngine.h"
#include "support/AppStateSeed.h"
#include "support/ScriptedEngine.h"

#include <memory>

namespace tovira::test {

inline const QString kMonth = QStringLiteral("month_price");
inline const QString kQuarter = QStringLiteral("quarter_price");
inline const QString kHalf = QStringLiteral("half_year_price");
inline const QString kYear = QStringLiteral("year_price");

inline std::unique_ptr<AppState> makeState()
{
    return std::make_unique<AppState>(std::make_unique<ScriptedEngine>());
}

inline PlanInfo plan(qint64 id, const QString& name, const PlanPrices& prices,
                     const QStringList& tags = {})
{
    PlanInfo info;
    info.id = id;
    info.name = name;
    info.prices = prices;
    info.tags = tags;
    return info;
}

inline PlanTier tier(qint64 id, int level, const PlanPrices& prices, const QStringList& tags = {})
{
    PlanTier result;
    // The name comes from the id, so id 7 gives "Plan 7".
    result.plan = plan(id, QStringLiteral("Plan %1").arg(id), prices, tags);
    result.level = level;
    return result;
}

// Signs the state in on a member plan, so it has a current tier.
inline void setCurrentPlan(AppState& state, const QString& planName)
{
    SubscriptionInfo subscription;
    subscription.planName = planName;
    subscription.hasPlan = true;
    test::seed(state).subscription = subscription;
}

}  // namespace tovira::test
