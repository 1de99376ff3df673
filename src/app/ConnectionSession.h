#pragma once

#include "engine/ConnectionStatus.h"
#include "engine/SessionRecord.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace tovira {

// The bookkeeping of the connection that runs: the session's start, node and
// traffic, the latencies its health checks measured, and the checks' own
// single-flight flag and failure count. The application state publishes what
// it answers; nothing here notifies.
class ConnectionSession {
public:
    // A session starts with the account's panel traffic counters, which a
    // later panel load compares against.
    void start(const QDateTime& now, std::optional<QString> nodeName, qint64 uploadAtStart,
               qint64 downloadAtStart);
    bool running() const { return m_startedAt.has_value(); }
    // After a reconnect of the program's own the session runs on another node.
    void moveTo(std::optional<QString> nodeName) { m_nodeName = std::move(nodeName); }
    // Integrates a status tick's rates into the traffic; ticks too far apart
    // say nothing about the traffic in between.
    void addRates(const ConnectionStatus& status, const QDateTime& now);
    void addLatency(int latency) { m_latencies.append(latency); }
    // Ends the session: its closed record, none when none runs.
    std::optional<SessionRecord> close(const QDateTime& now);

    // The live record of the session as it starts.
    SessionRecord liveRecord() const;
    const std::optional<QString>& nodeName() const { return m_nodeName; }
    qint64 uploadAtStart() const { return m_uploadAtStart; }
    qint64 downloadAtStart() const { return m_downloadAtStart; }
    qint64 upBytes() const { return m_upBytes; }
    qint64 downBytes() const { return m_downBytes; }

    // Health checks run one at a time: false while one runs.
    bool beginHealthCheck();
    void endHealthCheck() { m_healthCheckBusy = false; }
    bool healthCheckBusy() const { return m_healthCheckBusy; }
    // Counts a failed check; true when enough failed in a row to switch to the
    // mainland alternative (and the count starts again).
    bool failedHealthCheck();
    void passedHealthCheck() { m_healthFailures = 0; }

private:
    std::optional<QDateTime> m_startedAt;
    std::optional<QString> m_nodeName;
    qint64 m_uploadAtStart = 0;
    qint64 m_downloadAtStart = 0;
    qint64 m_upBytes = 0;
    qint64 m_downBytes = 0;
    std::optional<QDateTime> m_lastRateSampleAt;
    QList<int> m_latencies;
    bool m_healthCheckBusy = false;
    int m_healthFailures = 0;
};

}  // namespace tovira
