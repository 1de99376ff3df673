#pragma once

#include "app/models/PanelRecords.h"
#include "app/models/PlanInfo.h"
#include "ui/plans/ExclusiveRules.h"
#include "ui/plans/RowListModel.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

namespace tovira {

class PurchaseFlow;

// The exclusive-lines tab: the choice of region, product, duration and payment
// method over the dedicated plans, and what the summary and confirm button
// show. Choices the data no longer offer fall back without being forgotten.
class ExclusiveLinesViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the plans page")

    Q_PROPERTY(bool comingSoon READ comingSoon NOTIFY changed)
    Q_PROPERTY(tovira::RowListModel* regions READ regions CONSTANT)
    Q_PROPERTY(tovira::RowListModel* products READ products CONSTANT)
    Q_PROPERTY(tovira::RowListModel* durations READ durations CONSTANT)
    Q_PROPERTY(tovira::RowListModel* methods READ methods CONSTANT)
    Q_PROPERTY(QString discountText READ discountText NOTIFY changed)
    Q_PROPERTY(QString summaryText READ summaryText NOTIFY changed)
    Q_PROPERTY(bool hasPrice READ hasPrice NOTIFY changed)
    Q_PROPERTY(double priceCents READ priceCents NOTIFY changed)
    Q_PROPERTY(QString priceText READ priceText NOTIFY changed)
    Q_PROPERTY(QString confirmLabel READ confirmLabel NOTIFY changed)
    Q_PROPERTY(bool confirmEnabled READ confirmEnabled NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)

public:
    explicit ExclusiveLinesViewModel(QObject* parent = nullptr);

    // The data from the plans page, on every rebuild.
    void setData(const QList<PlanInfo>& plans, const QList<PaymentMethod>& methods,
                 const QString& currencySymbol, bool busy);
    void setPurchaseFlow(PurchaseFlow* flow) { m_flow = flow; }
    // Forgets every choice (the tab was left).
    void resetChoices();

    bool comingSoon() const { return m_products.isEmpty(); }
    RowListModel* regions() { return &m_regionRows; }
    RowListModel* products() { return &m_productRows; }
    RowListModel* durations() { return &m_durationRows; }
    RowListModel* methods() { return &m_methodRows; }
    QString discountText() const { return m_discount.value_or(QString()); }
    QString summaryText() const;
    bool hasPrice() const { return m_price.has_value(); }
    double priceCents() const { return m_price ? double(*m_price) : 0.0; }
    QString priceText() const;
    QString confirmLabel() const;
    bool confirmEnabled() const;
    bool busy() const { return m_busy; }

    // The chosen plan and duration, none when there is nothing to buy.
    std::optional<PlanInfo> chosenPlan() const;
    std::optional<QString> chosenDuration() const { return m_duration; }

    Q_INVOKABLE QString formatPrice(double cents) const;
    Q_INVOKABLE void selectRegion(const QString& region);
    // Chooses the product of that plan: its name within the region.
    Q_INVOKABLE void selectProduct(qint64 planId);
    Q_INVOKABLE void selectDuration(const QString& key);
    Q_INVOKABLE void selectMethod(qint64 methodId);
    Q_INVOKABLE void confirm();

signals:
    void changed();

private:
    void rebuild();

    QList<ExclusiveProduct> m_products;
    QList<PaymentMethod> m_methods;
    QString m_currencySymbol = QStringLiteral("$");
    bool m_busy = false;
    QPointer<PurchaseFlow> m_flow;

    // The user's choices.
    std::optional<QString> m_selectedRegion;
    std::optional<QString> m_selectedProduct;
    QString m_selectedDuration = QStringLiteral("month_price");
    std::optional<qint64> m_selectedMethodId;

    // What the choices give on the current data.
    std::optional<qsizetype> m_chosen;
    std::optional<QString> m_duration;
    std::optional<qint64> m_price;
    std::optional<QString> m_discount;
    std::optional<PaymentMethod> m_method;

    RowListModel m_regionRows;
    RowListModel m_productRows;
    RowListModel m_durationRows;
    RowListModel m_methodRows;
};

}  // namespace tovira
