#include "engine/ProcessRunner.h"

#include "app/Clock.h"
#include "engine/AsyncWaits.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

using namespace std::chrono_literals;

namespace tovira {
namespace {

QStringList g_searchPath;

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

QCoro::Task<ProcessResult> ProcessRunner::run(QString command, QStringList arguments)
{
    ProcessResult result;
    const QString program = resolve(command);
    if (program.isEmpty()) {
        result.error = QStringLiteral("%1: command not found").arg(command);
        co_return result;
    }
    QProcess process;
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
    result.standardOutput = process.readAllStandardOutput();
    result.standardError = process.readAllStandardError();
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    result.exitCode = process.exitCode();
    if (result.crashed)
        result.error = process.errorString();
    co_return result;
}

}  // namespace tovira
