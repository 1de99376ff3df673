#include "engine/FatalSignalRestore.h"

#include "engine/ProcessRunner.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

extern char** environ;
#endif

namespace tovira {

#ifdef Q_OS_UNIX
namespace {

// How long the put-back may hold up the process's end, all commands together.
constexpr long kLimitMs = 3000;
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL};

std::vector<char> nulTerminated(const QByteArray& text)
{
    std::vector<char> bytes(text.begin(), text.end());
    bytes.push_back('\0');
    return bytes;
}

// A command laid out as execve takes it. The argument pointers point into a
// buffer that a move hands on whole, so they stay valid.
class ReadyCommand {
public:
    ReadyCommand(const QString& path, const QStringList& arguments, const QString& output = {})
        : m_output(nulTerminated(output.toUtf8()))
    {
        QList<QByteArray> parts{QFile::encodeName(path)};
        for (const QString& argument : arguments) parts.append(argument.toLocal8Bit());
        std::vector<size_t> starts;
        for (const QByteArray& part : parts) {
            starts.push_back(m_text.size());
            m_text.insert(m_text.end(), part.begin(), part.end());
            m_text.push_back('\0');
        }
        for (const size_t start : starts) m_argv.push_back(m_text.data() + start);
        m_argv.push_back(nullptr);
    }

