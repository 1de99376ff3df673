/*
 * Turns the plan catalogue into the choices that unlock one node, picks the one selected at first,
 * and words its price and button. Member plans above the user's level come first by rising level,
 * and the exclusive lines, when offered, are the last entry; defaultUnlockOption relies on that
 * position. The functions keep nothing between calls: they work on the AppState or option passed
 * in, and only openPlansForUnlock changes the state. UnlockOptionView wraps one finished option
 * and derives the colours, icon and texts that a tile shows.
 */
#include "ui/nodes/UnlockOptions.h"

#include "app/AppState.h"
#include "app/Country.h"
#include "app/base/Localisation.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>

namespace tovira {
namespace {

// These are passed to setPlansTab, so they have to agree with the tab numbers used there.
constexpr int kPlansTabMember = 0;
constexpr int kPlansTabExclusive = 1;

// fromRgba reads 0xAARRGGBB, so the leading FF makes each of these colours opaque.
const QColor kExclusiveStart = QColor::fromRgba(0xFFC6A8FF);
const QColor kExclusiveEnd = QColor::fromRgba(0xFF7C5CE0);
const QColor kDefaultAccent = QColor::fromRgba(0xFF34E1C4);
const QColor kOnGradient = QColor::fromRgba(0xFF1A1206);

QString joinedDetails(const QStringList& parts)
{
    return parts.join(QStringLiteral(" · "));
}

}  // namespace

MonthlyPrice monthlyPriceOf(const PlanPrices& prices)
{
    static const std::array<std::pair<QLatin1String, int>, 4> periods{{
        {QLatin1String("month_price"), 1},
        {QLatin1String("quarter_price"), 3},
        {QLatin1String("half_year_price"), 6},
        {QLatin1String("year_price"), 12},
    }};
    // The periods form the outer loop, so their order decides and the order of the plan's own
    // prices does not matter. A price of 0 counts as absent: month 0 and quarter 1000 give 1000 /
    // 3 = 333, and a lone yearly price of 9990 gives 832.5, rounded to 833.
    for (const auto& [key, months] : periods) {
        for (const auto& [priceKey, cents] : prices) {
            if (priceKey == key && cents >= 1)
                return {std::llround(double(cents) / months), translate(QStringLiteral("/月"))};
        }
    }
    return {};
}

QString formatUnlockPrice(qint64 cents, const QString& currencySymbol)
{
    const QString amount = cents % 100 == 0 ? QString::number(cents / 100)
                                            : QString::number(double(cents) / 100.0, 'f', 2);
    return currencySymbol + amount;
}

bool isPopularTag(const QString& tag)
{
    // The tag only has to contain one of these words. Lowering the case matters for the Latin word
    // alone, so "Most Popular" matches too.
    return tag.contains(QStringLiteral("推荐")) || tag.contains(QStringLiteral("热门")) ||
           tag.toLower().contains(QLatin1String("popular"));
}

namespace {

// The member plans above the user's level, lowest first.
QList<PlanTier> upgradeTiers(const AppState& state)
{
    const int level = state.currentPlanLevel();
    QList<PlanTier> tiers;
    for (const PlanTier& tier : state.memberPlans()) {
        // The comparison is strict: plans at the user's present level are left out, not just those
        // below it.
        if (tier.level > level)
            tiers.append(tier);
    }
    // Stable, so plans of the same level keep the catalogue's order, which decides ties in
    // bestValueTier and which plan sits in the middle for defaultUnlockOption.
    std::stable_sort(tiers.begin(), tiers.end(),
                     [](const PlanTier& a, const PlanTier& b) { return a.level < b.level; });
    return tiers;
}

// The tier with the lowest monthly price per GB, the first of equals.
std::optional<qsizetype> bestValueTier(const QList<PlanTier>& tiers)
{
    std::optional<qsizetype> best;
    double bestRatio = 0;
    for (qsizetype i = 0; i < tiers.size(); ++i) {
        const PlanInfo& plan = tiers[i].plan;
        const auto monthly = monthlyPriceOf(plan.prices).cents;
        // A plan without a monthly price cannot be compared, and one with missing or zero traffic
        // would divide by zero. If every plan is skipped, there is no best tier.
        if (!monthly || plan.transferEnable.value_or(0) <= 0)
            continue;
        // Cents per GB: 1000 cents for 100 GB is 10, 1800 cents for 300 GB is 6, so the second
        // wins although it costs more. The result is an index into this very list, so the caller
        // must use it with the same list.
        const double ratio = double(*monthly) / double(*plan.transferEnable);
        if (!best || ratio < bestRatio) {
            best = i;
            bestRatio = ratio;
        }
    }
    return best;
}

UnlockOption memberOption(const PlanTier& tier, const QString& currencySymbol)
{
    const PlanInfo& plan = tier.plan;
    const MonthlyPrice monthly = monthlyPriceOf(plan.prices);
    QStringList details;
    if (plan.transferEnable)
        details.append(translate(QStringLiteral("{0} GB / 月"), {*plan.transferEnable}));
    if (plan.deviceLimit)
        details.append(translate(QStringLiteral("{0} 台设备"), {*plan.deviceLimit}));

    // includesNode and badge keep their defaults here, because they depend on the node and on the
    // other tiers; buildUnlockOptions fills them in.
    UnlockOption option;
    option.name = localizeNodeText(plan.name);
    option.details = joinedDetails(details);
    option.monthlyCents = monthly.cents;
    option.priceSuffix = monthly.suffix;
    // Without a price both the text and the suffix stay empty, and unlockActionLabel then shows
    // the name alone.
    if (monthly.cents)
        option.priceText = formatUnlockPrice(*monthly.cents, currencySymbol);
    option.trafficGb = plan.transferEnable;
    option.style = tierStyle(tier.level);
    option.planId = plan.id;
    return option;
}

// The exclusive lines as one option, priced from the cheapest exclusive plan.
UnlockOption exclusiveOption(const QList<PlanInfo>& exclusivePlans, const QString& currencySymbol)
{
    std::optional<qint64> cheapest;
    std::optional<qint64> gb;
    for (const PlanInfo& plan : exclusivePlans) {
        const auto monthly = monthlyPriceOf(plan.prices).cents;
        // The traffic is taken from the same plan as the price, so the two shown figures belong
        // together, even if that plan states no traffic and the figure disappears. Of equally
        // cheap plans the first stays.
        if (monthly && (!cheapest || *monthly < *cheapest)) {
            cheapest = monthly;
            gb = plan.transferEnable;
        }
    }
    QStringList details;
    if (gb)
        details.append(translate(QStringLiteral("{0} GB / 月"), {*gb}));
    details.append(translate(QStringLiteral("独立 IP")));
    details.append(translate(QStringLiteral("含全部会员节点")));

    // planId and style stay unset: the option stands for all exclusive plans, not for one, and
    // UnlockOptionView checks the exclusive flag before it looks at a style.
    UnlockOption exclusive;
    exclusive.name = translate(QStringLiteral("独享线路"));
    exclusive.details = joinedDetails(details);
    exclusive.monthlyCents = cheapest;
    // An empty plan list, as an exclusive node can bring, or plans without a usable price end in
    // the else branch with a text in place of an amount and no suffix.
    if (cheapest) {
        exclusive.priceText =
            translate(QStringLiteral("{0} 起"), {formatUnlockPrice(*cheapest, currencySymbol)});
        exclusive.priceSuffix = translate(QStringLiteral("/月"));
    } else {
        exclusive.priceText = translate(QStringLiteral("咨询客服"));
    }
    exclusive.trafficGb = gb;
    exclusive.exclusive = true;
    exclusive.includesNode = true;
    exclusive.badge = translate(QStringLiteral("独享节点"));
    return exclusive;
}

}  // namespace

QList<UnlockOption> buildUnlockOptions(const AppState& state, const LockedNode& node)
{
    // The ids are collected once, so the loop below can test each tier without asking the state
    // again.
    QSet<qint64> including;
    for (const PlanTier& tier : state.plansIncludingNode(node)) including.insert(tier.plan.id);

    const QList<PlanTier> tiers = upgradeTiers(state);
    const std::optional<qsizetype> best = bestValueTier(tiers);
    QList<UnlockOption> options;
    for (qsizetype i = 0; i < tiers.size(); ++i) {
        UnlockOption option = memberOption(tiers[i], state.currencySymbol());
        option.includesNode = including.contains(tiers[i].plan.id);
        const QStringList& tags = tiers[i].plan.tags;
        // An empty best equals no index, so no tier gets this badge then. A single tier gets none
        // either, having nothing to be compared with. Best value goes before popular: a plan that
        // is both carries only the first badge.
        if (best == i && tiers.size() >= 2)
            option.badge = translate(QStringLiteral("最划算"));
        else if (std::any_of(tags.cbegin(), tags.cend(), isPopularTag))
            option.badge = translate(QStringLiteral("最受欢迎"));
        options.append(std::move(option));
    }

    // This must stay the last append, since defaultUnlockOption takes the last entry as the
    // exclusive one.
    if (!state.exclusivePlans().isEmpty() || node.exclusive)
        options.append(exclusiveOption(state.exclusivePlans(), state.currencySymbol()));
    return options;
}

int defaultUnlockOption(const QList<UnlockOption>& options, bool exclusiveNode)
{
    // 0 is no valid index into an empty list, so callers have to check for options before they use
    // the result.
    if (options.isEmpty())
        return 0;
    const int last = int(options.size()) - 1;
    if (exclusiveNode)
        return last;
    QList<int> including;
    for (int i = 0; i < options.size(); ++i) {
        if (options[i].includesNode && !options[i].exclusive)
            including.append(i);
    }
    // On a list from buildUnlockOptions the last entry is the exclusive option if there is one,
    // else the member plan with the highest level.
    if (including.isEmpty())
        return last;
    // The badge is compared as translated text, so this key must be the same as the one
    // buildUnlockOptions uses.
    const QString popular = translate(QStringLiteral("最受欢迎"));
    for (const int i : including) {
        if (options[i].badge == popular)
            return i;
    }
    // For an even count this is the upper of the two middle entries: including {1, 2, 3, 4} gives
    // position 4 / 2 = 2, thus option 3. A single entry gives itself.
    return including[including.size() / 2];
}

std::optional<QString> perGbTextOf(const UnlockOption& option, const QString& currencySymbol)
{
    // Traffic below 1 would divide by zero or give a meaningless figure.
    if (!option.monthlyCents || !option.trafficGb || *option.trafficGb < 1 || option.exclusive)
        return std::nullopt;
    // 1500 cents for 300 GB is 15.00 / 300 = 0.05, shown as 0.050. Three decimals keep such small
    // amounts apart.
    const double perGb = double(*option.monthlyCents) / 100.0 / double(*option.trafficGb);
    return translate(QStringLiteral("约 {0}/GB"),
                     {currencySymbol + QString::number(perGb, 'f', 3)});
}

QString unlockActionLabel(const UnlockOption& option)
{
    if (option.exclusive)
        return translate(QStringLiteral("查看独享线路"));
    // Without a price the full label would end in a bare separator.
    if (!option.monthlyCents)
        return translate(QStringLiteral("开通{0}"), {option.name});
    return translate(QStringLiteral("开通{0} · {1}{2}"),
                     {option.name, option.priceText, option.priceSuffix});
}

void openPlansForUnlock(AppState& state, const UnlockOption& option)
{
    // The inner tab and the plan are set before the main tab switches, so they are already in
    // place when the plans page comes up.
    if (option.exclusive) {
        state.setPlansTab(kPlansTabExclusive);
    } else {
        state.setPlansTab(kPlansTabMember);
        state.preselectPlan(option.planId);
    }
    state.setMainTab(MainTab::Plans);
    // A plans page that opens only now takes the plan at this notification.
    state.reloadCatalog();
}

// The parameter is moved from first, so the per-GB text must read m_option. This works because the
// header declares m_option before m_perGb, and members are initialised in that order.
UnlockOptionView::UnlockOptionView(UnlockOption option, const QString& currencySymbol)
    : m_option(std::move(option))
    , m_perGb(perGbTextOf(m_option, currencySymbol).value_or(QString()))
{
}

QString UnlockOptionView::details() const
{
    // An option that does not unlock the node shows this note in place of its traffic and devices.
    return m_option.includesNode ? m_option.details : translate(QStringLiteral("不含这条线路"));
}

QColor UnlockOptionView::accent() const
{
    if (m_option.exclusive)
        return kExclusiveStart;
    return m_option.style ? m_option.style->color() : kDefaultAccent;
}

QString UnlockOptionView::icon() const
{
    if (m_option.exclusive)
        return QStringLiteral("server");
    return m_option.style ? m_option.style->icon() : QStringLiteral("globe");
}

bool UnlockOptionView::tileGradient() const
{
    return m_option.exclusive || (m_option.style && m_option.style->hasGradient());
}

QColor UnlockOptionView::tileStart() const
{
    // Without a style the colour is invalid, but tileGradient is false in that case and tileFill
    // gives the tile its background.
    return m_option.exclusive ? kExclusiveStart
                              : (m_option.style ? m_option.style->gradientStart() : QColor());
}

QColor UnlockOptionView::tileEnd() const
{
    return m_option.exclusive ? kExclusiveEnd
                              : (m_option.style ? m_option.style->gradientEnd() : QColor());
}

QColor UnlockOptionView::tileFill() const
{
    return m_option.style ? m_option.style->background() : QColor(Qt::transparent);
}

QColor UnlockOptionView::iconColor() const
{
    // On a gradient the accent could vanish into the background, so the icon takes one fixed dark
    // colour there.
    return tileGradient() ? kOnGradient : accent();
}

}  // namespace tovira
