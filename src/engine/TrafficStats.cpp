#include "engine/TrafficStats.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tovira {
namespace {

constexpr qint64 kMaxRate = qint64(1) << 40;
constexpr double kCounterLimit = 9223372036854775808.0;  // 2^63

// An absent counter is 0; one of another kind spoils the sample.
std::optional<qint64> counter(const QJsonObject& entry, QLatin1String name)
{
    const QJsonValue value = entry.value(name);
    if (value.isUndefined() || value.isNull())
        return 0;
    if (!value.isDouble())
        return std::nullopt;
    // Counters at or beyond the range of qint64 are held at its ends instead of
    // being converted with undefined behaviour.
    const double number = std::trunc(value.toDouble());
    if (std::isnan(number))
        return std::nullopt;
    if (number >= kCounterLimit)
        return std::numeric_limits<qint64>::max();
    if (number <= -kCounterLimit)
        return std::numeric_limits<qint64>::min();
    return qint64(number);
}

qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

bool isObjectOrAbsent(const QJsonValue& value)
{
    return value.isObject() || value.isUndefined() || value.isNull();
}

}  // namespace

bool OutboundTraffic::addOutboundTraffic(const QString& tag, const QJsonValue& entry)
{
    if (tag == QLatin1String("direct") || tag == QLatin1String("block") || !entry.isObject())
        return true;
    const QJsonObject object = entry.toObject();
    const auto uplink = counter(object, QLatin1String("uplink"));
    const auto downlink = counter(object, QLatin1String("downlink"));
    if (!uplink || !downlink)
        return false;
    up = saturatingAdd(up, *uplink);
    down = saturatingAdd(down, *downlink);
    return true;
}

std::optional<OutboundTraffic> readOutboundTraffic(const QByteArray& document)
{
    const QJsonDocument json = QJsonDocument::fromJson(document);
    if (!json.isObject())
        return std::nullopt;
    const QJsonValue stats = json.object().value(QLatin1String("stats"));
    if (!isObjectOrAbsent(stats))
        return std::nullopt;
    const QJsonValue outbound = stats.toObject().value(QLatin1String("outbound"));
    if (!isObjectOrAbsent(outbound))
        return std::nullopt;
    OutboundTraffic traffic;
    const QJsonObject entries = outbound.toObject();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (!traffic.addOutboundTraffic(it.key(), it.value()))
            return std::nullopt;
    }
    return traffic;
}

std::optional<qint64> trafficRate(qint64 previousTotal, qint64 total, qint64 elapsedMs)
{
    if (elapsedMs <= 0)
        return std::nullopt;
    const double rate = std::round(double(total - previousTotal) / (double(elapsedMs) / 1000.0));
    return qint64(std::clamp(rate, 0.0, double(kMaxRate)));
}

}  // namespace tovira
