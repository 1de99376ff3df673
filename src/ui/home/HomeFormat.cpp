/*
 * Formats byte counts, durations and addresses for display, using nothing but the argument and,
 * for durations, the current translation.
 */
#include "ui/home/HomeFormat.h"

#include "app/base/Localisation.h"

namespace tovira {

QString formatSessionBytes(qint64 bytes)
{
    constexpr qint64 kib = 1024;
    constexpr qint64 mib = kib * 1024;
    constexpr qint64 gib = mib * 1024;
    if (bytes >= gib)
        return QString::number(double(bytes) / double(gib), 'f', 2) + QStringLiteral("|GB");
    if (bytes < mib)
        return QString::number(double(bytes) / double(kib), 'f', 0) + QStringLiteral("|KB");
    // One decimal below 100 MiB, none from there on: 1468006 bytes give "1.4|MB", 209715200 give
    // "200|MB".
    const int decimals = bytes < 100 * mib ? 1 : 0;
    return QString::number(double(bytes) / double(mib), 'f', decimals) + QStringLiteral("|MB");
}

QString formatSessionDuration(std::chrono::milliseconds span)
{
    using namespace std::chrono;
    const qint64 h = duration_cast<hours>(span).count();
    const qint64 m = duration_cast<minutes>(span).count();
    const qint64 s = duration_cast<seconds>(span).count();
    // From one hour up the seconds are dropped: 3725 s has h = 1 and m = 62, shown as 1 hour and
    // 62 % 60 = 2 minutes.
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
        // Separators are kept, so the masked text has the length and shape of the address.
        if (c.isDigit() || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
            (c >= QLatin1Char('A') && c <= QLatin1Char('F')))
            c = QChar(0x2022);
    }
    return masked;
}

}  // namespace tovira
