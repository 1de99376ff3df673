#pragma once

#include "app/AppState.h"
#include "app/Country.h"
#include "ui/nodes/UnlockOptions.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariantList>

namespace tovira {

// The unlock sheet's state: the locked node, the ways to unlock it (computed
// once, when the sheet learns its node; later catalogue changes leave an open
// sheet as it is) and the chosen one.
class UnlockSheetState : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString nodeName READ nodeName WRITE setNodeName NOTIFY nodeChanged)
    Q_PROPERTY(bool exclusiveNode READ exclusiveNode NOTIFY nodeChanged)
    Q_PROPERTY(QVariantMap country READ countryValue NOTIFY nodeChanged)
    Q_PROPERTY(QString title READ title NOTIFY nodeChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY nodeChanged)
    Q_PROPERTY(QVariantList options READ optionViews NOTIFY nodeChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(bool hasAction READ hasAction NOTIFY nodeChanged)
    Q_PROPERTY(QString actionLabel READ actionLabel NOTIFY selectedIndexChanged)
    Q_PROPERTY(bool actionExclusive READ actionExclusive NOTIFY selectedIndexChanged)

public:
    explicit UnlockSheetState(QObject* parent = nullptr);
    explicit UnlockSheetState(AppState& state, QObject* parent = nullptr);

    QString nodeName() const { return m_node.name; }
    void setNodeName(const QString& name);
    const LockedNode& node() const { return m_node; }
    bool exclusiveNode() const { return m_node.exclusive; }
    CountryInfo country() const { return countryOfName(m_node.name); }
    QVariantMap countryValue() const;
    QString title() const;
    QString subtitle() const;
    const QList<UnlockOption>& options() const { return m_options; }
    QVariantList optionViews() const;
    int selectedIndex() const { return m_selectedIndex; }
    bool hasAction() const { return !m_options.isEmpty(); }
    QString actionLabel() const;
    bool actionExclusive() const;

    // A tap on a tile; options that do not include the node take none.
    Q_INVOKABLE void choose(int index);
    // The main button: hands the chosen option over to the plans tab. The
    // sheet closes itself.
    Q_INVOKABLE void openPlans();

signals:
    void nodeChanged();
    void selectedIndexChanged();

private:
    AppState& m_state;
    LockedNode m_node;
    QList<UnlockOption> m_options;
    int m_selectedIndex = 0;
};

}  // namespace tovira
