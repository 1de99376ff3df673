/*
 * Turns the node page's rows into keyed value lists for KeyedListModel and keeps the typed rows
 * beside them. Replacing the list reuses the values of unchanged node rows and rebuilds an index
 * from name to row numbers; changing named nodes goes through that index straight to their rows.
 * Typed rows, index and base rows share their numbering, so they have to be replaced together.
 */
#include "ui/nodes/NodeListModel.h"

namespace tovira {
namespace {

QVariant optionalInt(const std::optional<int>& value)
{
    // An empty optional becomes an invalid QVariant, which QML reads as undefined, while a value
    // of 0 stays 0.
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

// The reference points into the hash, and a later insertion may move the entry, so it must be
// copied before the next call.
const QVariant& NodeListModel::countryValue(const CountryInfo& country)
{
    auto found = m_countryValues.find(country.code());
    if (found == m_countryValues.end())
        found = m_countryValues.insert(country.code(), countryForQml(country));
    return *found;
}

QVariantList NodeListModel::valuesOf(const NodeListRow& row)
{
    const bool header = row.kind == NodeListRow::Kind::header;
    return {header ? QStringLiteral("header") : QStringLiteral("node"),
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
            countryValue(row.country),
            row.current,
            row.favorite,
            row.recommended,
            row.free,
            row.mainlandRoute,
            row.services,
            optionalInt(row.latency),
            optionalInt(row.load)};
}

QVariantList NodeListModel::valuesFor(const NodeListRow& row)
{
    // A row as it was keeps its values: they are neither made nor compared again.
    if (row.kind == NodeListRow::Kind::node) {
        for (auto it = m_rowsByName.constFind(row.name);
             it != m_rowsByName.cend() && it.key() == row.name; ++it) {
            // A name can have several rows, so the whole row is compared, not just the name.
            // Headers are not in the index and get their values made anew.
            if (m_nodeRows.at(*it) == row)
                return rows().at(*it).values;
        }
    }
    return valuesOf(row);
}

void NodeListModel::setNodeRows(QList<NodeListRow> rows)
{
    QList<Row> values;
    values.reserve(rows.size());
    // Has to run before the members below are replaced: valuesFor reads the previous rows, their
    // index and the base's matching values.
    for (const NodeListRow& row : rows) values.append({row.key, valuesFor(row)});
    m_nodeRows = std::move(rows);
    m_rowsByName.clear();
    m_rowsByName.reserve(m_nodeRows.size());
    for (int i = 0; i < m_nodeRows.size(); ++i) {
        if (m_nodeRows.at(i).kind == NodeListRow::Kind::node)
            m_rowsByName.insert(m_nodeRows.at(i).name, i);
    }
    setRows(std::move(values));
}

void NodeListModel::changeNodeRows(const QStringList& names,
                                   const std::function<void(NodeListRow&)>& change)
{
    for (const QString& name : names) {
        for (auto it = m_rowsByName.constFind(name); it != m_rowsByName.cend() && it.key() == name;
             ++it) {
            NodeListRow& row = m_nodeRows[*it];
            // The change must leave name and kind alone, since the index is not rebuilt here.
            change(row);
            // valuesFor would not do here: m_nodeRows already holds the changed row, so it would
            // match itself and return the old values.
            updateRow(*it, {row.key, valuesOf(row)});
        }
    }
}

}  // namespace tovira
