#pragma once

#include "app/Country.h"
#include "ui/nodes/KeyedRowModel.h"

#include <QtQml/qqmlregistration.h>

namespace tovira {

// One node the user's plan does not include, as the locked list shows it.
struct LockedNodeRow {
    QString key;
    QString name;
    QString displayName;
    CountryInfo country;
    bool member = true;  // unlocked by a member plan, else by an exclusive one
    QString subtitle;    // "亚洲 · 会员线路"
    bool last = false;

    bool operator==(const LockedNodeRow&) const = default;
};

class LockedNodeListModel : public KeyedRowModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by NodesPageState")

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        DisplayNameRole,
        CountryRole,
        MemberRole,
        SubtitleRole,
        LastRole,
    };

    using KeyedRowModel::KeyedRowModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(QList<LockedNodeRow> rows) { replaceRows(m_rows, std::move(rows)); }
    const QList<LockedNodeRow>& rows() const { return m_rows; }

private:
    QList<LockedNodeRow> m_rows;
};

}  // namespace tovira
