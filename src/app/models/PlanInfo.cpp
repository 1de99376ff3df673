/*
 * Decodes one plan of the panel and answers questions about its prices and kind. A single table of
 * price keys drives both parsePlanInfo and pricePeriodNames, so a parsed plan's prices follow the
 * same order as the labels. Exclusive and member plans are told apart by name alone, and the two
 * tests are exact opposites.
 */
#include "app/models/PlanInfo.h"

#include "app/base/Localisation.h"
#include "app/models/JsonConvert.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace tovira {
namespace {

// The price keys the panel knows, in display order.
const std::array<std::pair<const char*, const char*>, 7> kPricePeriods{{
    {"month_price", "月付"},
    {"quarter_price", "季付"},
    {"half_year_price", "半年付"},
    {"year_price", "年付"},
    {"two_year_price", "两年付"},
    {"three_year_price", "三年付"},
    {"onetime_price", "一次性"},
}};

}  // namespace

// None means that the period isn't offered, which differs from an offered price of 0.
std::optional<qint64> PlanInfo::price(const QString& key) const
{
    for (const auto& [priceKey, amount] : prices) {
        if (priceKey == key)
            return amount;
    }
    return std::nullopt;
}

PlanInfo parsePlanInfo(const QJsonObject& json)
{
    PlanInfo plan;
    plan.id = jsonToInt(json.value(QLatin1String("id")));
    plan.name = jsonText(json.value(QLatin1String("name")));
    plan.content = stripHtml(jsonText(json.value(QLatin1String("content"))));
    for (const auto& [key, label] : kPricePeriods) {
        Q_UNUSED(label);
        // A period without a readable price is not offered at all.
        if (const auto amount = jsonReadableInt(json.value(QLatin1String(key)), 0, kMaxAmountCents))
            plan.prices.append({QString::fromLatin1(key), *amount});
    }
    plan.tags = jsonTextList(json.value(QLatin1String("tags")));
    // An unreadable or out-of-range limit stays none rather than 0, so callers can tell an unknown
    // limit from a zero one.
    plan.transferEnable =
        jsonReadableInt(json.value(QLatin1String("transfer_enable")), 0, kMaxCount);
    plan.deviceLimit = jsonReadableInt(json.value(QLatin1String("device_limit")), 0, kMaxCount);
    return plan;
}

QList<std::pair<QString, QString>> pricePeriodNames()
{
    QList<std::pair<QString, QString>> names;
    for (const auto& [key, label] : kPricePeriods)
        names.append({QString::fromLatin1(key), translate(QString::fromUtf8(label))});
    return names;
}

bool hasAnyPrice(const PlanInfo& plan)
{
    return !plan.prices.isEmpty();
}

qint64 basePrice(const PlanInfo& plan)
{
    // The test is on the optional, not the amount, so a monthly price of 0 is returned as the base
    // price.
    if (const auto monthly = plan.price(QStringLiteral("month_price")))
        return *monthly;
    // Needed before the search below: on an empty list min_element returns the end, which must not
    // be dereferenced.
    if (plan.prices.isEmpty())
        return 0;
    // Amounts are compared as they stand, not per month: a quarter at 2700 and a year at 9600 give
    // 2700.
    return std::min_element(plan.prices.cbegin(), plan.prices.cend(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->second;
}

bool isExclusivePlanName(const QString& name)
{
    return name.trimmed().startsWith(QStringLiteral("独享"));
}

bool isExclusivePlan(const PlanInfo& plan)
{
    return isExclusivePlanName(plan.name);
}
bool isMemberPlan(const PlanInfo& plan)
{
    return !isExclusivePlan(plan);
}

QString stripHtml(const QString& html)
{
    static const QRegularExpression lineBreak(QStringLiteral("<br\\s*/?>"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]+>"));
    QString text = html;
    // Has to run before the general tag pattern, which would also match "<br>" and join the lines
    // that readContent later splits on. "A<br/>B<b>C</b>" becomes "A", a line break and "BC".
    text.replace(lineBreak, QStringLiteral("\n"));
    text.replace(tag, QString());
    text.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    // Trimming last also drops blanks that came from "&nbsp;" at either end.
    return text.trimmed();
}

}  // namespace tovira
