/*
 * Decides what the plan and payment lists show and which entry counts as chosen, working only on
 * the values passed in. One fixed period table gives the labels, the suffixes, the order of the
 * offered periods and the month counts behind the savings. Texts are translated at each call, so a
 * caller that stores them has to ask again after a language change.
 */
#include "ui/plans/PlansRules.h"

#include "app/base/Localisation.h"
#include "ui/nodes/UnlockOptions.h"

#include <QColor>

#include <cmath>

namespace tovira {

// The labels stay untranslated here because the table is built once; translating them in it would
// freeze the first language. The order matters as well: availablePeriodKeys() keeps it, and
// PlansViewModel falls back to the first key of that result.
const QList<PricePeriod>& pricePeriods()
{
    static const QList<PricePeriod> periods{
        {QStringLiteral("month_price"), QStringLiteral("月付"), QStringLiteral("/月"), 1},
        {QStringLiteral("quarter_price"), QStringLiteral("季付"), QStringLiteral("/季"), 3},
        {QStringLiteral("half_year_price"), QStringLiteral("半年"), QStringLiteral("/半年"), 6},
        {QStringLiteral("year_price"), QStringLiteral("年付"), QStringLiteral("/年"), 12},
        {QStringLiteral("two_year_price"), QStringLiteral("两年"), QStringLiteral("/两年"), 24},
        {QStringLiteral("three_year_price"), QStringLiteral("三年"), QStringLiteral("/三年"), 36},
        {QStringLiteral("onetime_price"), QStringLiteral("一次性"), QString(), 0},
    };
    return periods;
}

std::optional<PricePeriod> pricePeriod(const QString& key)
{
    for (const PricePeriod& period : pricePeriods()) {
        if (period.key == key)
            return period;
    }
    return std::nullopt;
}

QString periodChipLabel(const QString& key)
{
    const auto period = pricePeriod(key);
    return period ? translate(period->chipKey) : key;
}

QString periodSuffix(const QString& key)
{
    const auto period = pricePeriod(key);
    // An unknown key and the one-time price both end up without a suffix.
    return period && !period->suffixKey.isEmpty() ? translate(period->suffixKey) : QString();
}

QStringList availablePeriodKeys(const QList<PlanTier>& tiers)
{
    QStringList keys;
    // Looping over the table rather than the tiers gives the fixed order without duplicates. One
    // priced tier is enough, so another tier may have no price for a key that is offered.
    for (const PricePeriod& period : pricePeriods()) {
        const bool priced = std::any_of(tiers.cbegin(), tiers.cend(), [&](const PlanTier& tier) {
            return tier.plan.price(period.key).has_value();
        });
        if (priced)
            keys.append(period.key);
    }
    return keys;
}

std::optional<QString> periodSavingText(const QString& key, const QList<PlanTier>& tiers)
{
    const auto period = pricePeriod(key);
    // Also keeps the one-time price, with 0 months, away from the division below.
    if (!period || period->months <= 1)
        return std::nullopt;
    std::optional<double> best;
    for (const PlanTier& tier : tiers) {
        const auto monthly = tier.plan.price(QStringLiteral("month_price"));
        const auto price = tier.plan.price(key);
        // A tier that cannot be compared is passed over and does not count as a saving of 0; a
        // monthly price of 0 would divide by zero.
        if (!monthly || *monthly == 0 || !price)
            continue;
        // For 1000 a month and 10200 a year: 1 - 10200 / 12000 = 0.15, shown as 15. A period
        // dearer than its months gives a negative value, which the 5 percent limit removes later.
        const double saving = 1.0 - double(*price) / (double(period->months) * double(*monthly));
        if (!best || saving > *best)
            best = saving;
    }
    if (!best || *best < 0.05)
        return std::nullopt;
    return translate(QStringLiteral("省{0}%"), {qlonglong(std::llround(*best * 100.0))});
}

bool hasPopularTag(const PlanInfo& plan)
{
    return std::any_of(plan.tags.cbegin(), plan.tags.cend(), isPopularTag);
}

std::optional<PlanTier> defaultPlanSelection(const QList<PlanTier>& tiers,
                                             const std::optional<PlanTier>& current)
{
    if (tiers.isEmpty())
        return std::nullopt;
    if (!current) {
        // The first recommended tier in list order wins. Without one the second is taken, or the
        // only one when the list holds a single tier.
        for (const PlanTier& tier : tiers) {
            if (hasPopularTag(tier.plan))
                return tier;
        }
        return tiers.size() >= 2 ? tiers.at(1) : tiers.first();
    }
    // The first higher tier in list order wins, which is the nearest upgrade as long as the list
    // ascends by level.
    for (const PlanTier& tier : tiers) {
        if (tier.level > current->level)
            return tier;
    }
    // Nothing is higher, so the current tier itself is offered and buyVerb() makes it a renewal.
    return current;
}

QString buyVerb(const PlanTier& shown, const std::optional<PlanTier>& current)
{
    if (!current)
        return translate(QStringLiteral("开通"));
    // The id is compared before the level, so only the very same plan is a renewal; another plan
    // of equal level falls through to a switch.
    if (current->plan.id == shown.plan.id)
        return translate(QStringLiteral("续费"));
    if (current->level < shown.level)
        return translate(QStringLiteral("升级到"));
    return translate(QStringLiteral("切换到"));
}

QString formatPlanPrice(qint64 cents, const QString& currencySymbol)
{
    // 1250 gives "12.50" after the symbol. A negative amount has its minus sign behind the symbol,
    // and there are no thousands separators.
    return currencySymbol + QString::number(double(cents) / 100.0, 'f', 2);
}

PaymentGlyph paymentMethodGlyph(const QString& methodName)
{
    const QString name = methodName.toUpper();
    const auto has = [&](const QString& word) {
        return name.contains(word);
    };
    // Has to come before the ETH test: "TETHER" contains "ETH" and would get the wrong mark. A
    // name that holds both USDT and ETH also counts as USDT.
    if (has(QStringLiteral("USDT")) || has(QStringLiteral("TRC")) || has(QStringLiteral("TETHER")))
        return {QStringLiteral("₮"), 0xFF26A17B, 0xFFFFFFFF};
    if (has(QStringLiteral("BTC")) || has(QStringLiteral("BITCOIN")) ||
        has(translate(QStringLiteral("比特币")).toUpper()))
        return {QStringLiteral("₿"), 0xFFF7931A, 0xFF1A1206};
    if (has(QStringLiteral("ETH")) || has(translate(QStringLiteral("以太")).toUpper()))
        return {QStringLiteral("Ξ"), 0xFF627EEA, 0xFFFFFFFF};
    return {QStringLiteral("$"), 0xFF1B2440, 0xFFEEF2FF};
}

std::optional<PaymentMethod> shownPaymentMethod(const QList<PaymentMethod>& methods,
                                                std::optional<qint64> selectedId)
{
    // An id that is no longer in the list falls through to the first method.
    if (selectedId) {
        for (const PaymentMethod& method : methods) {
            if (method.id == *selectedId)
                return method;
        }
    }
    return methods.isEmpty() ? std::nullopt : std::optional<PaymentMethod>(methods.first());
}

// These names match the keys written by paymentMethodRows(); a change to one needs the same change
// in the other.
QList<QByteArray> paymentMethodRoles()
{
    return {"methodId", "name", "glyph", "circle", "glyphColor", "selected"};
}

QList<QVariantHash> paymentMethodRows(const QList<PaymentMethod>& methods,
                                      const std::optional<PaymentMethod>& shown)
{
    QList<QVariantHash> rows;
    for (const PaymentMethod& method : methods) {
        const PaymentGlyph glyph = paymentMethodGlyph(method.name);
        rows.append({{QStringLiteral("methodId"), method.id},
                     {QStringLiteral("name"), method.name},
                     {QStringLiteral("glyph"), glyph.glyph},
                     {QStringLiteral("circle"), QColor::fromRgba(glyph.circle)},
                     {QStringLiteral("glyphColor"), QColor::fromRgba(glyph.color)},
                     {QStringLiteral("selected"), shown && shown->id == method.id}});
    }
    return rows;
}

}  // namespace tovira
