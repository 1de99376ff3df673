#pragma once

#include "app/models/PanelRecords.h"
#include "app/models/PlanTier.h"

#include <QList>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <QVariantHash>

#include <optional>

namespace tovira {

// A price key as the plans page offers it.
struct PricePeriod {
    QString key;
    QString chipKey;    // simplified-Chinese label, translated when drawn
    QString suffixKey;  // empty for a one-time price
    int months = 0;     // 0: no length (one-time)
};

// The price keys in their fixed order.
const QList<PricePeriod>& pricePeriods();
std::optional<PricePeriod> pricePeriod(const QString& key);
// The translated chip label of a key; the key itself when it has none.
QString periodChipLabel(const QString& key);
// The translated price suffix of a key ("/月"); empty for a one-time price.
QString periodSuffix(const QString& key);

// The keys of the fixed order that at least one member plan prices.
QStringList availablePeriodKeys(const QList<PlanTier>& tiers);

// "省{0}%" for the largest saving of a period against monthly prices when it
// is at least 5 %; none for a key of one month or none, or below 5 %.
std::optional<QString> periodSavingText(const QString& key, const QList<PlanTier>& tiers);

// The plan has a tag that marks it as recommended (isPopularTag).
bool hasPopularTag(const PlanInfo& plan);

// The plan shown as chosen until the user taps one: an upgrade over the current
// tier, else a recommended one, else the second.
std::optional<PlanTier> defaultPlanSelection(const QList<PlanTier>& tiers,
                                             const std::optional<PlanTier>& current);

// "开通", "续费", "升级到" or "切换到", translated.
QString buyVerb(const PlanTier& shown, const std::optional<PlanTier>& current);

// The currency symbol followed by the amount with two decimals.
QString formatPlanPrice(qint64 cents, const QString& currencySymbol);

// The round mark of a payment method.
struct PaymentGlyph {
    QString glyph;
    QRgb circle;
    QRgb color;
};
PaymentGlyph paymentMethodGlyph(const QString& methodName);

// The method whose id is chosen, else the first one, else none.
std::optional<PaymentMethod> shownPaymentMethod(const QList<PaymentMethod>& methods,
                                                std::optional<qint64> selectedId);

// The payment method tiles: methodId, name, glyph, circle, glyphColor, selected.
QList<QByteArray> paymentMethodRoles();
QList<QVariantHash> paymentMethodRows(const QList<PaymentMethod>& methods,
                                      const std::optional<PaymentMethod>& shown);

}  // namespace tovira
