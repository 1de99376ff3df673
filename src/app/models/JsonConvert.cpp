#include "app/models/JsonConvert.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <cmath>
#include <limits>

namespace tovira {
namespace {

qint64 roundToInt(double value)
{
    if (!std::isfinite(value))
        throw JsonConversionError("number without an integer value");
    // Out-of-range magnitudes saturate instead of overflowing.
    constexpr double kLimit = 9.2233720368547748e18;
    if (value >= kLimit)
        return std::numeric_limits<qint64>::max();
    if (value <= -kLimit)
        return std::numeric_limits<qint64>::min();
    return std::llround(value);
}

bool isIntegerValue(const QJsonValue& value)
{
    return value.toVariant().typeId() == QMetaType::LongLong;
}

qint64 parseNumberText(const QString& text)
{
    const QString trimmed = text.trimmed();
    static const QLocale locale = [] {
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::RejectGroupSeparator);
        return c;
    }();
    bool ok = false;
    const double number = locale.toDouble(trimmed, &ok);
    if (ok)
        return roundToInt(number);
    // The C locale reports an overflowing exponent as a failure with an infinite
    // result; that is a number without an integer value, not a non-number.
    if (std::isinf(number))
        throw JsonConversionError("number without an integer value");
    const QString lower = trimmed.toLower();
    if (lower == QLatin1String("nan") || lower == QLatin1String("infinity") ||
        lower == QLatin1String("-infinity") || lower == QLatin1String("+infinity"))
        throw JsonConversionError("number without an integer value");
    return 0;
}

}  // namespace

qint64 jsonToInt(const QJsonValue& value)
{
    switch (value.type()) {
        case QJsonValue::Null:
        case QJsonValue::Undefined:
            return 0;
        case QJsonValue::Double:
            return isIntegerValue(value) ? value.toInteger() : roundToInt(value.toDouble());
        default:
            return parseNumberText(jsonText(value));
    }
}

QString jsonText(const QJsonValue& value, const QString& fallback)
{
    switch (value.type()) {
        case QJsonValue::Null:
        case QJsonValue::Undefined:
            return fallback;
        case QJsonValue::String:
            return value.toString();
        case QJsonValue::Bool:
            return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        case QJsonValue::Double:
            if (isIntegerValue(value))
                return QString::number(value.toInteger());
            return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        case QJsonValue::Array:
            return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
        case QJsonValue::Object:
            return QString::fromUtf8(
                QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    }
    return fallback;
}

std::optional<QString> jsonOptionalText(const QJsonValue& value)
{
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    return jsonText(value);
}

std::optional<qint64> jsonOptionalInt(const QJsonValue& value)
{
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    return jsonToInt(value);
}

QStringList jsonTextList(const QJsonValue& value)
{
    QStringList items;
    if (!value.isArray())
        return items;
    for (const QJsonValue item : value.toArray()) items.append(jsonText(item));
    return items;
}

QDateTime localTimeFromUnixSeconds(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime);
}

}  // namespace tovira
