/*
 * Formats megabyte counts and cent amounts as display text; the variants with a unit or sign build
 * on the plain ones.
 */
#include "ui/rewards/RewardsFormat.h"

namespace tovira {

QString formatMegabytes(qint64 megabytes)
{
    if (megabytes < 1024)
        return QString::number(megabytes);
    if (megabytes % 1024 == 0)
        return QString::number(megabytes / 1024);
    return QString::number(double(megabytes) / 1024.0, 'f', 2);
}

QString formatMegabytesWithUnit(qint64 megabytes)
{
    // This threshold must match the one in formatMegabytes, or number and unit would disagree.
    return formatMegabytes(megabytes) +
           (megabytes < 1024 ? QStringLiteral(" MB") : QStringLiteral(" GB"));
}

QString formatCentsAmount(qint64 cents)
{
    return QString::number(double(cents) / 100.0, 'f', 2);
}

QString formatYuan(qint64 cents)
{
    return QStringLiteral("¥") + formatCentsAmount(cents);
}

}  // namespace tovira
