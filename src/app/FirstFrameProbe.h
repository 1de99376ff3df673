#pragma once

class QQmlApplicationEngine;

namespace tovira {

// For the start-up benchmark only: when TOVIRA_REPORT_FIRST_FRAME is set, the
// first frame of the first window prints the monotonic clock and the resident
// memory to stderr and ends the program.
void reportFirstFrameIfAsked(QQmlApplicationEngine& engine);

}  // namespace tovira
