/*
 * Picks one node out of a list: the first proper one, the fastest one or the least loaded one.
 * bestNode ranks by measured latency and turns to defaultNode when nothing was measured, while
 * leastLoadedNode ranks by the panel's statuses. Both read statuses through peek, whose pointers
 * hold because the map doesn't change during the call, and copy only the winner.
 */
#include "app/models/NodeChoice.h"

#include <QRegularExpression>

namespace tovira {
namespace {

// A latency that loses to every real one.
constexpr int kNoScore = 1 << 30;
// Added to the latency of a node that is this busy, so any quieter node wins.
constexpr int kBusyLoad = 85;
constexpr int kBusyPenalty = 100000;

}  // namespace

bool isSubscriptionInfoEntry(const QString& name)
{
    // Anchored at the start, so the words count only at the head of a name or right after one
    // bracketed prefix: both "剩余流量：10 GB" and "[vless] 剩余流量：10 GB" match.
    static const QRegularExpression info(
        QStringLiteral("^\\s*(?:\\[[^\\]]*\\]\\s*)?"
                       "(?:剩余流量：|距离下次重置剩余：|套餐到期：|过滤掉\\d+条线路)"));
    return info.match(name).hasMatch();
}

std::optional<NodeInfo> defaultNode(const QList<NodeInfo>& nodes)
{
    for (const NodeInfo& node : nodes) {
        if (!isSubscriptionInfoEntry(node.name))
            return node;
    }
    return std::nullopt;
}

std::optional<NodeInfo> bestNode(const QList<NodeInfo>& candidates,
                                 const QHash<QString, int>& latencies,
                                 const NodeStatusMap& statuses)
{
    if (candidates.isEmpty())
        return std::nullopt;
    const NodeInfo* best = nullptr;
    int bestScore = kNoScore;
    for (const NodeInfo& node : candidates) {
        // The default of -1 lets a node never measured fail the same test as one whose probe
        // failed.
        const int latency = latencies.value(node.name, -1);
        if (latency < 0 || isSubscriptionInfoEntry(node.name))
            continue;
        const NodeStatus* status = statuses.peek(node.name);
        const int load = status ? status->load : 0;
        // A 40 ms node at load 85 scores 100040 and loses to a 900 ms node at load 84; among busy
        // nodes latency still decides. A node without a status has load 0 and so no penalty.
        const int score = load < kBusyLoad ? latency : latency + kBusyPenalty;
        if (score < bestScore) {
            best = &node;
            bestScore = score;
        }
    }
    if (best)
        return *best;
    return defaultNode(candidates).value_or(candidates.first());
}

std::optional<NodeInfo> leastLoadedNode(const QList<NodeInfo>& nodes,
                                        const QHash<QString, int>& latencies,
                                        const NodeStatusMap& statuses,
                                        const std::optional<QString>& except)
{
    // Called for every latency batch of a sweep over many nodes: no copies.
    const NodeInfo* best = nullptr;
    const NodeStatus* bestStatus = nullptr;
    for (const NodeInfo& node : nodes) {
        if (except && node.name == *except)
            continue;
        const NodeStatus* status = statuses.peek(node.name);
        // A node never pinged counts as reachable.
        if (!status || latencies.value(node.name, 0) < 0)
            continue;
        // best and bestStatus are set together, so testing best first also guards the reads of
        // bestStatus.
        if (!best || status->load < bestStatus->load ||
            (status->load == bestStatus->load && status->online < bestStatus->online)) {
            best = &node;
            bestStatus = status;
        }
    }
    return best ? std::optional<NodeInfo>(*best) : std::nullopt;
}

}  // namespace tovira
