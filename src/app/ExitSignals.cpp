#include "app/ExitSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <utility>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <csignal>
#endif

namespace tovira {

#ifdef Q_OS_UNIX
namespace {

int g_signalPipe[2] = {-1, -1};

// Only async-signal-safe work here: the event loop does the rest.
void onExitSignal(int number)
{
    const char byte = char(number);
    [[maybe_unused]] const auto written = ::write(g_signalPipe[1], &byte, 1);
}

}  // namespace

void routeExitSignals(std::function<void()> exitRequest)
{
    if (g_signalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    for (const int end : g_signalPipe) ::fcntl(end, F_SETFD, FD_CLOEXEC);
    ::fcntl(g_signalPipe[1], F_SETFL, O_NONBLOCK);
    auto* notifier =
        new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                     [exitRequest = std::move(exitRequest), asked = false]() mutable {
                         char byte = 0;
                         [[maybe_unused]] const auto read = ::read(g_signalPipe[0], &byte, 1);
                         if (asked) {
                             QCoreApplication::quit();
                             return;
                         }
                         asked = true;
                         exitRequest();
                     });
    struct sigaction action = {};
    action.sa_handler = onExitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
}
#else
void routeExitSignals(std::function<void()>) {}
#endif

namespace {
std::function<void()>& forcedExitStep()
{
    static auto* step = new std::function<void()>();  // outlives every static destructor
    return *step;
}
}  // namespace

void runOnForcedExit(std::function<void()> lastStep)
{
    const bool registered = bool(forcedExitStep());
    forcedExitStep() = std::move(lastStep);
    if (!registered)
        std::atexit([] {
            // When the display goes, the toolkit's event thread and the render
            // thread can both call exit(): the step runs in the first, and a
            // second caller waits here until that one has ended the process.
            static std::atomic<bool> entered{false};
            if (entered.exchange(true))
                for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
            if (auto step = std::exchange(forcedExitStep(), {}))
                step();
        });
}

}  // namespace tovira
