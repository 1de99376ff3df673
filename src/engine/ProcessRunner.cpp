/*
 * Runs system commands in one of two modes behind the same coroutine. Normally run awaits the
 * start and the end on the event loop; after runBlockingFor it waits inside the call, against one
 * deadline shared by the remaining commands and only on the thread that made that call. Both paths
 * resolve the name first, fill a ProcessResult and use takeEnd for a command that ended by itself.
 * Two atomics carry the switch between threads.
 */
#include "engine/ProcessRunner.h"

#include "app/base/AsyncWaits.h"
#include "app/base/Clock.h"
#include "engine/FatalSignalRestore.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <atomic>
#include <thread>

#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#include <unistd.h>
#include <csignal>
#endif

using namespace std::chrono_literals;

namespace tovira {
namespace {

QStringList g_searchPath;
// Set once the program's last steps run commands without the event loop (0:
// not yet), with the thread that runs them: exit() may come from any thread.
std::atomic<qint64> g_blockingDeadlineNs{0};
std::atomic<std::thread::id> g_lastStepThread;

// A command that has not ended by then is taken as hung.
constexpr auto kCommandTimeout = 60s;
constexpr auto kStartTimeout = 30s;

QStringList systemFolders(const QString& command)
{
#ifdef Q_OS_WIN
    const QString root = qEnvironmentVariable("SystemRoot", QStringLiteral("C:\\Windows"));
    QStringList folders{QDir(root).filePath(QStringLiteral("System32"))};
    if (command.compare(QLatin1String("powershell"), Qt::CaseInsensitive) == 0)
        folders.prepend(QDir(root).filePath(QStringLiteral("System32/WindowsPowerShell/v1.0")));
    return folders;
#else
    Q_UNUSED(command);
    return {};  // PATH
#endif
}

}  // namespace

void ProcessRunner::setSearchPath(const QStringList& folders)
{
    g_searchPath = folders;
}

QString ProcessRunner::resolve(const QString& command)
{
    return QStandardPaths::findExecutable(
        command, g_searchPath.isEmpty() ? systemFolders(command) : g_searchPath);
}

void ProcessRunner::runBlockingFor(std::chrono::milliseconds limit)
{
    // The thread is stored before the deadline: run tests the deadline first, so a thread that
    // sees it set also sees who may still run commands.
    g_lastStepThread = std::this_thread::get_id();
    g_blockingDeadlineNs = Clock::monotonicNs() + qint64(limit.count()) * 1'000'000;
}

bool ProcessRunner::runsBlocking()
{
    // A deadline that has passed still counts, as nothing here sets it back to 0.
    return g_blockingDeadlineNs != 0;
}

void ProcessRunner::endWithThisProgram(QProcess& process)
{
#ifdef Q_OS_LINUX
    const pid_t parent = ::getpid();
    // Runs in the child between fork and exec. Linux ties the death signal to the thread that
    // started the child, so that thread must live as long as the child should.
    process.setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The program may have ended before the request took hold.
        if (::getppid() != parent)
            ::_exit(1);
    });
#else
    Q_UNUSED(process);
#endif
}

namespace {

// What an ended command left.
void takeEnd(QProcess& process, ProcessResult& result)
{
    result.standardOutput = process.readAllStandardOutput();
    result.standardError = process.readAllStandardError();
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    result.exitCode = process.exitCode();
    if (result.crashed)
        result.error = process.errorString();
}

ProcessResult runBlocking(QProcess& process, const QString& command, const QString& program,
                          const QStringList& arguments)
{
    ProcessResult result;
    // Whole milliseconds: with 900,000 ns left this is 0 and the command is not started.
    const qint64 leftMs = (g_blockingDeadlineNs - Clock::monotonicNs()) / 1'000'000;
    if (leftMs <= 0) {
        result.error = QStringLiteral("%1: no time left").arg(command);
        return result;
    }
    process.start(program, arguments);
    if (!process.waitForStarted(int(leftMs))) {
        result.error = process.errorString();
        return result;
    }
    result.started = true;
    // A command that reads its input sees the end at once instead of waiting for text that will
    // not come.
    process.closeWriteChannel();
    const qint64 remainingMs = (g_blockingDeadlineNs - Clock::monotonicNs()) / 1'000'000;
    // The start may have used up the time. A remainder of -1 would mean waiting without limit, so
    // at least 1 ms is passed.
    if (!process.waitForFinished(int(qMax<qint64>(remainingMs, 1)))) {
        process.kill();
        process.waitForFinished(1000);
        // Set by hand, since takeEnd is skipped: exitCode stays -1 and the output so far is not
        // reported.
        result.crashed = true;
        result.error = QStringLiteral("%1: timed out").arg(command);
        return result;
    }
    takeEnd(process, result);
    return result;
}

}  // namespace

QCoro::Task<ProcessResult> ProcessRunner::run(QString command, QStringList arguments)
{
    ProcessResult result;
    // The last step, or a put-back from a thread dying of a fatal signal,
    // writes alone: another writer meanwhile would mix its values in.
    if (dyingOfFatalSignal() ||
        (runsBlocking() && std::this_thread::get_id() != g_lastStepThread.load())) {
        result.error = QStringLiteral("%1: the program is ending").arg(command);
        co_return result;
    }
    const QString program = resolve(command);
    if (program.isEmpty()) {
        result.error = QStringLiteral("%1: command not found").arg(command);
        co_return result;
    }
    QProcess process;
    // No suspension happens on this path, so the result is ready without the event loop.
    if (runsBlocking())
        co_return runBlocking(process, command, program, arguments);
    process.start(program, arguments);
    const bool started = co_await waitForProcessStart(process, kStartTimeout);
    if (!started) {
        result.error = process.errorString();
        co_return result;
    }
    result.started = true;
    process.closeWriteChannel();
    const bool finished = co_await waitForExit(process, Clock::instance().scaled(kCommandTimeout));
    if (!finished) {
        process.kill();
        co_await waitForExit(process, 1s);
        result.crashed = true;
        result.error = QStringLiteral("%1: timed out").arg(command);
        co_return result;
    }
    takeEnd(process, result);
    co_return result;
}

}  // namespace tovira
