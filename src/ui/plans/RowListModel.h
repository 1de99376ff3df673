#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QVariantHash>

namespace tovira {

// A list model of plain rows (role name → value) that the page's view-models
// refill on every rebuild. `setRows` reports only what changed: rows whose
// values changed, rows that moved, came or went, matched by the key role.
class RowListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    RowListModel(QList<QByteArray> roles, QByteArray keyRole, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    const QVariantHash& row(int index) const { return m_rows.at(index); }
    // The value of a role in a row; invalid when either is unknown.
    Q_INVOKABLE QVariant value(int index, const QString& role) const;

    void setRows(const QList<QVariantHash>& rows);

signals:
    void countChanged();

private:
    qsizetype findKey(const QVariant& key, qsizetype from) const;

    QList<QByteArray> m_roles;
    QByteArray m_keyRole;
    QList<QVariantHash> m_rows;
};

}  // namespace tovira
