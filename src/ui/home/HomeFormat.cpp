#include "ui/home/HomeFormat.h"

#include "app/base/Localisation.h"

#include <QRegularExpression>

#include <array>
#include <cmath>

namespace tovira {

QString formatBytes(qint64 bytes)
{
    static const std::array<const char*, 5> units{"B", "KB", "MB", "GB", "TB"};
    static const std::array<int, 5> decimals{0, 0, 1, 2, 2};
    double value = double(bytes);
    std::size_t unit = 0;
    while (value >= 1024.0 && unit < units.size() - 1) {
        value /= 1024.0;
        ++unit;
    }
    QString text = QString::number(value, 'f', decimals[unit]);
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

std::optional<int> daysUntilExpiry(const SubscriptionInfo& subscription, const QDateTime& now)
{
    if (!subscription.expiresAt)
        return std::nullopt;
    const qint64 hours = now.secsTo(*subscription.expiresAt) / 3600;  // truncates toward zero
    const double days = std::ceil(double(hours) / 24.0);
    return int(std::clamp(days, 0.0, 99999.0));
}

std::optional<LockedNode> firstOfLockedNodes(const QList<LockedNode>& locked,
                                             const std::optional<QString>& name)
{
    if (locked.isEmpty())
        return std::nullopt;
    if (name) {
        for (const LockedNode& node : locked) {
            if (node.name == *name)
                return node;
        }
    }
    return locked.first();
}

QString formatSessionBytes(qint64 bytes)
{
    constexpr qint64 kib = 1024;
    constexpr qint64 mib = kib * 1024;
    constexpr qint64 gib = mib * 1024;
    if (bytes >= gib)
        return QString::number(double(bytes) / double(gib), 'f', 2) + QStringLiteral("|GB");
    if (bytes < mib)
        return QString::number(double(bytes) / double(kib), 'f', 0) + QStringLiteral("|KB");
    const int decimals = bytes < 100 * mib ? 1 : 0;
    return QString::number(double(bytes) / double(mib), 'f', decimals) + QStringLiteral("|MB");
}

QString formatSessionDuration(std::chrono::milliseconds span)
{
    using namespace std::chrono;
    const qint64 h = duration_cast<hours>(span).count();
    const qint64 m = duration_cast<minutes>(span).count();
    const qint64 s = duration_cast<seconds>(span).count();
    if (h > 0)
        return translate(QStringLiteral("{0}|小时|{1}|分"), {h, m % 60});
    if (m < 1)
        return translate(QStringLiteral("{0}|秒"), {s});
    return translate(QStringLiteral("{0}|分|{1}|秒"), {m, s % 60});
}

QString maskAddress(const QString& address)
{
    QString masked = address;
    for (QChar& c : masked) {
        if (c.isDigit() || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
            (c >= QLatin1Char('A') && c <= QLatin1Char('F')))
            c = QChar(0x2022);
    }
    return masked;
}

}  // namespace tovira
