#pragma once

class QQmlApplicationEngine;

namespace tovira {

// For the idle benchmark only: when TOVIRA_REPORT_IDLE_FRAMES is set, lets the
// first window settle for 3 s, then counts the frames it draws in the next
// 5 s, prints "idle-frames=N" to stderr and ends the program. A window where
// nothing moves draws none.
void reportIdleFramesIfAsked(QQmlApplicationEngine& engine);

}  // namespace tovira
