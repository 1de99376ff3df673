#pragma once

class QQmlApplicationEngine;

namespace tovira {

// For the idle benchmark only: when TOVIRA_REPORT_IDLE_FRAMES is set, waits
// until the first window has drawn nothing for 4 s (the demo data answers
// after pauses of up to about 3 s, at most 30 s in all), then
// counts the frames it draws in the next 5 s and the GUI thread's CPU time
// over them, prints one line to stderr and ends the program:
//   "idle settled-ns=T frames=N cpu-ms=C span-ms=S" (T on the monotonic
//   clock, the last frame before the quiet stretch; "settled-ns=-1" when the
//   window never fell quiet).
// With TOVIRA_IDLE_TAB=n the probe first waits for the engine to report
// "CONNECTED" and then shows main tab n, so a connected window can be
// measured on another tab than the one it started on. TOVIRA_IDLE_TRACE
// adds a "frame-ns=T" line for every frame.
void reportIdleFramesIfAsked(QQmlApplicationEngine& engine);

// For the start-up benchmark: when TOVIRA_REPORT_TABS_MEMORY is set, shows
// every main tab once, back to the first, prints
// "tabs-shown rss-kb=R hwm-kb=P" (P the peak) to stderr and ends the program.
// TOVIRA_TABS_TRACE adds, as the tour leaves each tab, a line
// "tab-left tab=n rss-kb=R hwm-kb=P anon-kb=A file-kb=F" (resident memory in
// all, its peak, and its anonymous and file-backed parts).
void reportTabsMemoryIfAsked(QQmlApplicationEngine& engine);

}  // namespace tovira
