/*
 * Turns byte counts into short display text in steps of 1024, and splits that text into number and
 * unit.
 */
#include "app/base/ByteText.h"

#include <QRegularExpression>

#include <array>

namespace tovira {

QString formatBytes(qint64 bytes)
{
    static const std::array<const char*, 5> units{"B", "KB", "MB", "GB", "TB"};
    static const std::array<int, 5> decimals{0, 0, 1, 2, 2};
    double value = double(bytes);
    std::size_t unit = 0;
    // Division stops at TB, so larger counts keep growing there.
    while (value >= 1024.0 && unit < units.size() - 1) {
        value /= 1024.0;
        ++unit;
    }
    QString text = QString::number(value, 'f', decimals[unit]);
    // Only fractions are trimmed, 1.50 to 1.5 and 2.00 to 2; unchecked, "100" would become "1".
    if (text.contains(QLatin1Char('.'))) {
        static const QRegularExpression trailing(QStringLiteral("\\.?0+$"));
        text.remove(trailing);
    }
    return text + QLatin1Char(' ') + QLatin1String(units[unit]);
}

std::pair<QString, QString> splitByteText(qint64 bytes)
{
    const QString text = formatBytes(bytes);
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return {text, QString()};
    return {text.left(blank), text.mid(blank + 1)};
}

}  // namespace tovira
