/*
 * Copies application state into the flat records that QML reads. Each `from` starts with a default
 * record and fills it field by field; an empty optional returns that default with `valid` still
 * false. Larger records are built from smaller ones: a locked node converts its tier, which
 * converts its plan. Derived facts such as expiry are worked out during the copy, so a record does
 * not follow later changes.
 */
#include "ui/kit/Records.h"

#include "app/Country.h"

#include <QVariantMap>

namespace tovira {
namespace {

double orMinusOne(const std::optional<qint64>& value)
{
    // Minus one stands for "not given", which keeps a real 0 distinct from a missing number.
    return value ? double(*value) : -1.0;
}

}  // namespace

SubscriptionRecord SubscriptionRecord::from(const std::optional<SubscriptionInfo>& info)
{
    SubscriptionRecord record;
    if (!info)
        return record;
    record.valid = true;
    // Kept apart from the name because a missing name and an empty one both arrive as an empty
    // string.
    record.hasPlanName = info->planName.has_value();
    record.planName = info->planName.value_or(QString());
    // A missing date becomes a default QDateTime, which is invalid.
    record.expiresAt = info->expiresAt.value_or(QDateTime());
    record.usedBytes = double(info->usedBytes);
    record.uploadBytes = double(info->uploadBytes);
    record.downloadBytes = double(info->downloadBytes);
    record.transferEnable = double(info->transferEnable);
    record.subscribeUrl = info->subscribeUrl;
    record.hasPlan = info->hasPlan;
    record.email = info->email;
    record.deviceLimit = orMinusOne(info->deviceLimit);
    record.expired = isSubscriptionExpired(*info);
    record.usable = hasUsablePlan(*info);
    return record;
}

NodeRecord NodeRecord::from(const std::optional<NodeInfo>& node)
{
    NodeRecord record;
    if (!node)
        return record;
    record.valid = true;
    record.name = node->name;
    record.link = node->link;
    // The display name and the country are both derived from the raw name, which `name` keeps
    // unchanged.
    record.displayName = stripFlagEmoji(node->name);
    record.countryCode = countryOfName(node->name).code();
    return record;
}

PlanRecord PlanRecord::from(const PlanInfo& plan)
{
    PlanRecord record;
    record.id = double(plan.id);
    record.name = plan.name;
    record.content = plan.content;
    // Only periods that have a price are listed, in the order of pricePeriodNames, so the list may
    // be shorter than the names or empty.
    for (const auto& [key, label] : pricePeriodNames()) {
        if (const auto amount = plan.price(key)) {
            record.prices.append(QVariantMap{{QStringLiteral("key"), key},
                                             {QStringLiteral("label"), label},
                                             {QStringLiteral("amount"), double(*amount)}});
        }
    }
    record.tags = plan.tags;
    record.transferEnable = orMinusOne(plan.transferEnable);
    record.deviceLimit = orMinusOne(plan.deviceLimit);
    // The namespace is needed: inside this class a plain basePrice would name the double member,
    // not the function.
    record.basePrice = double(tovira::basePrice(plan));
    record.exclusive = isExclusivePlan(plan);
    return record;
}

PlanTierRecord PlanTierRecord::from(const PlanTier& tier)
{
    PlanTierRecord record;
    record.plan = PlanRecord::from(tier.plan);
    record.level = tier.level;
    // Minus one means the count is unknown, while 0 is a real count.
    record.nodeCount = orMinusOne(tier.nodeCount);
    record.tags = tier.tags;
    record.featuredNodes = tier.featuredNodes;
    return record;
}

PaymentMethodRecord PaymentMethodRecord::from(const PaymentMethod& method)
{
    PaymentMethodRecord record;
    record.id = double(method.id);
    record.name = method.name;
    return record;
}

SessionRecordView SessionRecordView::from(const std::optional<SessionRecord>& session)
{
    SessionRecordView record;
    if (!session)
        return record;
    record.valid = true;
    record.live = session->live();
    record.nodeName = session->nodeName().value_or(QString());
    record.durationMs = double(session->duration().count());
    // A session without an average gives -1, so 0 is never used for "no figure".
    record.averageLatency = session->averageLatency().value_or(-1);
    record.upBytes = double(session->upBytes());
    record.downBytes = double(session->downBytes());
    return record;
}

LockedNodeRecord LockedNodeRecord::from(const LockedNode& node)
{
    LockedNodeRecord record;
    record.name = node.name;
    record.tier = PlanTierRecord::from(node.tier);
    record.exclusive = node.exclusive;
    return record;
}

}  // namespace tovira
