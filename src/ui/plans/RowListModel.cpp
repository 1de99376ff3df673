#include "ui/plans/RowListModel.h"

namespace tovira {

RowListModel::RowListModel(QList<QByteArray> roles, QByteArray keyRole, QObject* parent)
    : QAbstractListModel(parent), m_roles(std::move(roles)), m_keyRole(std::move(keyRole))
{
}

int RowListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant RowListModel::data(const QModelIndex& index, int role) const
{
    const int column = role - Qt::UserRole;
    if (!index.isValid() || index.row() >= m_rows.size() || column < 0 || column >= m_roles.size())
        return {};
    return m_rows.at(index.row()).value(QString::fromLatin1(m_roles.at(column)));
}

QHash<int, QByteArray> RowListModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (int i = 0; i < m_roles.size(); ++i) names.insert(Qt::UserRole + i, m_roles.at(i));
    return names;
}

QVariant RowListModel::value(int index, const QString& role) const
{
    if (index < 0 || index >= m_rows.size())
        return {};
    return m_rows.at(index).value(role);
}

qsizetype RowListModel::findKey(const QVariant& key, qsizetype from) const
{
    const QString keyName = QString::fromLatin1(m_keyRole);
    for (qsizetype i = from; i < m_rows.size(); ++i) {
        if (m_rows.at(i).value(keyName) == key)
            return i;
    }
    return -1;
}

void RowListModel::setRows(const QList<QVariantHash>& rows)
{
    const QString keyName = QString::fromLatin1(m_keyRole);
    const qsizetype before = m_rows.size();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QVariant key = rows.at(i).value(keyName);
        if (i < m_rows.size() && m_rows.at(i).value(keyName) == key) {
            if (m_rows.at(i) != rows.at(i)) {
                m_rows[i] = rows.at(i);
                emit dataChanged(index(int(i)), index(int(i)));
            }
            continue;
        }
        const qsizetype found = findKey(key, i + 1);
        if (found >= 0) {
            beginMoveRows({}, int(found), int(found), {}, int(i));
            m_rows.move(found, i);
            endMoveRows();
            if (m_rows.at(i) != rows.at(i)) {
                m_rows[i] = rows.at(i);
                emit dataChanged(index(int(i)), index(int(i)));
            }
            continue;
        }
        beginInsertRows({}, int(i), int(i));
        m_rows.insert(i, rows.at(i));
        endInsertRows();
    }
    if (m_rows.size() > rows.size()) {
        beginRemoveRows({}, int(rows.size()), int(m_rows.size() - 1));
        m_rows.resize(rows.size());
        endRemoveRows();
    }
    if (m_rows.size() != before)
        emit countChanged();
}

}  // namespace tovira
