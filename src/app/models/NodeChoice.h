#pragma once

#include "app/models/NodeStatusMap.h"
#include "app/models/PanelRecords.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace tovira {

// Choosing a node to connect to from the latencies (ms, -1: the probe failed)
// and the statuses the state holds.

// The node with the lowest latency, a busy one only after every quieter one
// (the earlier wins a tie); nodes without a latency, or whose probe failed,
// take no part. The first candidate when none qualifies, none for no candidates.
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
