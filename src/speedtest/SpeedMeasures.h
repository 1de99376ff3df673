#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace tovira {

// Latency and jitter of a list of round times in the order measured.
struct LatencyResult {
    double pingMs = 0;    // the upper median
    double jitterMs = 0;  // mean step between consecutive rounds
};
std::optional<LatencyResult> latencyResult(const QList<double>& samples);

// One round's time less the processing time the service reports in its
// `server-timing` values (joined by ","), never below 0.5 ms; as measured when
// the header names no duration.
double correctedRoundMs(double measuredMs, const QByteArray& serverTiming);

// The location code at the end of a `cf-ray` value ("…-SIN"); empty without "-".
QString rayLocationCode(const QByteArray& cfRay);

// The service's metadata answer, or none when it is not UTF-8 JSON holding an
// object.
struct SpeedServerMeta {
    QString serverLabel;  // city and colo, the non-empty ones joined by " · "
    std::optional<QString> clientAddress;
};
std::optional<SpeedServerMeta> parseSpeedServerMeta(const QByteArray& body);

// The running figure of a transfer phase: the smoothed value of one 250 ms tick.
double smoothedMbps(double previous, double instant);

// The result of a transfer phase in Mbit/s: the bytes after the 1.5 s mark over
// the time after it when at least half a second followed the mark, else the
// whole phase's average; never below 0, as a counter that fell back after the
// mark would make it.
double transferResultMbps(qint64 bytes, double endSeconds, qint64 markBytes, double markSeconds);

}  // namespace tovira
