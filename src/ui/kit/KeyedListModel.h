#pragma once

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

namespace tovira {

// A list model whose rows are keyed by a string. Given the new rows, it
// reports only what changed: removals, moves, inserts and, for rows that
// stayed, dataChanged with just the roles whose values differ. It never
// resets, so views keep their delegates, scroll position and animations.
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

    // Moves the model to the given rows. A key given twice keeps its first row.
    void setRows(QList<Row> rows);

signals:
    void countChanged();

private:
    void removeAbsent(const QList<Row>& rows);
    void updateRow(int index, const Row& row);

    QList<QByteArray> m_roles;
    QList<Row> m_rows;
};

}  // namespace tovira
