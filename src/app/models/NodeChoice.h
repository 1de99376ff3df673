#pragma once

#include "app/models/NodeStatusMap.h"
#include "app/models/PanelRecords.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace tovira {

// Whether a subscription entry only carries account information: panels put
// copies of their first server named "剩余流量：…", "距离下次重置剩余：…",
// "套餐到期：…" or "过滤掉…条线路" in front of the list (under a protocol prefix
// such as "[vless]" when they add one). Such an entry is no choice of its own.
bool isSubscriptionInfoEntry(const QString& name);

// The node that stands chosen before the user picks one: the first that is not
// an information entry; none when there is no such node.
std::optional<NodeInfo> defaultNode(const QList<NodeInfo>& nodes);

// Choosing a node to connect to from the latencies (ms, -1: the probe failed)
// and the statuses the state holds. Information entries take no part.

// The node with the lowest latency, a busy one only after every quieter one
// (the earlier wins a tie); nodes without a latency, or whose probe failed,
// take no part. The default node of the candidates when none qualifies (the
// first when they are all information entries), none for no candidates.
std::optional<NodeInfo> bestNode(const QList<NodeInfo>& candidates,
                                 const QHash<QString, int>& latencies,
                                 const NodeStatusMap& statuses);

// The node with the lowest load, then the fewest users online (the earlier wins
// a full tie), skipping `except`, nodes without a status and nodes whose probe
// failed; a node never probed takes part.
std::optional<NodeInfo> leastLoadedNode(const QList<NodeInfo>& nodes,
                                        const QHash<QString, int>& latencies,
                                        const NodeStatusMap& statuses,
                                        const std::optional<QString>& except = std::nullopt);

}  // namespace tovira
