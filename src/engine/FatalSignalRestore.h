#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tovira {

// A system command, run without a shell.
struct SystemCommand {
    QString program;
    QStringList arguments;
};

// What puts the system proxy back from a process that dies of a fatal signal:
// such a process has no event loop and no safe heap left, so every command
// is resolved and laid out beforehand, whenever the proxy is set or cleared.
struct FatalSignalRestore {
    // A command whose output, trimmed, must read as given.
    struct Check {
        SystemCommand command;
        QString output;
    };
    // All of them must pass, or the setting is no longer ours and nothing is
    // written.
    QList<Check> ownChecks;
    // A write runs only while its key holds what the program left there:
    // a value changed since is another program's or the user's.
    struct Write {
        SystemCommand command;
        std::optional<Check> onlyIf;
    };
    // Run in order; the first that fails ends the put-back.
    QList<Write> writes;
    // Run once every write passed; their outcome does not count.
    QList<SystemCommand> afterwards;
    // Removed once every write passed: nothing is left for the next start.
    QString keptFile;
};

// From now on a death by SIGSEGV, SIGBUS, SIGABRT, SIGFPE or SIGILL first runs
// `restore` (bounded in time), then goes on as it would have: the same action
// ends the process, with its core dump or report. A command that cannot be
// found leaves nothing armed. Only on Unix: elsewhere it does nothing, and the
// next start's clean-up puts the proxy back as before.
void armFatalSignalRestore(const FatalSignalRestore& restore);
void disarmFatalSignalRestore();
// Our own put-back has begun: a death from now on, which would find the
// setting half put back and no longer ours, skips the checks. Arming again
// undoes it.
void fatalSignalRestoreSkipsChecks();
// True once a thread is dying and putting the proxy back: nothing else may
// start a command then, whose writes would mix with the put-back's.
bool dyingOfFatalSignal();

}  // namespace tovira
