#pragma once

#include <QtQml/qqmlregistration.h>
#include <QByteArray>
#include <QList>
#include <QVariantHash>

#include "ui/kit/KeyedListModel.h"

namespace tovira {

// The kit's keyed list model fed with rows written as role name → value, the
// form the plans view-models build them in; the key role's value keys a row.
class RowListModel : public tovira::KeyedListModel {
    Q_OBJECT
    QML_ANONYMOUS

public:
    RowListModel(QList<QByteArray> roles, QByteArray keyRole, QObject* parent = nullptr);

    // The value of a role in a row; invalid when either is unknown.
    Q_INVOKABLE QVariant value(int index, const QString& role) const
    {
        return valueAt(index, role);
    }

    void setRows(const QList<QVariantHash>& rows);

private:
    QList<QByteArray> m_roles;
    QString m_keyRole;
};

}  // namespace tovira
