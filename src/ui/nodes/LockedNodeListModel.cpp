#include "ui/nodes/LockedNodeListModel.h"

#include "ui/nodes/NodeListModel.h"

namespace tovira {

int LockedNodeListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant LockedNodeListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const LockedNodeRow& row = m_rows[index.row()];
    switch (role) {
        case NameRole:
            return row.name;
        case DisplayNameRole:
            return row.displayName;
        case CountryRole:
            return countryForQml(row.country);
        case MemberRole:
            return row.member;
        case SubtitleRole:
            return row.subtitle;
        case LastRole:
            return row.last;
        default:
            return {};
    }
}

QHash<int, QByteArray> LockedNodeListModel::roleNames() const
{
    return {{NameRole, "name"},     {DisplayNameRole, "displayName"}, {CountryRole, "country"},
            {MemberRole, "member"}, {SubtitleRole, "subtitle"},       {LastRole, "last"}};
}

}  // namespace tovira
