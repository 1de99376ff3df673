/*
 * Keeps the user's choices apart from what they yield on the current data. The choices are stored
 * as region and product names, a duration key and a method id, so they outlive a new plan list,
 * while the results include an index into m_products. Every setter and setData end in rebuild(),
 * which derives region, product, duration and price in that order, refills the four row models and
 * emits changed(). confirm() sends the derived plan, duration and method to the purchase flow.
 */
#include "ui/plans/ExclusiveLinesViewModel.h"

#include "app/base/Localisation.h"
#include "ui/plans/PlansRules.h"
#include "ui/plans/PurchaseFlow.h"

#include <algorithm>
#include <cmath>

namespace tovira {
namespace {

// The region chosen before, while it has products; else the first product's.
QString chosenRegion(const QList<ExclusiveProduct>& products,
                     const std::optional<QString>& selected)
{
    // The stored region counts only while some product still carries it. With no products at all
    // the result is an empty name, which then matches nothing in productsIn.
    if (selected && std::any_of(products.cbegin(), products.cend(),
                                [&](const ExclusiveProduct& p) { return p.region == *selected; }))
        return *selected;
    return products.isEmpty() ? QString() : products.first().region;
}

// One row for each region, in the order of its first product.
QList<QVariantHash> regionRowsOf(const QList<ExclusiveProduct>& products, const QString& region)
{
    QStringList regionNames;
    QList<QVariantHash> rows;
    for (const ExclusiveProduct& product : products) {
        // Later products of a region already listed add no row, so the first one also decides the
        // country shown.
        if (regionNames.contains(product.region))
            continue;
        regionNames.append(product.region);
        // The name stays the key of the choice; the title is what the user reads.
        rows.append({{QStringLiteral("name"), product.region},
                     {QStringLiteral("title"), localizeNodeText(product.region)},
                     {QStringLiteral("countryCode"), product.country.code()},
                     {QStringLiteral("countryRegion"), product.country.region()},
                     {QStringLiteral("selected"), product.region == region}});
    }
    return rows;
}

// Returns positions in the full product list rather than copies. They hold only as long as that
// list is unchanged, which is why rebuild() computes them afresh.
QList<qsizetype> productsIn(const QList<ExclusiveProduct>& products, const QString& region)
{
    QList<qsizetype> found;
    for (qsizetype i = 0; i < products.size(); ++i) {
        if (products.at(i).region == region)
            found.append(i);
    }
    return found;
}

// A product is its name within the region: plans sharing one light up
// together, and the first of them is the one bought. Without a choice that
// the region offers, its first product.
std::optional<qsizetype> chosenProduct(const QList<ExclusiveProduct>& products,
                                       const QList<qsizetype>& regionProducts,
                                       const std::optional<QString>& selected)
{
    for (const qsizetype i : regionProducts) {
        if (selected && products.at(i).product == *selected)
            return i;
    }
    if (regionProducts.isEmpty())
        return std::nullopt;
    return regionProducts.first();
}

QList<QVariantHash> productRowsOf(const QList<ExclusiveProduct>& products,
                                  const QList<qsizetype>& regionProducts,
                                  std::optional<qsizetype> chosen)
{
    QList<QVariantHash> rows;
    for (const qsizetype i : regionProducts) {
        const ExclusiveProduct& product = products.at(i);
        rows.append({{QStringLiteral("planId"), product.plan.id},
                     {QStringLiteral("name"), product.product},
                     {QStringLiteral("title"), localizeNodeText(product.product)},
                     {QStringLiteral("subtitle"), exclusiveProductSubtitle(product.plan)},
                     {QStringLiteral("selected"),
                      chosen && products.at(*chosen).product == product.product}});
    }
    return rows;
}

// The durations the plan has a price for.
QStringList pricedDurations(const std::optional<PlanInfo>& plan)
{
    QStringList priced;
    // Follows the order of exclusiveDurations(), so the fallback in durationAmong is the earliest
    // priced entry of that table. Without a plan nothing is priced.
    for (const ExclusiveDuration& duration : exclusiveDurations()) {
        if (plan && plan->price(duration.key))
            priced.append(duration.key);
    }
    return priced;
}

// The duration chosen before while it is priced; else the first priced one.
std::optional<QString> durationAmong(const QStringList& priced, const QString& selected)
{
    if (priced.contains(selected))
        return selected;
    if (priced.isEmpty())
        return std::nullopt;
    return priced.first();
}

QList<QVariantHash> durationRowsOf(const QStringList& priced, const std::optional<QString>& chosen)
{
    QList<QVariantHash> rows;
    // Every duration gets a row, priced or not; the available flag tells them apart. An empty
    // choice equals no key, so no row is selected then.
    for (const ExclusiveDuration& duration : exclusiveDurations())
        rows.append({{QStringLiteral("key"), duration.key},
                     {QStringLiteral("label"), translate(QStringLiteral("{0}天"), {duration.days})},
                     {QStringLiteral("available"), priced.contains(duration.key)},
                     {QStringLiteral("selected"), chosen == duration.key}});
    return rows;
}

}  // namespace

// The role names repeat the keys that the row functions above write, so a key added to a row has
// to be added here as well.
ExclusiveLinesViewModel::ExclusiveLinesViewModel(QObject* parent)
    : QObject(parent)
    , m_regionRows({"name", "title", "countryCode", "countryRegion", "selected"}, "name")
    , m_productRows({"planId", "name", "title", "subtitle", "selected"}, "planId")
    , m_durationRows({"key", "label", "available", "selected"}, "key")
    , m_methodRows(paymentMethodRoles(), "methodId")
{
}

void ExclusiveLinesViewModel::setData(const QList<PlanInfo>& plans,
                                      const QList<PaymentMethod>& methods,
                                      const QString& currencySymbol, bool busy)
{
    // From here until rebuild() runs, m_chosen may still point into the old list, so nothing may
    // read it in between.
    m_products.clear();
    for (const PlanInfo& plan : plans) m_products.append(parseExclusiveProduct(plan));
    m_methods = methods;
    m_currencySymbol = currencySymbol;
    m_busy = busy;
    rebuild();
}

void ExclusiveLinesViewModel::resetChoices()
{
    m_selectedRegion.reset();
    m_selectedProduct.reset();
    // The same starting duration as the member's initial value in the header; the two must be kept
    // equal.
    m_selectedDuration = QStringLiteral("month_price");
    m_selectedMethodId.reset();
    rebuild();
}

void ExclusiveLinesViewModel::rebuild()
{
    // Each step needs the one before it. The fallbacks go into results and never back into the
    // m_selected fields: if chosen region A drops out, the first product's region B is shown, and
    // once A returns A is shown again.
    const QString region = chosenRegion(m_products, m_selectedRegion);
    const QList<qsizetype> regionProducts = productsIn(m_products, region);
    // Has to be set before chosenPlan() is called, because that reads m_chosen.
    m_chosen = chosenProduct(m_products, regionProducts, m_selectedProduct);
    const std::optional<PlanInfo> plan = chosenPlan();
    const QStringList priced = pricedDurations(plan);
    m_duration = durationAmong(priced, m_selectedDuration);

    // A price exists only with both a plan and a duration; confirm() relies on this.
    m_price = plan && m_duration ? plan->price(*m_duration) : std::nullopt;
    m_discount = plan && m_duration ? exclusiveDiscountText(*plan, *m_duration) : std::nullopt;
    m_method = shownPaymentMethod(m_methods, m_selectedMethodId);

    // The models are filled before changed() goes out, so a listener that reads rows and
    // properties together finds them in step.
    m_regionRows.setRows(regionRowsOf(m_products, region));
    m_productRows.setRows(productRowsOf(m_products, regionProducts, m_chosen));
    m_durationRows.setRows(durationRowsOf(priced, m_duration));
    m_methodRows.setRows(paymentMethodRows(m_methods, m_method));
    emit changed();
}

std::optional<PlanInfo> ExclusiveLinesViewModel::chosenPlan() const
{
    return m_chosen ? std::optional<PlanInfo>(m_products.at(*m_chosen).plan) : std::nullopt;
}

QString ExclusiveLinesViewModel::summaryText() const
{
    if (!m_chosen)
        return {};
    const ExclusiveProduct& product = m_products.at(*m_chosen);
    int days = 0;
    // durationAmong picks only keys from this table, so a set duration finds its days; the 0 is
    // never shown, as the summary without a duration leaves the days out.
    for (const ExclusiveDuration& duration : exclusiveDurations()) {
        if (m_duration == duration.key)
            days = duration.days;
    }
    const QString region = localizeNodeText(product.region);
    const QString name = localizeNodeText(product.product);
    if (!m_duration)
        return region + QStringLiteral(" · ") + name;
    return translate(QStringLiteral("{0} · {1} · {2} 天"), {region, name, days});
}

QString ExclusiveLinesViewModel::priceText() const
{
    return m_price ? formatPrice(double(*m_price)) : QStringLiteral("—");
}

QString ExclusiveLinesViewModel::formatPrice(double cents) const
{
    // The cents arrive as a double from QML and are rounded, not cut, so 999.9999 becomes 1000
    // instead of 999.
    return formatPlanPrice(qint64(std::llround(cents)), m_currencySymbol);
}

QString ExclusiveLinesViewModel::confirmLabel() const
{
    // The missing method comes first, since no price could be paid without one. A missing price
    // still gives a label, with a dash for the amount.
    if (!m_method)
        return translate(QStringLiteral("暂未开通支付方式"));
    return translate(QStringLiteral("确认购买 · {0}"), {priceText()});
}

bool ExclusiveLinesViewModel::confirmEnabled() const
{
    // A plan that prices none of the durations has nothing to buy.
    return m_method && m_price && !m_busy;
}

void ExclusiveLinesViewModel::selectRegion(const QString& region)
{
    m_selectedRegion = region;
    // Without this, a product of the same name in the new region would be picked over its first
    // one. Duration and payment method carry over.
    m_selectedProduct.reset();
    rebuild();
}

void ExclusiveLinesViewModel::selectProduct(qint64 planId)
{
    // The id is turned into the product's name. If two plans of a region share that name, the
    // first is bought whichever was tapped. An unknown id leaves the earlier choice as it was.
    for (const ExclusiveProduct& product : m_products) {
        if (product.plan.id == planId) {
            m_selectedProduct = product.product;
            break;
        }
    }
    rebuild();
}

void ExclusiveLinesViewModel::selectDuration(const QString& key)
{
    const std::optional<PlanInfo> plan = chosenPlan();
    // A duration the chosen plan does not price is ignored, so the rows marked unavailable do
    // nothing.
    if (!plan || !plan->price(key))
        return;
    m_selectedDuration = key;
    rebuild();
}

void ExclusiveLinesViewModel::selectMethod(qint64 methodId)
{
    // Stored without a check; shownPaymentMethod settles in rebuild() which method is in use.
    m_selectedMethodId = methodId;
    rebuild();
}

void ExclusiveLinesViewModel::confirm()
{
    const std::optional<PlanInfo> plan = chosenPlan();
    // confirmEnabled() ensures a method and a price, and a price implies a duration, so both
    // dereferences below hold. The flow is a QPointer and is null if never set or already
    // destroyed.
    if (!confirmEnabled() || !plan || !m_flow)
        return;
    m_flow->purchasePlan(plan->id, *m_duration, m_method->id);
}

}  // namespace tovira
