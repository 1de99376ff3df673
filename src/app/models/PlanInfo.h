#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace tovira {

// Price key → amount in the panel's smallest currency unit, in the order of
// `pricePeriodNames`.
using PlanPrices = QList<std::pair<QString, qint64>>;

// One plan of "/user/plan/fetch".
struct PlanInfo {
    qint64 id = 0;
    QString name;
    QString content;  // without HTML
    PlanPrices prices;
    QStringList tags;
    std::optional<qint64> transferEnable;  // the panel's plan traffic in GB
    std::optional<qint64> deviceLimit;

    std::optional<qint64> price(const QString& key) const;
};

// Throws JsonConversionError for a number without an integer value.
PlanInfo parsePlanInfo(const QJsonObject& json);

// The price keys in their fixed order with their translated labels.
QList<std::pair<QString, QString>> pricePeriodNames();

bool hasAnyPrice(const PlanInfo& plan);

// The monthly price when there is one, else the lowest price, 0 without prices.
qint64 basePrice(const PlanInfo& plan);

// Exclusive lines are the plans whose name begins with "独享".
bool isExclusivePlanName(const QString& name);
bool isExclusivePlan(const PlanInfo& plan);
bool isMemberPlan(const PlanInfo& plan);

// Panel HTML as plain text: line-break tags become line breaks, other tags go,
// "&nbsp;" becomes a blank.
QString stripHtml(const QString& html);

}  // namespace tovira
