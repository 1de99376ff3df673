#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace tovira {

// Outbound traffic totals, summed over the core's outbound tags.
struct OutboundTraffic {
    qint64 up = 0;
    qint64 down = 0;

    // Adds one entry of the metrics' `outbound` object; "direct" and "block"
    // do not count. False when the entry is not shaped as expected.
    bool addOutboundTraffic(const QString& tag, const QJsonValue& entry);
};

// The totals of a metrics document ({"stats": {"outbound": {tag: {uplink,
// downlink}}}}); none when the document is not a JSON object of that shape. A
// document without `stats` or `outbound` sums to 0.
std::optional<OutboundTraffic> readOutboundTraffic(const QByteArray& document);

// Bytes per second between two totals `elapsedMs` apart, rounded and clamped
// to 0 … 2^40 (counters that went down read 0); none unless time has passed.
std::optional<qint64> trafficRate(qint64 previousTotal, qint64 total, qint64 elapsedMs);

}  // namespace tovira
