/*
 * Turns the application state into the plain values the home cards show. Each build function
 * starts from a default view, fills it from the state and returns early when there is no
 * subscription, plan or node, so the fields it did not reach keep their defaults. Both
 * subscription cards share the same usage figures and free-plan test, which keeps their bars in
 * step. Nothing is stored between calls: a view is a snapshot and has to be built again after the
 * state changes.
 */
#include "ui/home/HomeCards.h"

#include "app/Country.h"
#include "app/base/ByteText.h"
#include "app/base/Localisation.h"
#include "app/models/SubscriptionInfo.h"
#include "ui/kit/TierStyle.h"

#include <algorithm>

namespace tovira {

namespace {

constexpr QRgb kAmber = 0xFFFFC857;
// Matched against the plan name exactly as the subscription carries it, so it stays outside
// translate().
const QString kFreePlanName = QStringLiteral("免费体验");

struct Usage {
    qint64 limit = 0;
    qint64 used = 0;
    double ratio = 0;
};

// A limit below 1 means unlimited: the ratio stays 0 and nothing is divided by zero. Otherwise it
// is held to 0..1, so 12 used of 10 gives 1.0 rather than 1.2.
Usage usageOf(const SubscriptionInfo& subscription)
{
    Usage usage{subscription.transferEnable, subscription.usedBytes, 0};
    if (usage.limit >= 1)
        usage.ratio = std::clamp(double(usage.used) / double(usage.limit), 0.0, 1.0);
    return usage;
}

bool isFreePlan(const SubscriptionInfo& subscription)
{
    return subscription.planName.value_or(QString()) == kFreePlanName;
}

// An expiry the panel sent unreadable: missing, neither a date nor "长期有效".
QString unknownExpiryText()
{
    return translate(QStringLiteral("到期 {0}"), {QStringLiteral("--")});
}

// The order decides the text: expired wins over everything, then an unreadable expiry, and only
// then does a missing day count mean a plan without an end date.
QString planExpiryText(const SubscriptionInfo& subscription, const QDateTime& now)
{
    if (isSubscriptionExpired(subscription))
        return translate(QStringLiteral("已到期"));
    if (subscription.expiryUnknown)
        return unknownExpiryText();
    const auto days = daysUntilExpiry(subscription, now);
    if (!days) {
        return isFreePlan(subscription) ? translate(QStringLiteral("每天 0 点重置"))
                                        : translate(QStringLiteral("长期有效"));
    }
    return translate(QStringLiteral("{0} 天后到期"), {*days});
}

}  // namespace

// Without a subscription the kind keeps its default; a subscription without a plan becomes "offer"
// and the remaining fields stay unset.
PlanCardView buildPlanCard(const AppState& state, const QDateTime& now)
{
    PlanCardView view;
    if (!state.subscription())
        return view;
    const SubscriptionInfo& subscription = *state.subscription();
    if (!subscription.hasPlan) {
        view.kind = QStringLiteral("offer");
        return view;
    }
    view.kind = QStringLiteral("plan");
    view.unusable = !hasUsablePlan(subscription);
    const QString name = subscription.planName.value_or(QString());
    view.title = name.isEmpty() ? translate(QStringLiteral("我的套餐")) : localizeNodeText(name);
    if (const auto tier = state.currentPlanTier()) {
        const TierStyle style = tierStyle(tier->level);
        view.tierIcon = style.icon();
        view.tierColor = style.color();
    } else {
        view.tierIcon = QStringLiteral("crown");
        view.tierColor = QColor::fromRgba(kAmber);
    }
    view.actionText = view.unusable ? translate(QStringLiteral("立即续费"))
                                    : translate(QStringLiteral("续费 / 升级"));
    const Usage usage = usageOf(subscription);
    view.ratio = usage.ratio;
    // The limit test comes first because a limit of 0 would otherwise count as reached at 0 bytes
    // used.
    view.barFull = usage.limit >= 1 && usage.used >= usage.limit;
    view.usedText = usage.limit >= 1
                        ? translate(QStringLiteral("已用 {0} / {1}"),
                                    {formatBytes(usage.used), formatBytes(usage.limit)})
                        : translate(QStringLiteral("已用 {0}"), {formatBytes(usage.used)});
    view.expired = isSubscriptionExpired(subscription);
    view.expiryText = planExpiryText(subscription, now);
    return view;
}

TrafficCardView buildTrafficCard(const AppState& state)
{
    TrafficCardView view;
    if (!state.subscription() || !state.subscription()->hasPlan)
        return view;
    const SubscriptionInfo& subscription = *state.subscription();
    // Cleared only once a plan is known; the early return above leaves the default.
    view.showPlanCard = false;
    const bool free = isFreePlan(subscription);
    view.caption =
        free ? translate(QStringLiteral("今日流量")) : translate(QStringLiteral("本月流量"));
    view.planName = localizeNodeText(subscription.planName.value_or(QString()));
    const Usage usage = usageOf(subscription);
    // A plan without a limit has nothing "remaining": it says so instead of "0 B".
    view.unlimited = usage.limit < 1;
    if (view.unlimited) {
        view.remainingNumber = translate(QStringLiteral("不限"));
    } else {
        // Use beyond the limit shows as 0 left: with limit 10 and used 12 the difference is -2,
        // raised to 0.
        const auto [number, unit] = splitByteText(std::max<qint64>(usage.limit - usage.used, 0));
        view.remainingNumber = number;
        view.remainingUnit = unit;
        view.limitText = formatBytes(usage.limit);
    }
    view.ratio = usage.ratio;
    // Strictly above: 90 of 100 is not yet nearly used, 91 is. An unlimited plan has ratio 0 and
    // never gets here.
    view.nearlyUsed = usage.ratio > 0.9;
    view.usedText = translate(QStringLiteral("已用 {0}"), {formatBytes(usage.used)});
    // The free plan is asked first, so its expiry fields play no part in the text.
    if (free)
        view.expiryText = translate(QStringLiteral("每天 0 点重置"));
    else if (subscription.expiryUnknown)
        view.expiryText = unknownExpiryText();
    else if (!subscription.expiresAt)
        view.expiryText = translate(QStringLiteral("长期有效"));
    else
        view.expiryText = translate(
            QStringLiteral("到期 {0}"),
            {subscription.expiresAt->toLocalTime().toString(QStringLiteral("yyyy-MM-dd"))});
    return view;
}

CurrentNodeView buildCurrentNode(const AppState& state)
{
    CurrentNodeView view;
    const auto node = state.selectedNode();
    // An empty country stands in when no node is selected, so the country fields are filled before
    // the early return below.
    const CountryInfo country = node ? countryOfName(node->name) : CountryInfo();
    view.countryCode = country.code();
    view.countryName = country.name();
    view.region = country.region();
    if (!node) {
        view.title = state.accountLoading() ? translate(QStringLiteral("加载中…"))
                                            : translate(QStringLiteral("暂无可用节点"));
        return view;
    }
    view.hasNode = true;
    view.title = stripFlagEmoji(node->name);
    if (const auto status = state.nodeStatuses().find(node->name)) {
        view.hasLoad = true;
        view.load = status->load;
    }
    view.latency = latencyOf(state, node->name);
    if (const auto other = state.crowdedNodeSuggestion()) {
        // The full name goes along with the stripped title, since nodes are looked up by their
        // full name.
        view.suggestionName = other->name;
        view.suggestionTitle = stripFlagEmoji(other->name);
    }
    return view;
}

// Lower ranks come first. A favourite at 40 ms ranks 40 and one without a usable latency 50000;
// others get 100000 on top, so 40 ms becomes 100040. An unmeasured favourite thus still precedes
// every node that is not one.
int commonNodeRank(const AppState& state, const NodeInfo& node)
{
    const auto latency = state.latencies().find(node.name);
    int rank = latency == state.latencies().end() || *latency < 0 ? 50000 : *latency;
    if (!state.favoriteNames().contains(node.name))
        rank += 100000;
    return rank;
}

QList<NodeInfo> commonNodes(const AppState& state)
{
    QList<std::pair<int, NodeInfo>> ranked;
    ranked.reserve(state.nodeList().size());
    for (const NodeInfo& node : state.nodeList())
        ranked.append({commonNodeRank(state, node), node});
    // Stable, so nodes of equal rank, such as all the unmeasured ones, keep their order from the
    // node list instead of changing places between calls.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<NodeInfo> result;
    // At most six; a shorter list is returned whole.
    for (qsizetype i = 0; i < ranked.size() && i < 6; ++i) result.append(ranked[i].second);
    return result;
}

// An unknown name gives an invalid QVariant, which QML sees as undefined. A negative latency is
// passed on as it is, whereas commonNodeRank treats it like a missing one.
QVariant latencyOf(const AppState& state, const QString& name)
{
    const auto latency = state.latencies().find(name);
    return latency == state.latencies().end() ? QVariant() : QVariant(*latency);
}

}  // namespace tovira
