#include "ui/nodes/NodeListModel.h"

namespace tovira {
namespace {

QVariant optionalInt(const std::optional<int>& value)
{
    return value ? QVariant(*value) : QVariant();
}

}  // namespace

QVariantMap countryForQml(const CountryInfo& country)
{
    return {{QStringLiteral("code"), country.code()}, {QStringLiteral("region"), country.region()}};
}

NodeListModel::NodeListModel(QObject* parent)
    : KeyedListModel({"kind",        "region",        "regionText", "cardTop",     "cardBottom",
                      "count",       "countText",     "collapsed",  "firstHeader", "name",
                      "displayName", "country",       "current",    "favorite",    "recommended",
                      "free",        "mainlandRoute", "services",   "latency",     "load"},
                     parent)
{
}

const QVariant& NodeListModel::countryValue(const CountryInfo& country)
{
    auto found = m_countryValues.find(country.code());
    if (found == m_countryValues.end())
        found = m_countryValues.insert(country.code(), countryForQml(country));
    return *found;
}

void NodeListModel::setNodeRows(QList<NodeListRow> rows)
{
    QList<Row> values;
    values.reserve(rows.size());
    for (const NodeListRow& row : rows) {
        const bool header = row.kind == NodeListRow::Kind::header;
        values.append({row.key,
                       {header ? QStringLiteral("header") : QStringLiteral("node"),
                        row.region,
                        row.regionText,
                        row.cardTop,
                        row.cardBottom,
                        row.count,
                        row.countText,
                        row.collapsed,
                        row.firstHeader,
                        row.name,
                        row.displayName,
                        countryForQml(row.country),
                        row.current,
                        row.favorite,
                        row.recommended,
                        row.free,
                        row.mainlandRoute,
                        row.services,
                        optionalInt(row.latency),
                        optionalInt(row.load)}});
    }
    m_nodeRows = std::move(rows);
    setRows(std::move(values));
}

}  // namespace tovira
