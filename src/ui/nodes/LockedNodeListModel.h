#pragma once

#include "app/Country.h"
#include "ui/kit/KeyedListModel.h"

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

class LockedNodeListModel : public tovira::KeyedListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by NodesPageState")

public:
    enum Role {
        NameRole = Qt::UserRole,
        DisplayNameRole,
        CountryRole,
        MemberRole,
        SubtitleRole,
        LastRole,
    };

    explicit LockedNodeListModel(QObject* parent = nullptr);

    void setLockedRows(QList<LockedNodeRow> rows);
    const QList<LockedNodeRow>& lockedRows() const { return m_lockedRows; }

private:
    QList<LockedNodeRow> m_lockedRows;
};

}  // namespace tovira
