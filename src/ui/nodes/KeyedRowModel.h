#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace tovira {

// A list model whose rows are replaced as a whole but reported row by row:
// rows are matched by their `key`, so a new list becomes removals, insertions
// and dataChanged for the rows whose contents differ, and a view keeps every
// delegate whose row stayed. Row types need a unique `QString key` and ==.
class KeyedRowModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

protected:
    template <typename Row>
    void replaceRows(QList<Row>& rows, QList<Row> next);
};

template <typename Row>
void KeyedRowModel::replaceRows(QList<Row>& rows, QList<Row> next)
{
    QHash<QString, qsizetype> nextIndex;
    nextIndex.reserve(next.size());
    for (qsizetype i = 0; i < next.size(); ++i) nextIndex.insert(next[i].key, i);

    // Kept rows must keep their order; a reordered list is rare (a new
    // subscription) and becomes one reset.
    qsizetype previous = -1;
    QSet<QString> keptKeys;
    for (const Row& row : rows) {
        const auto found = nextIndex.constFind(row.key);
        if (found == nextIndex.cend())
            continue;
        if (*found < previous) {
            beginResetModel();
            rows = std::move(next);
            endResetModel();
            return;
        }
        previous = *found;
        keptKeys.insert(row.key);
    }

    for (qsizetype last = rows.size() - 1; last >= 0; --last) {
        if (keptKeys.contains(rows[last].key))
            continue;
        qsizetype first = last;
        while (first > 0 && !keptKeys.contains(rows[first - 1].key)) --first;
        beginRemoveRows({}, int(first), int(last));
        rows.remove(first, last - first + 1);
        endRemoveRows();
        last = first;
    }

    for (qsizetype first = 0; first < next.size(); ++first) {
        if (keptKeys.contains(next[first].key))
            continue;
        qsizetype last = first;
        while (last + 1 < next.size() && !keptKeys.contains(next[last + 1].key)) ++last;
        beginInsertRows({}, int(first), int(last));
        for (qsizetype i = first; i <= last; ++i) rows.insert(i, next[i]);
        endInsertRows();
        first = last;
    }

    for (qsizetype first = 0; first < next.size(); ++first) {
        if (rows[first] == next[first])
            continue;
        qsizetype last = first;
        while (last + 1 < next.size() && !(rows[last + 1] == next[last + 1])) ++last;
        for (qsizetype i = first; i <= last; ++i) rows[i] = next[i];
        emit dataChanged(index(int(first)), index(int(last)));
        first = last;
    }
}

}  // namespace tovira
