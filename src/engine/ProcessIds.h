#pragma once

#include <QString>
#include <QStringList>

namespace tovira {

// The executable of a running process, empty when it is gone or unknown.
QString executableOfProcess(qint64 pid);

// True when the process runs exactly this executable. A process id read from a
// file may belong to any program after a reboot; only this check makes it safe
// to signal it.
bool processRunsExecutable(qint64 pid, const QString& executable);

// The arguments a running process was started with (its program's name
// first); empty when it is gone, unknown or not readable here.
QStringList argumentsOfProcess(qint64 pid);

// True when the process runs exactly this executable and names this file among
// its arguments: the user may run the same executable for purposes of their
// own, with files of their own. Where arguments cannot be read, the executable
// alone decides.
bool processRunsExecutableWith(qint64 pid, const QString& executable, const QString& file);

// Asks a process to end (SIGTERM; on Windows there is no polite request for a
// console program, so both end it at once).
void terminateProcess(qint64 pid);
void killProcess(qint64 pid);

}  // namespace tovira
