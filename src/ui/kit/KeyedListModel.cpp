#include "ui/kit/KeyedListModel.h"

#include <QSet>

namespace tovira {

KeyedListModel::KeyedListModel(QList<QByteArray> roles, QObject* parent)
    : QAbstractListModel(parent), m_roles(std::move(roles))
{
}

int KeyedListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant KeyedListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int column = role - Qt::UserRole;
    const QVariantList& values = m_rows.at(index.row()).values;
    if (column < 0 || column >= values.size())
        return {};
    return values.at(column);
}

QHash<int, QByteArray> KeyedListModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (int i = 0; i < m_roles.size(); ++i) names.insert(Qt::UserRole + i, m_roles.at(i));
    return names;
}

int KeyedListModel::indexOfKey(const QString& key) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).key == key)
            return i;
    }
    return -1;
}

QVariant KeyedListModel::valueAt(int row, const QString& roleName) const
{
    const int column = int(m_roles.indexOf(roleName.toUtf8()));
    if (row < 0 || row >= m_rows.size() || column < 0)
        return {};
    return m_rows.at(row).values.value(column);
}

void KeyedListModel::setRows(QList<Row> rows)
{
    // Later rows of a key seen before are dropped.
    QSet<QString> seen;
    rows.removeIf([&seen](const Row& row) {
        if (seen.contains(row.key))
            return true;
        seen.insert(row.key);
        return false;
    });
    const int before = count();
    removeAbsent(rows);

    // Walk the target order: the row in place is updated, a row further down
    // moves up, a new key is inserted.
    for (int target = 0; target < rows.size(); ++target) {
        const Row& row = rows.at(target);
        if (target < m_rows.size() && m_rows.at(target).key == row.key) {
            updateRow(target, row);
            continue;
        }
        int from = -1;
        for (int i = target + 1; i < m_rows.size(); ++i) {
            if (m_rows.at(i).key == row.key) {
                from = i;
                break;
            }
        }
        if (from >= 0) {
            beginMoveRows({}, from, from, {}, target);
            m_rows.move(from, target);
            endMoveRows();
            updateRow(target, row);
        } else {
            beginInsertRows({}, target, target);
            m_rows.insert(target, row);
            endInsertRows();
        }
    }
    if (count() != before)
        emit countChanged();
}

void KeyedListModel::removeAbsent(const QList<Row>& rows)
{
    QSet<QString> keep;
    for (const Row& row : rows) keep.insert(row.key);
    // From the bottom, in runs of neighbouring rows.
    int end = int(m_rows.size()) - 1;
    while (end >= 0) {
        if (keep.contains(m_rows.at(end).key)) {
            --end;
            continue;
        }
        int start = end;
        while (start > 0 && !keep.contains(m_rows.at(start - 1).key)) --start;
        beginRemoveRows({}, start, end);
        m_rows.remove(start, end - start + 1);
        endRemoveRows();
        end = start - 1;
    }
}

void KeyedListModel::updateRow(int index, const Row& row)
{
    Row& current = m_rows[index];
    QList<int> changed;
    const qsizetype columns = std::max(current.values.size(), row.values.size());
    for (qsizetype i = 0; i < columns; ++i) {
        if (current.values.value(i) != row.values.value(i))
            changed.append(Qt::UserRole + int(i));
    }
    if (changed.isEmpty())
        return;
    current.values = row.values;
    const QModelIndex at = this->index(index);
    emit dataChanged(at, at, changed);
}

}  // namespace tovira
