/*
 * Converts loosely typed JSON values into integers, texts and local times. Numbers may arrive as
 * JSON numbers or as text, and both end in the same rounding step, which saturates large values
 * and throws for those that are not finite. The range-checked readers first ask whether a value
 * holds a number at all, then convert it and drop what lies outside the limits; counts, amounts
 * and times are built on them.
 */
#include "app/models/JsonConvert.h"

#include <QJsonArray>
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
    // Both tests include the limit itself, so whatever passes them fits into qint64 when rounded.
    if (value >= kLimit)
        return std::numeric_limits<qint64>::max();
    if (value <= -kLimit)
        return std::numeric_limits<qint64>::min();
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    return std::llround(value);
}

bool isIntegerValue(const QJsonValue& value)
{
    // Qt hands out a number held as an integer as LongLong. Reading it that way keeps digits a
    // double would lose: 9007199254740993 would become 9007199254740992.
    return value.toVariant().typeId() == QMetaType::LongLong;
}

enum class NumberText { number, noIntegerValue, none };

struct ParsedNumber {
    // `value` has a meaning only when kind is `number`.
    NumberText kind = NumberText::none;
    double value = 0;
};

ParsedNumber readNumberText(const QString& text)
{
    const QString trimmed = text.trimmed();
    static const QLocale locale = [] {
        QLocale c = QLocale::c();
        // Without this option "1,000" would read as 1000; with it, the text is no number.
        c.setNumberOptions(QLocale::RejectGroupSeparator);
        return c;
    }();
    bool ok = false;
    const double number = locale.toDouble(trimmed, &ok);
    if (ok)
        return {NumberText::number, number};
    // The C locale reports an overflowing exponent as a failure with an infinite
    // result; that is a number without an integer value, not a non-number.
    if (std::isinf(number))
        return {NumberText::noIntegerValue};
    const QString lower = trimmed.toLower();
    if (lower == QLatin1String("nan") || lower == QLatin1String("infinity") ||
        lower == QLatin1String("-infinity") || lower == QLatin1String("+infinity"))
        return {NumberText::noIntegerValue};
    return {};
}

qint64 parseNumberText(const QString& text)
{
    const ParsedNumber parsed = readNumberText(text);
    if (parsed.kind == NumberText::noIntegerValue)
        throw JsonConversionError("number without an integer value");
    // Text that is no number counts as 0, unlike "nan", which throws.
    return parsed.kind == NumberText::number ? roundToInt(parsed.value) : 0;
}

// A number, or a text that reads as one (also one without an integer value,
// which jsonToInt refuses).
bool holdsNumber(const QJsonValue& value)
{
    if (value.isDouble())
        return true;
    return value.isString() && readNumberText(value.toString()).kind != NumberText::none;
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
            // A bool, list or object also ends here; true becomes the text "true", which is no
            // number, and so gives 0.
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
            // Uses the fewest digits that still read back as the same double, so 0.1 stays "0.1".
            return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        case QJsonValue::Array:
        case QJsonValue::Object:
            return fallback;
    }
    return fallback;
}

std::optional<QString> jsonOptionalText(const QJsonValue& value)
{
    if (value.isNull() || value.isUndefined() || value.isArray() || value.isObject())
        return std::nullopt;
    return jsonText(value);
}

std::optional<qint64> jsonOptionalInt(const QJsonValue& value)
{
    // Only null and missing count as absent; an unreadable text such as "abc" gives 0, not
    // nullopt.
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    return jsonToInt(value);
}

QStringList jsonTextList(const QJsonValue& value)
{
    QStringList items;
    if (!value.isArray())
        return items;
    for (const QJsonValue item : value.toArray()) {
        // Nulls, lists and objects are left out, so positions can shift: ["a", null, 7] gives "a"
        // and "7".
        if (auto text = jsonOptionalText(item))
            items.append(std::move(*text));
    }
    return items;
}

std::optional<qint64> jsonReadableInt(const QJsonValue& value, qint64 minimum, qint64 maximum)
{
    // Asked before converting, because jsonToInt alone would turn "abc" into a 0 that looks like a
    // real value. A text such as "nan" passes this test and throws in the next step.
    if (!holdsNumber(value))
        return std::nullopt;
    const qint64 number = jsonToInt(value);
    if (number < minimum || number > maximum)
        return std::nullopt;
    return number;
}

qint64 jsonCount(const QJsonValue& value)
{
    // A value above the limit becomes 0 and is not cut down to the limit.
    return jsonReadableInt(value, 0, kMaxCount).value_or(0);
}

qint64 jsonAmount(const QJsonValue& value)
{
    return jsonReadableInt(value, 0, kMaxAmountCents).value_or(0);
}

std::optional<QDateTime> jsonLocalTime(const QJsonValue& value, qint64 minimum)
{
    // The upper limit is checked on the seconds, before a date is made from them.
    if (const auto seconds = jsonReadableInt(value, minimum, kMaxUnixSeconds))
        return localTimeFromUnixSeconds(*seconds);
    return std::nullopt;
}

QDateTime localTimeFromUnixSeconds(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime);
}

}  // namespace tovira
