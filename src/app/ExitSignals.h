#pragma once

#include <functional>

namespace tovira {

// SIGTERM (what a desktop session sends at logout), SIGHUP (its terminal or
// session gone) and SIGINT (Ctrl+C) take
// the window's own exit road, so the connection stops and the system proxy
// goes off before the program ends: the first one runs `exitRequest` on the
// event loop, a second one quits the event loop at once. Elsewhere than on
// Unix it does nothing.
void routeExitSignals(std::function<void()> exitRequest);

// Runs `lastStep` once when the process ends through exit(), as the toolkit
// ends it from inside its display connection when the display goes away. The
// step runs without the event loop and must bound its own time.
void runOnForcedExit(std::function<void()> lastStep);

}  // namespace tovira
