/*
 * Turns rows given as role-to-value hashes into the keyed rows of the base model, with each row's
 * values laid out in the order of the role list.
 */
#include "ui/plans/RowListModel.h"

namespace tovira {

RowListModel::RowListModel(QList<QByteArray> roles, QByteArray keyRole, QObject* parent)
    : KeyedListModel(roles, parent)
    , m_roles(std::move(roles))
    , m_keyRole(QString::fromLatin1(keyRole))
{
}

void RowListModel::setRows(const QList<QVariantHash>& rows)
{
    QList<Row> keyed;
    keyed.reserve(rows.size());
    for (const QVariantHash& row : rows) {
        Row entry{row.value(m_keyRole).toString(), {}};
        entry.values.reserve(m_roles.size());
        // A role missing from the hash gives an invalid QVariant, so the later values keep their
        // positions.
        for (const QByteArray& role : m_roles)
            entry.values.append(row.value(QString::fromLatin1(role)));
        keyed.append(std::move(entry));
    }
    KeyedListModel::setRows(std::move(keyed));
}

}  // namespace tovira
