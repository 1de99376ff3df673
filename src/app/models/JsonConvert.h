#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace tovira {

// Raised when a panel answer cannot be decoded at all: a number without an
// integer value, or a value of the wrong kind where a list or object is needed.
// The whole answer is then refused rather than decoded half.
class JsonConversionError : public std::runtime_error {
public:
    explicit JsonConversionError(const char* what) : std::runtime_error(what) {}
};

// Every number the panel sends, whatever its JSON kind: null → 0, integers as
// they are, reals rounded half away from zero, anything else read as the text of
// a real number (0 when it is none). Throws JsonConversionError for a real that
// has no integer value (infinite or not a number).
qint64 jsonToInt(const QJsonValue& value);

// The usual text form of a value ("5" for 5, "true" for true); `fallback` for a
// missing or null value and for a list or an object, whose JSON text is no
// text to show.
QString jsonText(const QJsonValue& value, const QString& fallback = {});

// Like jsonText, but none where jsonText gives its fallback.
std::optional<QString> jsonOptionalText(const QJsonValue& value);

// jsonToInt of a value, none when it is missing or null.
std::optional<qint64> jsonOptionalInt(const QJsonValue& value);

// Each item that has a text form, when the value is a list; else the empty list.
QStringList jsonTextList(const QJsonValue& value);

// Bounds beyond which a number of the panel is no real value: shown, it would
// only be a raw extreme (a streak of 9223372036854775807 days).
inline constexpr qint64 kMaxAmountCents = 1'000'000'000'000;  // ten thousand million
inline constexpr qint64 kMaxCount = 1'000'000'000;            // days, people, megabytes
inline constexpr qint64 kMaxUnixSeconds = 253'402'300'799;    // the end of year 9999

// jsonToInt of a value that is a number or the text of one and lies within
// [minimum, maximum]; none for a missing or null value, for anything else (text
// without a number, true, a list) and for a number beyond the bounds. Throws
// JsonConversionError as jsonToInt does.
std::optional<qint64> jsonReadableInt(const QJsonValue& value, qint64 minimum, qint64 maximum);

// A count (days, people, megabytes, percent) within [0, kMaxCount], else 0.
qint64 jsonCount(const QJsonValue& value);

// An amount in cents within [0, kMaxAmountCents], else 0.
qint64 jsonAmount(const QJsonValue& value);

// Seconds since 1970-01-01 UTC within [minimum, kMaxUnixSeconds] as local time;
// none for a missing value and for one that cannot be read as such a time.
std::optional<QDateTime> jsonLocalTime(const QJsonValue& value, qint64 minimum = 0);

// Seconds since 1970-01-01 UTC as local time.
QDateTime localTimeFromUnixSeconds(qint64 seconds);

}  // namespace tovira
