#pragma once

#include <QString>

namespace tovira {

// Megabytes as the month summary writes them: the integer below 1024, else
// gigabytes with two decimals, or none for a whole number (1536 -> "1.50").
QString formatMegabytes(qint64 megabytes);
// formatMegabytes followed by " MB" or " GB".
QString formatMegabytesWithUnit(qint64 megabytes);
// A commission amount in cents: always "¥" and two decimals, whatever the
// panel's currency ("¥12.50").
QString formatYuan(qint64 cents);
// Two decimals of a cent amount, without the sign ("12.50").
QString formatCentsAmount(qint64 cents);

}  // namespace tovira
