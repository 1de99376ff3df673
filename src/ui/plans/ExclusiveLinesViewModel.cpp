#include "ui/plans/ExclusiveLinesViewModel.h"

#include "app/base/Localisation.h"
#include "ui/plans/PlansRules.h"
#include "ui/plans/PurchaseFlow.h"

#include <cmath>

namespace tovira {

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
    m_selectedDuration = QStringLiteral("month_price");
    m_selectedMethodId.reset();
    rebuild();
}

void ExclusiveLinesViewModel::rebuild()
{
    QStringList regionNames;
    QList<QVariantHash> regionRows;
    for (const ExclusiveProduct& product : m_products) {
        if (regionNames.contains(product.region))
            continue;
        regionNames.append(product.region);
        // The name stays the key of the choice; the title is what the user reads.
        regionRows.append({{QStringLiteral("name"), product.region},
                           {QStringLiteral("title"), localizeNodeText(product.region)},
                           {QStringLiteral("countryCode"), product.country.code()},
                           {QStringLiteral("countryRegion"), product.country.region()}});
    }
    const QString region = m_selectedRegion && regionNames.contains(*m_selectedRegion)
                               ? *m_selectedRegion
                               : regionNames.value(0);
    for (QVariantHash& row : regionRows)
        row.insert(QStringLiteral("selected"), row.value(QStringLiteral("name")) == region);

    // A product is its name within the region: plans sharing one light up
    // together, and the first of them is the one bought.
    m_chosen.reset();
    QList<qsizetype> regionProducts;
    for (qsizetype i = 0; i < m_products.size(); ++i) {
        if (m_products.at(i).region != region)
            continue;
        regionProducts.append(i);
        if (m_selectedProduct && m_products.at(i).product == *m_selectedProduct && !m_chosen)
            m_chosen = i;
    }
    if (!m_chosen && !regionProducts.isEmpty())
        m_chosen = regionProducts.first();
    QList<QVariantHash> productRows;
    for (const qsizetype i : regionProducts) {
        const ExclusiveProduct& product = m_products.at(i);
        productRows.append({{QStringLiteral("planId"), product.plan.id},
                            {QStringLiteral("name"), product.product},
                            {QStringLiteral("title"), localizeNodeText(product.product)},
                            {QStringLiteral("subtitle"), exclusiveProductSubtitle(product.plan)},
                            {QStringLiteral("selected"),
                             m_chosen && m_products.at(*m_chosen).product == product.product}});
    }

    const std::optional<PlanInfo> plan = chosenPlan();
    QStringList priced;
    for (const ExclusiveDuration& duration : exclusiveDurations()) {
        if (plan && plan->price(duration.key))
            priced.append(duration.key);
    }
    m_duration.reset();
    if (priced.contains(m_selectedDuration))
        m_duration = m_selectedDuration;
    else if (!priced.isEmpty())
        m_duration = priced.first();
    QList<QVariantHash> durationRows;
    for (const ExclusiveDuration& duration : exclusiveDurations())
        durationRows.append(
            {{QStringLiteral("key"), duration.key},
             {QStringLiteral("label"), translate(QStringLiteral("{0}天"), {duration.days})},
             {QStringLiteral("available"), priced.contains(duration.key)},
             {QStringLiteral("selected"), m_duration == duration.key}});

    m_price = plan && m_duration ? plan->price(*m_duration) : std::nullopt;
    m_discount = plan && m_duration ? exclusiveDiscountText(*plan, *m_duration) : std::nullopt;
    m_method = shownPaymentMethod(m_methods, m_selectedMethodId);

    m_regionRows.setRows(regionRows);
    m_productRows.setRows(productRows);
    m_durationRows.setRows(durationRows);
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
    return formatPlanPrice(qint64(std::llround(cents)), m_currencySymbol);
}

QString ExclusiveLinesViewModel::confirmLabel() const
{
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
    m_selectedProduct.reset();
    rebuild();
}

void ExclusiveLinesViewModel::selectProduct(qint64 planId)
{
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
    if (!plan || !plan->price(key))
        return;
    m_selectedDuration = key;
    rebuild();
}

void ExclusiveLinesViewModel::selectMethod(qint64 methodId)
{
    m_selectedMethodId = methodId;
    rebuild();
}

void ExclusiveLinesViewModel::confirm()
{
    const std::optional<PlanInfo> plan = chosenPlan();
    if (!confirmEnabled() || !plan || !m_flow)
        return;
    m_flow->purchasePlan(plan->id, *m_duration, m_method->id);
}

}  // namespace tovira
