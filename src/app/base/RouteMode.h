#pragma once

namespace tovira {

// The routing modes: smart sends mainland and private traffic direct, global
// sends everything through the node.
enum class RouteMode { smart, global };

}  // namespace tovira
