/*
 * Keeps a flat list of keyed rows and turns each new target list into the change signals its views
 * need. setRows drops repeated keys and counts the runs of removed and new rows. It then either
 * walks the target step by step, with removeAbsent, inserts and moves, or hands the whole change
 * to replaceMiddle. Rows that stay in place get their new values through updateRow on both paths,
 * and countChanged comes once at the end if the size differs. Keys in m_rows stay unique, which
 * the counting and the key searches rely on.
 */
#include "ui/kit/KeyedListModel.h"

#include <QSet>

#include <algorithm>

namespace tovira {

KeyedListModel::KeyedListModel(QList<QByteArray> roles, QObject* parent)
    : QAbstractListModel(parent), m_roles(std::move(roles))
{
}

int KeyedListModel::rowCount(const QModelIndex& parent) const
{
    // A row has no children, so a valid parent has none to count.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant KeyedListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // Roles map to columns by offset: Qt::UserRole + 2 reads values[2]. Built-in roles such as
    // Qt::DisplayRole give a negative column, and a row with fewer values than roles answers an
    // invalid QVariant.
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

namespace {

// Runs of neighbouring rows whose keys `inRun` picks.
template <typename InRun>
int runsOf(const QList<KeyedListModel::Row>& rows, InRun inRun)
{
    int runs = 0;
    bool inside = false;
    for (const KeyedListModel::Row& row : rows) {
        // Called exactly once per row, whatever `inside` says: setRows counts the gone rows inside
        // this call.
        const bool picked = inRun(row.key);
        // Only the first row of a run counts: no, yes, yes, no, yes makes 2 runs.
        runs += picked && !inside ? 1 : 0;
        inside = picked;
    }
    return runs;
}

}  // namespace

void KeyedListModel::setRows(QList<Row> rows)
{
    // Later rows of a key seen before are dropped.
    QSet<QString> keys;
    // Once the filter has run, this set holds exactly the target's keys, and the steps below use
    // it to tell which old rows go.
    keys.reserve(rows.size());
    rows.removeIf([&keys](const Row& row) {
        if (keys.contains(row.key))
            return true;
        keys.insert(row.key);
        return false;
    });
    int gone = 0;
    const int goneRuns = runsOf(m_rows, [&keys, &gone](const QString& key) {
        const bool absent = !keys.contains(key);
        gone += absent ? 1 : 0;
        return absent;
    });
    // Keys of the rows that stay, looked up only when some rows are new.
    const bool adding = rows.size() > m_rows.size() - gone;
    // Old rows not counted in `gone` are all in the target, so a longer target must hold new keys:
    // 5 old rows with 2 gone leave 3, and a target of 4 has one new.
    QSet<QString> present;
    if (adding) {
        present.reserve(m_rows.size());
        for (const Row& row : m_rows) present.insert(row.key);
    }
    const auto isNew = [adding, &present](const QString& key) {
        return adding && !present.contains(key);
    };
    // Moves are not counted. Exactly kMaxChangeRuns runs still go one by one.
    if (goneRuns + (adding ? runsOf(rows, isNew) : 0) > kMaxChangeRuns) {
        replaceMiddle(rows);
        return;
    }
    const int before = count();
    // Absent rows go first: the walk below expects each row it has not reached yet to have a place
    // in the target.
    if (gone > 0)
        removeAbsent(keys);

    // Walk the target order: the row in place is updated, a run of new keys
    // is inserted at once, a row further down moves up.
    for (int target = 0; target < rows.size();) {
        const Row& row = rows.at(target);
        if (target < m_rows.size() && m_rows.at(target).key == row.key) {
            updateRow(target, row);
            ++target;
            continue;
        }
        if (isNew(row.key)) {
            int end = target + 1;
            while (end < rows.size() && isNew(rows.at(end).key)) ++end;
            beginInsertRows({}, target, end - 1);
            // Blank rows make the room and are filled before endInsertRows, when views start
            // reading them.
            m_rows.insert(target, end - target, Row{});
            std::copy(rows.cbegin() + target, rows.cbegin() + end, m_rows.begin() + target);
            endInsertRows();
            target = end;
            continue;
        }
        int from = -1;
        // Rows above `target` are settled, so the search starts below it. It finds the key, which
        // is neither new nor removed.
        for (int i = target + 1; i < m_rows.size(); ++i) {
            if (m_rows.at(i).key == row.key) {
                from = i;
                break;
            }
        }
        // For a move upwards, the destination row Qt expects is the index where the row ends up,
        // so `target` serves both calls.
        beginMoveRows({}, from, from, {}, target);
        m_rows.move(from, target);
        endMoveRows();
        updateRow(target, row);
        ++target;
    }
    if (count() != before)
        emit countChanged();
}

// Thousands of scattered changes (a search over a long list) cost the views far
// more one by one than as one removal and one insert between the rows that stay
// in place at both ends; a reset would take the views' header and footer too.
void KeyedListModel::replaceMiddle(const QList<Row>& rows)
{
    const int before = count();
    const qsizetype most = std::min(m_rows.size(), rows.size());
    qsizetype head = 0;
    while (head < most && m_rows.at(head).key == rows.at(head).key) ++head;
    qsizetype tail = 0;
    // The limit keeps the tail from counting head rows again: with one equal row in both lists,
    // head is 1 and tail must stay 0.
    while (tail < most - head &&
           m_rows.at(m_rows.size() - 1 - tail).key == rows.at(rows.size() - 1 - tail).key)
        ++tail;
    for (qsizetype i = 0; i < head; ++i) updateRow(int(i), rows.at(i));
    // From A B C D to A X D, head and tail are 1: rows 1 to 2 are removed, then X is inserted at
    // 1.
    if (m_rows.size() - tail > head) {
        beginRemoveRows({}, int(head), int(m_rows.size() - tail - 1));
        m_rows.remove(head, m_rows.size() - tail - head);
        endRemoveRows();
    }
    if (rows.size() - tail > head) {
        beginInsertRows({}, int(head), int(rows.size() - tail - 1));
        m_rows.insert(head, rows.size() - tail - head, Row{});
        std::copy(rows.cbegin() + head, rows.cend() - tail, m_rows.begin() + head);
        endInsertRows();
    }
    // The tail waits until now because only after the removal and the insert do its indexes match
    // those in `rows`.
    for (qsizetype i = rows.size() - tail; i < rows.size(); ++i) updateRow(int(i), rows.at(i));
    if (count() != before)
        emit countChanged();
}

void KeyedListModel::removeAbsent(const QSet<QString>& keep)
{
    // From the bottom, in runs of neighbouring rows.
    int end = int(m_rows.size()) - 1;
    while (end >= 0) {
        if (keep.contains(m_rows.at(end).key)) {
            --end;
            continue;
        }
        // Going upwards keeps the indexes still to be visited valid. In A x y B with x and y
        // absent, end is 2 and start 1, and the scan goes on at 0.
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
    // Lists that share their storage are equal, which saves comparing each value.
    if (current.values.constData() == row.values.constData())
        return;  // the very values it has
    QList<int> changed;
    const qsizetype columns = std::max(current.values.size(), row.values.size());
    for (qsizetype i = 0; i < columns; ++i) {
        // value() gives an invalid QVariant past the end, so lists of different length can be
        // compared.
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
