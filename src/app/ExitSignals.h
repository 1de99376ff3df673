#pragma once

#include <functional>

namespace tovira {

// SIGTERM (what a desktop session sends at logout) and SIGINT (Ctrl+C) take
// the window's own exit road, so the connection stops and the system proxy
// goes off before the program ends: the first one runs `exitRequest` on the
// event loop, a second one quits the event loop at once. Elsewhere than on
// Unix it does nothing.
void routeExitSignals(std::function<void()> exitRequest);

}  // namespace tovira
