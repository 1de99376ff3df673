#pragma once

#include <QString>

namespace tovira {

// The executable of a running process, empty when it is gone or unknown.
QString executableOfProcess(qint64 pid);

// True when the process runs exactly this executable. A process id read from a
// file may belong to any program after a reboot; only this check makes it safe
// to signal it.
bool processRunsExecutable(qint64 pid, const QString& executable);

// Asks a process to end (SIGTERM; on Windows there is no polite request for a
// console program, so both end it at once).
void terminateProcess(qint64 pid);
void killProcess(qint64 pid);

}  // namespace tovira
