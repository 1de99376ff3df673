#pragma once

#include "app/models/PlanInfo.h"
#include "ui/kit/TierStyle.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace tovira {

class AppState;
struct LockedNode;

// One way to unlock a locked node: a member plan, or the exclusive lines.
struct UnlockOption {
    QString name;
    QString details;
    std::optional<qint64> monthlyCents;
    QString priceText;
    QString priceSuffix;  // "/月" translated, or empty
    std::optional<qint64> trafficGb;
    std::optional<TierStyle> style;
    bool exclusive = false;
    bool includesNode = false;
    std::optional<QString> badge;  // translated
    std::optional<qint64> planId;  // member plans only

    bool operator==(const UnlockOption&) const = default;
};

// A plan's price per month: the first of the monthly, quarterly, half-yearly
// and yearly prices that is at least 1, divided by its months (halves away
// from zero), with the "/月" suffix; none and an empty suffix without one.
struct MonthlyPrice {
    std::optional<qint64> cents;
    QString suffix;
};
MonthlyPrice monthlyPriceOf(const PlanPrices& prices);

// The symbol and the amount, without decimals when whole ("$12", "$12.50").
QString formatUnlockPrice(qint64 cents, const QString& currencySymbol);

// A plan tag that marks it as the popular choice.
bool isPopularTag(const QString& tag);

// The member plans above the user's level, lowest first, then the exclusive
// lines (always for an exclusive node; for a member node only when exclusive
// plans are on offer).
QList<UnlockOption> buildUnlockOptions(const AppState& state, const LockedNode& node);

// The preselected option: the exclusive one for an exclusive node; else the
// first including member option marked popular, else the middle including one.
int defaultUnlockOption(const QList<UnlockOption>& options, bool exclusiveNode);

// "约 ¥0.050/GB" for a member option with a monthly price and traffic.
std::optional<QString> perGbTextOf(const UnlockOption& option, const QString& currencySymbol);

// The main button's label for the chosen option.
QString unlockActionLabel(const UnlockOption& option);

// The hand-off to the plans tab: the exclusive-lines tab, or the member plans
// with the option's plan preselected; the catalogue reloads meanwhile.
void openPlansForUnlock(AppState& state, const UnlockOption& option);

// An option as a QML tile draws it.
class UnlockOptionView {
    Q_GADGET
    QML_VALUE_TYPE(unlockOption)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString details READ details CONSTANT)
    Q_PROPERTY(QString priceText READ priceText CONSTANT)
    Q_PROPERTY(QString priceSuffix READ priceSuffix CONSTANT)
    Q_PROPERTY(QString perGbText READ perGbText CONSTANT)
    Q_PROPERTY(QString badge READ badge CONSTANT)
    Q_PROPERTY(bool exclusive READ exclusive CONSTANT)
    Q_PROPERTY(bool includesNode READ includesNode CONSTANT)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QString icon READ icon CONSTANT)
    // The icon tile: a gradient (top left to bottom right) or a plain fill.
    Q_PROPERTY(bool tileGradient READ tileGradient CONSTANT)
    Q_PROPERTY(QColor tileStart READ tileStart CONSTANT)
    Q_PROPERTY(QColor tileEnd READ tileEnd CONSTANT)
    Q_PROPERTY(QColor tileFill READ tileFill CONSTANT)
    Q_PROPERTY(QColor iconColor READ iconColor CONSTANT)

public:
    UnlockOptionView() = default;
    UnlockOptionView(UnlockOption option, const QString& currencySymbol);

    const UnlockOption& option() const { return m_option; }
    QString name() const { return m_option.name; }
    QString details() const;
    QString priceText() const { return m_option.priceText; }
    QString priceSuffix() const { return m_option.priceSuffix; }
    QString perGbText() const { return m_perGb; }
    QString badge() const { return m_option.badge.value_or(QString()); }
    bool exclusive() const { return m_option.exclusive; }
    bool includesNode() const { return m_option.includesNode; }
    QColor accent() const;
    QString icon() const;
    bool tileGradient() const;
    QColor tileStart() const;
    QColor tileEnd() const;
    QColor tileFill() const;
    QColor iconColor() const;

private:
    UnlockOption m_option;
    QString m_perGb;
};

}  // namespace tovira

Q_DECLARE_METATYPE(tovira::UnlockOptionView)
