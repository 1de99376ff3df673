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

// The usual text form of a value ("5" for 5, "true" for true, compact JSON for
// lists and objects); `fallback` for a missing or null value.
QString jsonText(const QJsonValue& value, const QString& fallback = {});

// Like jsonText, but none for a missing or null value.
std::optional<QString> jsonOptionalText(const QJsonValue& value);

// jsonToInt of a value, none when it is missing or null.
std::optional<qint64> jsonOptionalInt(const QJsonValue& value);

// Each item as text when the value is a list, else the empty list.
QStringList jsonTextList(const QJsonValue& value);

// Seconds since 1970-01-01 UTC as local time.
QDateTime localTimeFromUnixSeconds(qint64 seconds);

}  // namespace tovira
