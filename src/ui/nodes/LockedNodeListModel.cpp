/*
 * Flattens locked-node rows into keyed value lists for KeyedListModel and keeps the typed rows
 * beside them.
 */
#include "ui/nodes/LockedNodeListModel.h"

#include "ui/nodes/NodeListModel.h"

namespace tovira {

LockedNodeListModel::LockedNodeListModel(QObject* parent)
    : KeyedListModel({"name", "displayName", "country", "member", "subtitle", "last"}, parent)
{
}

void LockedNodeListModel::setLockedRows(QList<LockedNodeRow> rows)
{
    QList<Row> values;
    values.reserve(rows.size());
    for (const LockedNodeRow& row : rows) {
        // The values follow the order of the constructor's names and the Role enum, so a new role
        // needs the same place in all three.
        values.append({row.key,
                       {row.name, row.displayName, countryForQml(row.country), row.member,
                        row.subtitle, row.last}});
    }
    m_lockedRows = std::move(rows);
    setRows(std::move(values));
}

}  // namespace tovira
