#pragma once

class QQmlApplicationEngine;

namespace tovira {

// For the start-up benchmark only: when TOVIRA_REPORT_FIRST_FRAME is set, the
// first frame of the first window prints the monotonic clock and the resident
// memory to stderr and ends the program.
void reportFirstFrameIfAsked(QQmlApplicationEngine& engine);

// A figure of /proc/self/status in kilobytes ("VmRSS:", "VmHWM:"), -1 when
// it cannot be read.
long statusKilobytes(const char* field);

}  // namespace tovira
