/*
 * Looks up what a process id stands for and ends processes, with a branch per platform.
 * executableOfProcess asks the system for the path, processRunsExecutable compares it with an
 * expected file, and processRunsExecutableWith adds a look at the arguments on Linux. No state is
 * kept between calls, so an id should be checked right before terminateProcess or killProcess,
 * which do no checking of their own.
 */
#include "engine/ProcessIds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#if defined(Q_OS_WIN)
#include <qt_windows.h>

#include <iterator>
#elif defined(Q_OS_MACOS)
#include <libproc.h>
#include <signal.h>
#else
#include <signal.h>
#endif

namespace tovira {
namespace {

#ifdef Q_OS_WIN
void endProcess(qint64 pid)
{
    HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, DWORD(pid));
    if (!process)
        return;
    TerminateProcess(process, 1);
    CloseHandle(process);
}
#endif

}  // namespace

QString executableOfProcess(qint64 pid)
{
    if (pid <= 0)
        return {};
#if defined(Q_OS_WIN)
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!process)
        return {};
    wchar_t path[32768];
    DWORD size = DWORD(std::size(path));
    const bool ok = QueryFullProcessImageNameW(process, 0, path, &size);
    DWORD exitCode = 0;
    // A process object lives on while someone holds a handle to it, so a path may still be read
    // after the end; the exit code tells the two cases apart.
    const bool running = GetExitCodeProcess(process, &exitCode) && exitCode == STILL_ACTIVE;
    CloseHandle(process);
    return ok && running ? QDir::fromNativeSeparators(QString::fromWCharArray(path, int(size)))
                         : QString();
#elif defined(Q_OS_MACOS)
    char path[PROC_PIDPATHINFO_MAXSIZE];
    const int size = proc_pidpath(int(pid), path, sizeof path);
    return size > 0 ? QString::fromLocal8Bit(path, size) : QString();
#else
    // A zombie or a process of another user has no readable link.
    return QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
#endif
}

bool processRunsExecutable(qint64 pid, const QString& executable)
{
    const QString running = executableOfProcess(pid);
    // Symbolic links are resolved on both sides, so two spellings of one file match. A file that
    // does not exist has an empty canonical path and gives false.
    const QString wanted = QFileInfo(executable).canonicalFilePath();
    if (running.isEmpty() || wanted.isEmpty())
        return false;
#ifdef Q_OS_WIN
    return QString::compare(QFileInfo(running).canonicalFilePath(), wanted, Qt::CaseInsensitive) ==
           0;
#else
    return QFileInfo(running).canonicalFilePath() == wanted;
#endif
}

QStringList argumentsOfProcess(qint64 pid)
{
#if defined(Q_OS_LINUX)
    if (pid <= 0)
        return {};
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A command line is bounded by the system's argument limit; more is not one.
    constexpr qint64 kLimit = 1 << 20;
    const QByteArray bytes = file.read(kLimit);
    QStringList arguments;
    // The kernel ends each argument with a zero byte: "a", 0, "b", 0 splits into "a", "b" and an
    // empty rest, which is dropped below.
    for (const QByteArray& part : bytes.split('\0')) arguments.append(QFile::decodeName(part));
    if (bytes.endsWith('\0'))
        arguments.removeLast();
    return arguments;
#else
    Q_UNUSED(pid);
    return {};
#endif
}

bool processRunsExecutableWith(qint64 pid, const QString& executable, const QString& file)
{
    if (!processRunsExecutable(pid, executable))
        return false;
#if defined(Q_OS_LINUX)
    const QStringList arguments = argumentsOfProcess(pid);
    const QString wanted = QFileInfo(file).absoluteFilePath();
    // Index 0 is the program's own name. A relative argument is passed over, as it depends on the
    // other process's working directory, which is not looked up.
    for (qsizetype i = 1; i < arguments.size(); ++i)
        if (QDir::isAbsolutePath(arguments[i]) &&
            QDir::cleanPath(arguments[i]) == QDir::cleanPath(wanted))
            return true;
    return false;
#else
    Q_UNUSED(file);
    return true;
#endif
}

void terminateProcess(qint64 pid)
{
#ifdef Q_OS_WIN
    endProcess(pid);
#else
    ::kill(pid_t(pid), SIGTERM);
#endif
}

void killProcess(qint64 pid)
{
#ifdef Q_OS_WIN
    endProcess(pid);
#else
    ::kill(pid_t(pid), SIGKILL);
#endif
}

}  // namespace tovira
