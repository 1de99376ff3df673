#pragma once

#include "app/models/PlanTier.h"
#include "ui/plans/ExclusiveLinesViewModel.h"
#include "ui/plans/PurchaseFlow.h"
#include "ui/plans/RowListModel.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

namespace tovira {

class AppState;

// The plans page: the member plans with their period chips, tier cards,
// payment methods and buy button, the kind tabs, and the exclusive lines. It
// draws everything from the application state, rebuilds on each notification
// and keeps only the user's choices.
class PlansViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(int plansTab READ plansTab NOTIFY plansTabChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool accountLoading READ accountLoading NOTIFY changed)
    Q_PROPERTY(bool hasPlans READ hasPlans NOTIFY changed)
    Q_PROPERTY(bool showPeriodSelector READ showPeriodSelector NOTIFY changed)
    Q_PROPERTY(QString selectedPeriod READ selectedPeriod NOTIFY changed)
    Q_PROPERTY(tovira::RowListModel* periods READ periods CONSTANT)
    Q_PROPERTY(tovira::RowListModel* tiers READ tiers CONSTANT)
    Q_PROPERTY(tovira::RowListModel* methods READ methods CONSTANT)
    Q_PROPERTY(bool showBuyButton READ showBuyButton NOTIFY changed)
    Q_PROPERTY(QString buyLabel READ buyLabel NOTIFY changed)
    Q_PROPERTY(bool buyEnabled READ buyEnabled NOTIFY changed)
    Q_PROPERTY(int buyLevel READ buyLevel NOTIFY changed)
    Q_PROPERTY(bool buyPremium READ buyPremium NOTIFY changed)
    Q_PROPERTY(tovira::ExclusiveLinesViewModel* exclusive READ exclusive CONSTANT)
    Q_PROPERTY(tovira::PurchaseFlow* purchase READ purchase CONSTANT)

public:
    // Follows the process-wide application state unless given another one.
    explicit PlansViewModel(QObject* parent = nullptr);
    PlansViewModel(AppState* state, QObject* parent);

    int plansTab() const;
    bool busy() const { return m_flow.busy(); }
    bool accountLoading() const;
    bool hasPlans() const { return !m_tiers.isEmpty(); }
    bool showPeriodSelector() const { return m_periodKeys.size() >= 2; }
    const QString& selectedPeriod() const { return m_selectedPeriod; }
    RowListModel* periods() { return &m_periodRows; }
    RowListModel* tiers() { return &m_tierRows; }
    RowListModel* methods() { return &m_methodRows; }
    bool showBuyButton() const { return m_shown.has_value(); }
    QString buyLabel() const;
    bool buyEnabled() const;
    int buyLevel() const { return m_shown ? m_shown->level : 0; }
    bool buyPremium() const;
    ExclusiveLinesViewModel* exclusive() { return &m_exclusive; }
    PurchaseFlow* purchase() { return &m_flow; }

    // The plan shown as chosen, none without member plans.
    const std::optional<PlanTier>& shownPlan() const { return m_shown; }
    std::optional<qint64> selectedPlanId() const { return m_selectedPlanId; }

    Q_INVOKABLE QString formatPrice(double cents) const;
    Q_INVOKABLE void switchPlanKind(int index);
    Q_INVOKABLE void selectPeriod(const QString& key);
    Q_INVOKABLE void selectPlan(qint64 planId);
    Q_INVOKABLE void selectMethod(qint64 methodId);
    Q_INVOKABLE void buy();
    Q_INVOKABLE void reload();

    // Takes the plan the unlock sheet asked for, at the state's notification.
    void applyPreselectedPlan();

signals:
    void changed();
    void plansTabChanged();
    void busyChanged();

private:
    void rebuild();
    QList<QVariantHash> tierRows(const std::optional<PlanTier>& current) const;

    QPointer<AppState> m_state;
    QString m_selectedPeriod = QStringLiteral("month_price");
    std::optional<qint64> m_selectedPlanId;
    std::optional<qint64> m_selectedMethodId;
    int m_lastPlansTab = 0;

    // What the choices give on the current data.
    QList<PlanTier> m_tiers;
    QStringList m_periodKeys;
    std::optional<PlanTier> m_shown;
    std::optional<PlanTier> m_current;
    std::optional<PaymentMethod> m_method;

    PurchaseFlow m_flow;
    ExclusiveLinesViewModel m_exclusive;
    RowListModel m_periodRows;
    RowListModel m_tierRows;
    RowListModel m_methodRows;
};

}  // namespace tovira
