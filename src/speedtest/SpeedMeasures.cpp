/*
 * Does the arithmetic and the parsing of a speed test as functions without shared state: round
 * times become latency and jitter, byte counts become Mbit/s, and the service's headers and JSON
 * answer become labels. Input that yields no result comes back as an empty optional or an empty
 * string, so callers must check before use.
 */
#include "speedtest/SpeedMeasures.h"

#include "engine/LatencyProbes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>

namespace tovira {
namespace {

// The JSON value's text form; absent and null give an empty text.
QString jsonText(const QJsonValue& value)
{
    switch (value.type()) {
        case QJsonValue::String:
            return value.toString();
        case QJsonValue::Bool:
            return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        case QJsonValue::Double: {
            const double number = value.toDouble();
            // Whole numbers are written without a fraction; others get 17 significant digits,
            // enough to read back the same double.
            if (std::floor(number) == number && std::abs(number) < 1e15)
                return QString::number(qint64(number));
            return QString::number(number, 'g', 17);
        }
        case QJsonValue::Array:
        case QJsonValue::Object: {
            const QJsonDocument document =
                value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
            return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
        }
        default:
            return {};
    }
}

}  // namespace

std::optional<LatencyResult> latencyResult(const QList<double>& samples)
{
    if (samples.isEmpty())
        return std::nullopt;
    // Sorts a copy, because the jitter below needs the order measured. Example: 20, 30, 24 gives a
    // ping of 24 and a jitter of (10 + 6) / 2 = 8.
    QList<double> sorted = samples;
    std::sort(sorted.begin(), sorted.end());
    LatencyResult result;
    result.pingMs = sorted[sorted.size() / 2];
    // A single round has no step to compare and leaves the jitter at 0.
    if (samples.size() >= 2) {
        double sum = 0;
        for (qsizetype i = 1; i < samples.size(); ++i) sum += std::abs(samples[i] - samples[i - 1]);
        result.jitterMs = sum / double(samples.size() - 1);
    }
    return result;
}

double correctedRoundMs(double measuredMs, const QByteArray& serverTiming)
{
    const std::optional<double> duration = serverTimingDuration(serverTiming);
    // With a reported 12 ms, 30 becomes 18; with 8 ms, 5 becomes 0.5 rather than negative.
    return duration ? std::max(measuredMs - *duration, 0.5) : measuredMs;
}

QString rayLocationCode(const QByteArray& cfRay)
{
    const qsizetype dash = cfRay.lastIndexOf('-');
    return dash < 0 ? QString() : QString::fromLatin1(cfRay.mid(dash + 1));
}

std::optional<SpeedServerMeta> parseSpeedServerMeta(const QByteArray& body)
{
    auto decoder = QStringDecoder(QStringDecoder::Utf8);
    // The decoder works lazily: converting to QString runs it, so this must stay a QString and
    // come before hasError().
    const QString text = decoder.decode(body);
    if (decoder.hasError())
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    QStringList parts;
    for (const char* key : {"city", "colo"}) {
        const QString part = jsonText(object.value(QLatin1String(key)));
        if (!part.isEmpty())
            parts.append(part);
    }
    SpeedServerMeta meta;
    meta.serverLabel = parts.join(QStringLiteral(" · "));
    const QJsonValue address = object.value(QLatin1String("clientIp"));
    // An empty string still counts as an address; only absent and null leave it unset.
    if (!address.isUndefined() && !address.isNull())
        meta.clientAddress = jsonText(address);
    return meta;
}

double smoothedMbps(double previous, double instant)
{
    // A previous value of 0 means there is nothing to smooth yet. Example: 100 followed by 200
    // gives 65 + 70 = 135.
    return previous != 0 ? 0.65 * previous + 0.35 * instant : instant;
}

double transferResultMbps(qint64 bytes, double endSeconds, qint64 markBytes, double markSeconds)
{
    // A markSeconds of 0 stands for no mark. Example: 10,000,000 bytes at 6 s with 1,000,000 at
    // 1.5 s gives 9,000,000 * 8 / 4.5 s = 16 Mbit/s.
    if (markSeconds != 0 && endSeconds - markSeconds >= 0.5)
        return double(std::max<qint64>(bytes - markBytes, 0)) * 8 / (endSeconds - markSeconds) /
               1e6;
    // The floor of 1 ms keeps a phase without duration from dividing by zero.
    return double(std::max<qint64>(bytes, 0)) * 8 / std::max(endSeconds, 0.001) / 1e6;
}

}  // namespace tovira
