#pragma once

#include "app/Country.h"
#include "app/models/PlanInfo.h"

#include <QList>
#include <QRegularExpression>
#include <QString>

#include <optional>

namespace tovira {

// A dedicated plan split by its name into the region and the product it sells.
struct ExclusiveProduct {
    PlanInfo plan;
    CountryInfo country;
    QString region;
    QString product;
};

// What separates the words of a dedicated plan's name.
const QRegularExpression& exclusiveNameSeparators();

// "独享 日本 东京 高速" → region 日本, product "东京 高速". Every plan gives a
// product: a name without words is region "其他", product "标准型".
ExclusiveProduct parseExclusiveProduct(const PlanInfo& plan);

// The durations the tab offers, in this order.
struct ExclusiveDuration {
    QString key;
    int days = 0;
    int months = 0;
};
const QList<ExclusiveDuration>& exclusiveDurations();

// "{0} 折" with one decimal when the duration costs less than 99.5 % of its
// months at the monthly price; none without a monthly price, for a monthly
// price of 0, for one month and for a price that is not lower.
std::optional<QString> exclusiveDiscountText(const PlanInfo& plan, const QString& durationKey);

// The first line of the plan's content, trimmed.
QString exclusiveProductSubtitle(const PlanInfo& plan);

}  // namespace tovira
