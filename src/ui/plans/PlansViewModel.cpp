/*
 * Holds the choices of the plans page (period, plan and payment method) and derives its rows and
 * labels from them and the application state. Taps on these choices, new state data, a change of
 * the flow's busy flag and a new language all lead to rebuild(), which replaces choices that no
 * longer fit and then fills the row models. tierRows() and the buy functions read what rebuild()
 * stored. buy() passes the resolved choices to the purchase flow.
 */
#include "ui/plans/PlansViewModel.h"

#include "app/AppState.h"
#include "app/Country.h"
#include "app/base/Localisation.h"
#include "ui/kit/TierStyle.h"
#include "ui/plans/PlansRules.h"

#include <QColor>

#include <cmath>

namespace tovira {
namespace {

// A premium tier is one whose style carries the gold gradient.
bool isPremium(const PlanTier& tier)
{
    return tierStyle(tier.level).hasGradient();
}

// The key is the Chinese text itself in UTF-8. fromRgba keeps the alpha byte, so 0x2934E1C4 is a
// translucent background, while a colour starting with 0xFF is opaque.
QVariantHash badge(const char* key, QRgb background, QRgb foreground)
{
    return {{QStringLiteral("badge"), translate(QString::fromUtf8(key))},
            {QStringLiteral("badgeBackground"), QColor::fromRgba(background)},
            {QStringLiteral("badgeForeground"), QColor::fromRgba(foreground)}};
}

// "{0} GB / 月 · {1} 台设备", either part alone when the other is unknown.
QString planLimitsLine(const PlanInfo& plan)
{
    // Joining puts the separator only between two parts; with neither limit known the line is
    // empty. A limit of 0 is still a known one and is shown.
    QStringList parts;
    if (plan.transferEnable)
        parts.append(translate(QStringLiteral("{0} GB / 月"), {*plan.transferEnable}));
    if (plan.deviceLimit)
        parts.append(translate(QStringLiteral("{0} 台设备"), {*plan.deviceLimit}));
    return parts.join(QStringLiteral(" · "));
}

}  // namespace

PlansViewModel::PlansViewModel(QObject* parent) : PlansViewModel(&AppState::instance(), parent) {}

PlansViewModel::PlansViewModel(AppState* state, QObject* parent)
    : QObject(parent)
    , m_state(state)
    , m_periodRows({"key", "label", "saving", "selected"}, "key")
    , m_tierRows({"planId", "name", "level", "premium", "limits", "priceText", "priceSuffix",
                  "selectable", "selected", "current", "badge", "badgeBackground",
                  "badgeForeground", "nodeCount", "tags", "frame", "frameWidth"},
                 "planId")
    , m_methodRows(paymentMethodRoles(), "methodId")
{
    // The flow and the exclusive part are wired before the first rebuild(), which already passes
    // data and the busy flag to the latter.
    m_flow.setAppState(state);
    m_exclusive.setPurchaseFlow(&m_flow);
    // Recorded before the connection below, so the first tab change is compared with the tab the
    // page began on.
    m_lastPlansTab = plansTab();
    // The preselected plan is taken first, so the same rebuild already shows it.
    connect(state, &AppState::changed, this, [this] {
        applyPreselectedPlan();
        rebuild();
    });
    connect(state, &AppState::plansTabChanged, this, [this] {
        // Leaving the exclusive lines takes their choices down.
        if (m_lastPlansTab == 1 && plansTab() != 1)
            m_exclusive.resetChoices();
        m_lastPlansTab = plansTab();
        emit plansTabChanged();
    });
    connect(&m_flow, &PurchaseFlow::busyChanged, this, [this] {
        emit busyChanged();
        rebuild();
    });
    // The rows hold their texts translated; a new language builds them again.
    connect(&languageNotifier(), &LanguageNotifier::changed, this, &PlansViewModel::rebuild);
    rebuild();
}

int PlansViewModel::plansTab() const
{
    return m_state ? m_state->plansTab() : 0;
}

bool PlansViewModel::accountLoading() const
{
    return m_state && m_state->accountLoading();
}

// Replaces a plan the user tapped earlier. Without a waiting id the present choice stays.
void PlansViewModel::applyPreselectedPlan()
{
    if (!m_state || !m_state->preselectedPlanId())
        return;
    // Taken without a notification: the page takes it exactly once.
    m_selectedPlanId = m_state->takePreselectedPlanId();
}

void PlansViewModel::rebuild()
{
    if (!m_state)
        return;
    m_tiers = m_state->memberPlans();
    m_periodKeys = availablePeriodKeys(m_tiers);
    // The chosen period survives as long as some tier prices it. With no priced period at all the
    // old key stays, and the tiers then show no price.
    if (!m_periodKeys.isEmpty() && !m_periodKeys.contains(m_selectedPeriod))
        m_selectedPeriod = m_periodKeys.first();
    m_current = m_state->currentPlanTier();
    m_shown.reset();
    // A chosen id that is not among the tiers selects nothing and the default steps in. The id
    // itself is kept, so the choice returns if the plan does.
    for (const PlanTier& tier : m_tiers) {
        if (m_selectedPlanId && tier.plan.id == *m_selectedPlanId)
            m_shown = tier;
    }
    if (!m_shown)
        m_shown = defaultPlanSelection(m_tiers, m_current);
    m_method = shownPaymentMethod(m_state->paymentMethods(), m_selectedMethodId);

    QList<QVariantHash> periodRows;
    for (const QString& key : m_periodKeys)
        periodRows.append(
            {{QStringLiteral("key"), key},
             {QStringLiteral("label"), periodChipLabel(key)},
             {QStringLiteral("saving"), periodSavingText(key, m_tiers).value_or(QString())},
             {QStringLiteral("selected"), key == m_selectedPeriod}});
    m_periodRows.setRows(periodRows);
    // Comes after the period and the shown plan are settled, because tierRows() reads both.
    m_tierRows.setRows(tierRows(m_current));
    m_methodRows.setRows(paymentMethodRows(m_state->paymentMethods(), m_method));
    m_exclusive.setData(m_state->exclusivePlans(), m_state->paymentMethods(),
                        m_state->currencySymbol(), busy());
    // Sent last, so that a handler reading the buy label finds rows and choices in agreement.
    emit changed();
}

QList<QVariantHash> PlansViewModel::tierRows(const std::optional<PlanTier>& current) const
{
    QList<QVariantHash> rows;
    for (const PlanTier& tier : m_tiers) {
        // A tier without a price for the period shows a dash and takes no tap. It can still be the
        // shown plan, by default or after a change of period; buyLabel() then says so and
        // buyEnabled() is false.
        const auto price = tier.plan.price(m_selectedPeriod);
        const bool premium = isPremium(tier);
        const bool selected = m_shown && m_shown->plan.id == tier.plan.id;
        const bool isCurrent = current && current->plan.id == tier.plan.id;
        QStringList tags;
        for (const QString& tag : tier.tags) tags.append(localizeNodeText(tag));
        // A node count of -1 means unknown, as 0 is a real count. The frame width follows the
        // frame: 0 for a selected premium card, 1.5 for another selected card, 1 for the rest.
        QVariantHash row{
            {QStringLiteral("planId"), tier.plan.id},
            {QStringLiteral("name"), localizeNodeText(tier.plan.name)},
            {QStringLiteral("level"), tier.level},
            {QStringLiteral("premium"), premium},
            {QStringLiteral("limits"), planLimitsLine(tier.plan)},
            {QStringLiteral("priceText"),
             price ? formatPrice(double(*price)) : QStringLiteral("—")},
            {QStringLiteral("priceSuffix"), periodSuffix(m_selectedPeriod)},
            {QStringLiteral("selectable"), price.has_value()},
            {QStringLiteral("selected"), selected},
            {QStringLiteral("current"), isCurrent},
            {QStringLiteral("nodeCount"), tier.nodeCount ? int(*tier.nodeCount) : -1},
            {QStringLiteral("tags"), tags},
            // How the frame is drawn: the tier's accent, the current plan's
            // green, the faint line, or none inside a premium card's outer frame.
            {QStringLiteral("frame"),
             selected    ? (premium ? QStringLiteral("none") : QStringLiteral("accent"))
             : isCurrent ? QStringLiteral("current")
                         : QStringLiteral("plain")},
            {QStringLiteral("frameWidth"), selected && !premium ? 1.5 : (selected ? 0.0 : 1.0)},
        };
        // A card has one pill at most, and the order decides: the current plan before premium,
        // premium before recommended. Every branch fills the same three keys, so a card without a
        // pill still has a value for each.
        QVariantHash pill;
        if (isCurrent)
            pill = badge("当前套餐", 0x2934E1C4, 0xFF6FF0D8);
        else if (premium)
            pill = badge("最强", 0xFFFFD27A, 0xFF1A1206);
        else if (hasPopularTag(tier.plan))
            pill = badge("推荐", 0xFF22D3EE, 0xFF06121F);
        else
            pill = {{QStringLiteral("badge"), QString()},
                    {QStringLiteral("badgeBackground"), QColor()},
                    {QStringLiteral("badgeForeground"), QColor()}};
        row.insert(pill);
        rows.append(row);
    }
    return rows;
}

QString PlansViewModel::formatPrice(double cents) const
{
    // The symbol is read at the call, so rows already built keep the old one until the next
    // rebuild().
    return formatPlanPrice(qint64(std::llround(cents)),
                           m_state ? m_state->currencySymbol() : QStringLiteral("$"));
}

QString PlansViewModel::buyLabel() const
{
    if (!m_shown)
        return {};
    // A missing price turns the label into an explanation. Otherwise it reads verb, plan name,
    // separator and price, as in "开通" + name + " · $12.50".
    const auto price = m_shown->plan.price(m_selectedPeriod);
    if (!price)
        return translate(QStringLiteral("该套餐不支持{0}"), {periodChipLabel(m_selectedPeriod)});
    return buyVerb(*m_shown, m_current) + localizeNodeText(m_shown->plan.name) +
           QStringLiteral(" · ") + formatPrice(double(*price));
}

bool PlansViewModel::buyEnabled() const
{
    // The shown plan is tested first because the price lookup dereferences it.
    return m_shown && m_shown->plan.price(m_selectedPeriod) && m_method && !busy();
}

bool PlansViewModel::buyPremium() const
{
    return m_shown && isPremium(*m_shown);
}

void PlansViewModel::switchPlanKind(int index)
{
    // Nothing is stored here; the page follows through the state's plansTabChanged signal.
    if (m_state)
        m_state->setPlansTab(index);
}

void PlansViewModel::selectPeriod(const QString& key)
{
    // The key is not checked here, since rebuild() replaces one that no tier prices.
    m_selectedPeriod = key;
    rebuild();
}

void PlansViewModel::selectPlan(qint64 planId)
{
    // Only a card with a price for the period takes a tap.
    for (const PlanTier& tier : m_tiers) {
        if (tier.plan.id == planId && tier.plan.price(m_selectedPeriod)) {
            m_selectedPlanId = planId;
            rebuild();
            // Needed right after rebuild(): it assigns m_tiers anew, so the loop must not go on
            // over the old list.
            return;
        }
    }
}

void PlansViewModel::selectMethod(qint64 methodId)
{
    m_selectedMethodId = methodId;
    rebuild();
}

void PlansViewModel::buy()
{
    // Checked again because a call can come without regard to the button. It also guarantees that
    // the plan and the method dereferenced below are set.
    if (!buyEnabled())
        return;
    // Uses the shown plan and method, not the tapped ids, so a default the user never touched can
    // be bought.
    m_flow.purchasePlan(m_shown->plan.id, m_selectedPeriod, m_method->id);
}

void PlansViewModel::reload()
{
    if (m_state)
        m_state->reloadCatalog();
}

}  // namespace tovira
