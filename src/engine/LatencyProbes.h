#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

#include "engine/ShareLink.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace tovira {

// Latency of a node's server for the node lists, in milliseconds, -1 when
// nothing could be measured. A vless/trojan/ss link over TLS WebSocket is
// measured by HTTPS requests, every other one by TCP connects to its server.
QCoro::Task<int> probeNodeLatency(QString link);

// HTTPS GETs to the link's WebSocket host (through the tunnel while it is up):
// a warm-up, then the smallest of three answered tries.
QCoro::Task<int> probeTlsWsLatency(ShareUri link);

// A round trip through the running tunnel to the speed-test service, less the
// service's own processing time; at least 1 ms, -1 on failure.
QCoro::Task<int> measureTunnelLatency();

// DNS (3 s) then three TCP connects (3 s each); the smallest time, -1 on failure.
QCoro::Task<int> probeTcpLatency(QString host, int port);

bool isIPv4Address(const QHostAddress& address);
// The fallback pick when the answer holds no IPv4 address.
std::optional<QHostAddress> firstResolvedAddress(const QList<QHostAddress>& addresses);
// The first IPv4 address of a DNS answer, else its first address.
std::optional<QHostAddress> chooseResolvedAddress(const QList<QHostAddress>& addresses);

// The processing time that a `server-timing` header reports, in milliseconds.
std::optional<double> serverTimingDuration(const QByteArray& serverTiming);

}  // namespace tovira
