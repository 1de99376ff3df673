#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>

class QProcess;

namespace tovira {

struct ProcessResult {
    bool started = false;  // false: the command was not found or did not start
    int exitCode = -1;     // valid when started and not crashed
    bool crashed = false;
    QByteArray standardOutput;
    QByteArray standardError;
    QString error;  // why it did not start or did not end normally

    bool succeeded() const { return started && !crashed && exitCode == 0; }
};

// Runs the system's commands (no shell, arguments as a list) and waits for them.
// Command names are resolved against the system folders, so a program of the
// same name in the working directory or early in PATH is not picked up on
// Windows; tests point the resolution at stand-ins.
class ProcessRunner {
public:
    static QCoro::Task<ProcessResult> run(QString command, QStringList arguments);

    // The full path of a command, empty when it is not found.
    static QString resolve(const QString& command);

    // Folders searched instead of the system's (tests); empty restores them.
    static void setSearchPath(const QStringList& folders);

    // From now on every command runs to its end inside `run`, without the
    // event loop, and none starts once `limit` has passed: for the program's
    // last steps, when the event loop may no longer run.
    static void runBlockingFor(std::chrono::milliseconds limit);
    static bool runsBlocking();

    // Makes the process end when this program ends, however it ends (Linux).
    static void endWithThisProgram(QProcess& process);
};

}  // namespace tovira
