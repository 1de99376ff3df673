/*
 * Reads a dedicated plan's name as a region and a product, and compares the price of a longer
 * duration with the monthly one. The functions keep no state; the patterns and the duration table
 * are static locals built once, on first use. Fallback labels are translated at the call, so a
 * stored result keeps the language it was made in.
 */
#include "ui/plans/ExclusiveRules.h"

#include "app/base/Localisation.h"

#include <cmath>

namespace tovira {

const QRegularExpression& exclusiveNameSeparators()
{
    static const QRegularExpression pattern(QStringLiteral("[\\s·・\\-_|/:：]+"));
    return pattern;
}

ExclusiveProduct parseExclusiveProduct(const PlanInfo& plan)
{
    QString rest = plan.name.trimmed();
    const QString word = QStringLiteral("独享");
    if (rest.startsWith(word))
        rest = rest.mid(word.size());
    // The anchor takes the word away only at the start; the same word later in the name stays part
    // of a token.
    static const QRegularExpression lineWord(QStringLiteral("^(线路|专线)"));
    rest.remove(lineWord);
    const QStringList tokens = rest.split(exclusiveNameSeparators(), Qt::SkipEmptyParts);

    ExclusiveProduct product;
    product.plan = plan;
    product.country = countryOfName(rest);
    if (!product.country.code().isEmpty())
        product.region = product.country.name();
    else if (!tokens.isEmpty())
        product.region = tokens.first();
    else
        product.region = translate(QStringLiteral("其他"));
    // The first token counts as the region even when the country lookup supplied the name.
    // Separators come back as single spaces: "日本-东京|高速" gives "东京 高速".
    product.product = tokens.size() < 2 ? translate(QStringLiteral("标准型"))
                                        : tokens.mid(1).join(QLatin1Char(' '));
    return product;
}

const QList<ExclusiveDuration>& exclusiveDurations()
{
    static const QList<ExclusiveDuration> durations{
        {QStringLiteral("month_price"), 30, 1},
        {QStringLiteral("quarter_price"), 90, 3},
        {QStringLiteral("half_year_price"), 180, 6},
        {QStringLiteral("year_price"), 365, 12},
    };
    return durations;
}

std::optional<QString> exclusiveDiscountText(const PlanInfo& plan, const QString& durationKey)
{
    const auto monthly = plan.price(QStringLiteral("month_price"));
    const auto price = plan.price(durationKey);
    // Stays 0 for a key outside the table, which the check below turns into no discount.
    int months = 0;
    for (const ExclusiveDuration& duration : exclusiveDurations()) {
        if (duration.key == durationKey)
            months = duration.months;
    }
    // A monthly price of 0 would divide by zero: no discount to speak of.
    if (!monthly || *monthly <= 0 || !price || months <= 1)
        return std::nullopt;
    // For 1000 a month and 2550 a quarter this is 2550 / 3000 = 0.85, shown as "8.5" with 15
    // percent saved.
    const double ratio = double(*price) / (double(*monthly) * months);
    if (ratio >= 0.995)
        return std::nullopt;
    // {0} is the factor in tenths ("8.5"); {1} the share saved in percent, for
    // languages that do not count in tenths.
    return translate(QStringLiteral("{0} 折"), {QString::number(ratio * 10.0, 'f', 1),
                                                qlonglong(std::llround((1.0 - ratio) * 100.0))});
}

QString exclusiveProductSubtitle(const PlanInfo& plan)
{
    const QString content = plan.content;
    return content.section(QLatin1Char('\n'), 0, 0).trimmed();
}

}  // namespace tovira