    const char* path() const { return m_argv.front(); }
    char* const* argv() const { return m_argv.data(); }
    // What a check must print, without the final NUL.
    const char* output() const { return m_output.data(); }
    size_t outputSize() const { return m_output.size() - 1; }

private:
    std::vector<char> m_text;
    std::vector<char*> m_argv;
    std::vector<char> m_output;
};

struct Armed {
    std::atomic<bool> skipChecks{false};
    std::vector<ReadyCommand> ownChecks;
    std::vector<ReadyCommand> writes;
    // One per write: the check it needs first, if any.
    std::vector<std::optional<ReadyCommand>> writeChecks;
    std::vector<ReadyCommand> afterwards;
    std::vector<char> keptFile;
};

std::atomic<Armed*> g_armed{nullptr};
// Set by the first thread that dies: from then on the armed commands are in use.
std::atomic<bool> g_dying{false};
std::atomic<bool> g_putBackDone{false};
struct sigaction g_previous[std::size(kFatalSignals)];

// Everything below runs inside the signal handler: only async-signal-safe
// calls, no allocation, no locks.

long nowMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return long(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

void pauseMs(long ms)
{
    const timespec pause{0, ms * 1'000'000};
    ::nanosleep(&pause, nullptr);
}

pid_t forkForExec()
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // fork() runs the fork handlers and takes the allocator's locks, which the
    // crashed thread may hold.
    return ::_Fork();
#else
    return ::fork();
#endif
}

bool openPipe(int ends[2])
{
#ifdef Q_OS_LINUX
    // A command another thread starts meanwhile must not hold the write end.
    return ::pipe2(ends, O_CLOEXEC) == 0;
#else
    if (::pipe(ends) != 0)
        return false;
    ::fcntl(ends[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(ends[1], F_SETFD, FD_CLOEXEC);
    return true;
#endif
}

// The child's side: the default actions, no blocked signal, no input, the
// output to `output` (or nowhere).
[[noreturn]] void execInChild(const ReadyCommand& command, int output)
{
    struct sigaction byDefault = {};
    byDefault.sa_handler = SIG_DFL;
    for (const int number : kFatalSignals) ::sigaction(number, &byDefault, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    const int nothing = ::open("/dev/null", O_RDWR);
    ::dup2(nothing, STDIN_FILENO);
    ::dup2(output >= 0 ? output : nothing, STDOUT_FILENO);
    ::execve(command.path(), command.argv(), environ);
    ::_exit(127);
}

// Waits for the command until the deadline, then kills it. True when it
// ended by itself with exit code 0.
bool finished(pid_t pid, long deadline)
{
    int status = 0;
    for (;;) {
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (ended < 0 && errno != EINTR)
            return false;
        if (nowMs() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return false;
        }
        pauseMs(2);
    }
}

bool run(const ReadyCommand& command, long deadline)
{
    const pid_t pid = forkForExec();
    if (pid == 0)
        execInChild(command, -1);
    return pid > 0 && finished(pid, deadline);
}

bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}

// Reads what the command prints until it closes its output or the deadline
// passes; an answer longer than the buffer never matches.
size_t readAnswer(int from, char* buffer, size_t capacity, long deadline)
{
    size_t size = 0;
    for (long left = deadline - nowMs(); left > 0; left = deadline - nowMs()) {
        pollfd ready{from, POLLIN, 0};
        const int count = ::poll(&ready, 1, int(left));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        if (size == capacity)
            return capacity + 1;
        const ssize_t got = ::read(from, buffer + size, capacity - size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        size += size_t(got);
    }
    return size;
}

bool answersAsExpected(const ReadyCommand& check, long deadline)
{
    int ends[2];
    if (!openPipe(ends))
        return false;
    const pid_t pid = forkForExec();
    if (pid == 0)
        execInChild(check, ends[1]);
    ::close(ends[1]);
    char buffer[1024];
    size_t size = pid > 0 ? readAnswer(ends[0], buffer, sizeof buffer, deadline) : 0;
    ::close(ends[0]);
    if (pid <= 0 || !finished(pid, deadline) || size > sizeof buffer)
        return false;
    size_t start = 0;
    while (start < size && isSpace(buffer[start])) ++start;
    while (size > start && isSpace(buffer[size - 1])) --size;
    if (size - start != check.outputSize())
        return false;
    for (size_t i = 0; i < check.outputSize(); ++i)
        // readAnswer filled the first `size` bytes, which the analyzer cannot see.
        // NOLINTNEXTLINE(clang-analyzer-core.UndefinedBinaryOperatorResult)
        if (buffer[start + i] != check.output()[i])
            return false;
    return true;
}

void putBack(const Armed& armed)
{
    const long deadline = nowMs() + kLimitMs;
    if (!armed.skipChecks.load())
        for (const ReadyCommand& check : armed.ownChecks)
            if (!answersAsExpected(check, deadline))
                return;
    for (size_t i = 0; i < armed.writes.size(); ++i) {
        const std::optional<ReadyCommand>& check = armed.writeChecks[i];
        if (check && !answersAsExpected(*check, deadline))
            continue;
        if (!run(armed.writes[i], deadline))
            return;  // the kept values stay for the next start
    }
    ::unlink(armed.keptFile.data());
    for (const ReadyCommand& command : armed.afterwards) run(command, deadline);
}

void onFatalSignal(int number, siginfo_t* info, void*)
{
    const int savedErrno = errno;
    if (!g_dying.exchange(true)) {
        if (const Armed* armed = g_armed.load())
            putBack(*armed);
        g_putBackDone.store(true);
    } else {
        // Another thread is putting the proxy back; this one ends after it.
        while (!g_putBackDone.load()) pauseMs(5);
    }
    for (size_t i = 0; i < std::size(kFatalSignals); ++i)
        if (kFatalSignals[i] == number)
            ::sigaction(number, &g_previous[i], nullptr);
    errno = savedErrno;
    // A fault happens again when the handler returns; a signal that was sent
    // is sent again, and stays pending until then.
    if (info->si_code <= 0)
        ::raise(number);
}

// Outside the handler from here on.

void installHandlers()
{
    static bool installed = false;
    if (std::exchange(installed, true))
        return;
    struct sigaction action = {};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kFatalSignals); ++i)
        ::sigaction(kFatalSignals[i], &action, &g_previous[i]);
}

std::optional<ReadyCommand> ready(const SystemCommand& command, const QString& output = {})
{
    const QString path = ProcessRunner::resolve(command.program);
    if (path.isEmpty())
        return std::nullopt;
    return ReadyCommand(path, command.arguments, output);
}

// Null when a check or a write cannot be found: nothing could be put back.
std::unique_ptr<Armed> prepared(const FatalSignalRestore& restore)
{
    auto armed = std::make_unique<Armed>();
    for (const FatalSignalRestore::Check& check : restore.ownChecks) {
        auto command = ready(check.command, check.output);
        if (!command)
            return nullptr;
        armed->ownChecks.push_back(std::move(*command));
    }
    for (const FatalSignalRestore::Write& write : restore.writes) {
        auto command = ready(write.command);
        if (!command)
            return nullptr;
        std::optional<ReadyCommand> check;
        if (write.onlyIf) {
            check = ready(write.onlyIf->command, write.onlyIf->output);
            if (!check)
                return nullptr;
        }
        armed->writes.push_back(std::move(*command));
        armed->writeChecks.push_back(std::move(check));
    }
    // A helper that is missing only leaves running programs untold.
    for (const SystemCommand& after : restore.afterwards)
        if (auto command = ready(after))
            armed->afterwards.push_back(std::move(*command));
    armed->keptFile = nulTerminated(QFile::encodeName(restore.keptFile));
    return armed;
}

void replaceArmed(Armed* armed)
{
    Armed* previous = g_armed.exchange(armed);
    // A dying thread may be reading it: the process ends soon anyway.
    if (!g_dying.load())
        delete previous;
}

}  // namespace

void armFatalSignalRestore(const FatalSignalRestore& restore)
{
    std::unique_ptr<Armed> armed = prepared(restore);
    if (armed)
        installHandlers();
    replaceArmed(armed.release());
}

void disarmFatalSignalRestore()
{
    replaceArmed(nullptr);
}

void fatalSignalRestoreSkipsChecks()
{
    if (Armed* armed = g_armed.load())
        armed->skipChecks.store(true);
}

bool dyingOfFatalSignal()
{
    return g_dying.load();
}
#else
// Windows cannot start a process from inside a dying one (there is no fork):
// there the next start's clean-up puts the proxy back.
void armFatalSignalRestore(const FatalSignalRestore&) {}
void disarmFatalSignalRestore() {}
void fatalSignalRestoreSkipsChecks() {}
bool dyingOfFatalSignal()
{
    return false;
}
#endif

}  // namespace tovira
