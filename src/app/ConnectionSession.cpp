/*
 * Keeps the books of one connection session: status ticks are integrated into byte totals from
 * start to close, and close turns them into a record. The start time doubles as the running flag.
 * The health-check flag and failure count are separate; start and close leave them as they are.
 */
#include "app/ConnectionSession.h"

#include <cmath>
#include <utility>

namespace tovira {
namespace {

// Rates further apart than this say nothing about the traffic in between
// (the program slept, or the ticks stalled).
constexpr double kMaxRateGapSeconds = 5.0;
constexpr int kFailuresBeforeFailover = 2;

}  // namespace

void ConnectionSession::start(const QDateTime& now, std::optional<QString> nodeName,
                              qint64 uploadAtStart, qint64 downloadAtStart)
{
    m_startedAt = now;
    m_nodeName = std::move(nodeName);
    m_uploadAtStart = uploadAtStart;
    m_downloadAtStart = downloadAtStart;
    m_upBytes = 0;
    m_downBytes = 0;
    // Without an earlier sample the first tick adds no bytes and only marks where the next gap
    // begins.
    m_lastRateSampleAt.reset();
    m_latencies.clear();
}

void ConnectionSession::addRates(const ConnectionStatus& status, const QDateTime& now)
{
    if (!status.downRate())
        return;
    const double gap = m_lastRateSampleAt ? double(m_lastRateSampleAt->msecsTo(now)) / 1000.0 : 0.0;
    if (gap > 0 && gap < kMaxRateGapSeconds) {
        // A rate of 1000 over a gap of 1.5 s adds 1500; a gap of 5 s or more, or a clock set back,
        // adds nothing.
        m_downBytes += std::llround(double(*status.downRate()) * gap);
        m_upBytes += std::llround(double(status.upRate().value_or(0)) * gap);
    }
    m_lastRateSampleAt = now;
}

std::optional<SessionRecord> ConnectionSession::close(const QDateTime& now)
{
    if (!m_startedAt)
        return std::nullopt;
    const auto duration = std::chrono::milliseconds(m_startedAt->msecsTo(now));
    // From here a second close returns nothing, so a session gives one record.
    m_startedAt.reset();
    std::optional<int> average;
    if (!m_latencies.isEmpty()) {
        double sum = 0;
        for (const int latency : std::as_const(m_latencies)) sum += latency;
        // Latencies 40 and 45 average 42.5 and are recorded as 43.
        average = int(std::lround(sum / double(m_latencies.size())));
    }
    return SessionRecord::make({.live = false,
                                .nodeName = m_nodeName,
                                .duration = duration,
                                .averageLatency = average,
                                .upBytes = m_upBytes,
                                .downBytes = m_downBytes});
}

SessionRecord ConnectionSession::liveRecord() const
{
    return SessionRecord::make({.live = true, .nodeName = m_nodeName});
}

bool ConnectionSession::beginHealthCheck()
{
    if (m_healthCheckBusy)
        return false;
    m_healthCheckBusy = true;
    return true;
}

bool ConnectionSession::failedHealthCheck()
{
    // The first failure only counts; the second in a row answers true.
    if (++m_healthFailures < kFailuresBeforeFailover)
        return false;
    m_healthFailures = 0;
    return true;
}

}  // namespace tovira
