#pragma once

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

namespace tovira {

// A list model whose rows are keyed by a string. Given the new rows, it
// reports only what changed: removals, moves, inserts and, for rows that
// stayed, dataChanged with just the roles whose values differ. So views keep
// their delegates, scroll position and animations. It never resets. A change
// that would take more than kMaxChangeRuns separate runs of inserted and
// removed rows (a search over thousands of rows) comes as one removal and one
// insert between the rows that stay in place at both ends.
//
// A subclass names its roles (Qt::UserRole + i is the i-th name) and hands
// over rows whose values are in that order:
//   NodeListModel() : KeyedListModel({"name", "latency", "favorite"}) {}
//   void rebuild() { setRows(rowsFromState()); }
class KeyedListModel : public QAbstractListModel {
    Q_OBJECT
    // Known to QML tooling as a base, so `count` resolves on every list model;
    // subclasses name it with its namespace, the only form Qt 6.4's type
    // registrar finds.
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    struct Row {
        QString key;
        QVariantList values;  // one per role, in role order
        bool operator==(const Row&) const = default;
    };

    explicit KeyedListModel(QList<QByteArray> roles, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    const QList<Row>& rows() const { return m_rows; }
    // The row of a key, -1 when absent.
    Q_INVOKABLE int indexOfKey(const QString& key) const;
    // A row's value by role name, for QML and tests.
    Q_INVOKABLE QVariant valueAt(int row, const QString& roleName) const;

    static constexpr int kMaxChangeRuns = 256;

    // Moves the model to the given rows. A key given twice keeps its first row.
    void setRows(QList<Row> rows);

signals:
    void countChanged();

protected:
    // Gives the row at `index` (of the same key) new values and reports the
    // roles that differ.
    void updateRow(int index, const Row& row);

private:
    void removeAbsent(const QSet<QString>& keep);
    void replaceMiddle(const QList<Row>& rows);

    QList<QByteArray> m_roles;
    QList<Row> m_rows;
};

}  // namespace tovira
