/*
 * Runs two benchmarks inside the live program, each switched on by its environment variable, and
 * ends the program after printing to stderr. Both are driven by the frameSwapped signal of the
 * first root window, so the QML must be loaded before they are asked for. The idle probe restarts
 * a quiet timer at each frame until the window rests or a limit runs out, then measures frames and
 * CPU time over a fixed span. The tab tour moves on a pause after a frame of each tab.
 */
#include "ui/kit/IdleFrameProbe.h"

#include "app/AppState.h"
#include "app/FirstFrameProbe.h"
#include "engine/ConnectionEngine.h"

#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <memory>

namespace tovira {
namespace {

// Must stay below kSettleLimitMs, or the limit would fire first even in a still window.
constexpr int kQuietMs = 4000;
constexpr int kSettleLimitMs = 30000;
constexpr int kCountMs = 5000;

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

qint64 cpuNs(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The calling thread's CPU time; the probe reads it on the GUI thread.
qint64 threadCpuNs()
{
    return cpuNs(CLOCK_THREAD_CPUTIME_ID);
}

// The whole process's: the render thread and the software rasteriser's
// threads draw what the GUI thread asks for.
qint64 processCpuNs()
{
    return cpuNs(CLOCK_PROCESS_CPUTIME_ID);
}

class IdleProbe : public QObject {
public:
    explicit IdleProbe(QQuickWindow* window) : QObject(window)
    {
        m_quiet.setSingleShot(true);
        m_quiet.setInterval(kQuietMs);
        // With the last frame at 10 s this fires at about 14 s, the count runs to 19 s and the
        // settled time reported is 10 s.
        connect(&m_quiet, &QTimer::timeout, this, [this] { startCounting(m_lastFrameNs); });
        connect(window, &QQuickWindow::frameSwapped, this, &IdleProbe::onFrame);
        m_limit.setSingleShot(true);
        // Frames do not restart this timer, so a window that keeps drawing is measured too, marked
        // by -1.
        connect(&m_limit, &QTimer::timeout, this, [this] { startCounting(-1); });
    }

    void start()
    {
        // Stands in for the last frame if the window draws none after this.
        m_lastFrameNs = monotonicNs();
        m_quiet.start();
        m_limit.start(kSettleLimitMs);
    }

private:
    void onFrame()
    {
        m_lastFrameNs = monotonicNs();
        if (m_trace)
            std::fprintf(stderr, "frame-ns=%lld\n", static_cast<long long>(m_lastFrameNs));
        if (m_counting) {
            ++m_frames;
            return;
        }
        // Neither timer runs before start(), so frames drawn while waiting for the connection do
        // not begin the quiet stretch.
        if (m_quiet.isActive() || m_limit.isActive())
            m_quiet.start();
    }

    void startCounting(qint64 settledNs)
    {
        // Both timers may run out close together; only the first begins the count.
        if (m_counting)
            return;
        m_quiet.stop();
        m_limit.stop();
        m_counting = true;
        m_settledNs = settledNs;
        m_countStartNs = monotonicNs();
        m_cpuStartNs = threadCpuNs();
        m_processCpuStartNs = processCpuNs();
        QTimer::singleShot(kCountMs, this, &IdleProbe::report);
    }

    void report()
    {
        const qint64 spanNs = monotonicNs() - m_countStartNs;
        // Thread CPU time can be compared only with a reading from the same thread; startCounting
        // and this both run on the probe's own.
        const qint64 guiNs = threadCpuNs() - m_cpuStartNs;
        const qint64 processNs = processCpuNs() - m_processCpuStartNs;
        std::fprintf(
            stderr, "idle settled-ns=%lld frames=%d cpu-ms=%.1f process-cpu-ms=%.1f span-ms=%.1f\n",
            static_cast<long long>(m_settledNs), m_frames, guiNs / 1e6, processNs / 1e6,
            spanNs / 1e6);
        std::fflush(stderr);
        QCoreApplication::exit(0);
    }

    QTimer m_quiet;
    QTimer m_limit;
    qint64 m_lastFrameNs = 0;
    qint64 m_settledNs = -1;
    qint64 m_countStartNs = 0;
    qint64 m_cpuStartNs = 0;
    qint64 m_processCpuStartNs = 0;
    bool m_counting = false;
    int m_frames = 0;
    // Every frame's time too, to see what moves.
    const bool m_trace = qEnvironmentVariableIsSet("TOVIRA_IDLE_TRACE");
};

// Shows each main tab in turn, each until it has drawn and then 600 ms more
// (its switch animation and the demo data's first answers), then the first
// tab again, and reports the peak resident memory.
class TabTour : public QObject {
public:
    explicit TabTour(QQuickWindow* window) : QObject(window), m_window(window)
    {
        // Queued, so that m_waiting is touched on the GUI thread only, even when the render thread
        // emits the signal.
        connect(window, &QQuickWindow::frameSwapped, this, &TabTour::onFrame, Qt::QueuedConnection);
    }

private:
    void onFrame()
    {
        if (m_waiting)
            return;
        m_waiting = true;
        QTimer::singleShot(600, this, &TabTour::next);
    }

    void next()
    {
        auto& state = AppState::instance();
        if (m_step == 0)
            m_firstTab = state.mainTab();
        if (m_trace)
            std::fprintf(stderr, "tab-left tab=%d rss-kb=%ld hwm-kb=%ld anon-kb=%ld file-kb=%ld\n",
                         state.mainTab(), statusKilobytes("VmRSS:"), statusKilobytes("VmHWM:"),
                         statusKilobytes("RssAnon:"), statusKilobytes("RssFile:"));
        // Five switches end on the starting tab when MainTab::count is 5: from tab 3 the tour goes
        // 4, 0, 1, 2, 3. The two numbers must change together.
        if (m_step == 5) {
            std::fprintf(stderr, "tabs-shown rss-kb=%ld hwm-kb=%ld\n", statusKilobytes("VmRSS:"),
                         statusKilobytes("VmHWM:"));
            std::fflush(stderr);
            QCoreApplication::exit(0);
            return;
        }
        ++m_step;
        state.setMainTab(MainTab::Tab((m_firstTab + m_step) % MainTab::count));
        m_waiting = false;
        // Asks for a frame even if the switch itself draws nothing, since only a frame carries the
        // tour on.
        m_window->update();
    }

    QQuickWindow* m_window;
    int m_step = 0;
    int m_firstTab = 0;
    bool m_waiting = false;
    // Each tab's figures as the tour leaves it, to see which tab the memory goes to.
    const bool m_trace = qEnvironmentVariableIsSet("TOVIRA_TABS_TRACE");
};

}  // namespace

void reportTabsMemoryIfAsked(QQmlApplicationEngine& engine)
{
    if (!qEnvironmentVariableIsSet("TOVIRA_REPORT_TABS_MEMORY") || engine.rootObjects().isEmpty())
        return;
    if (auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first()))
        new TabTour(window);
}

void reportIdleFramesIfAsked(QQmlApplicationEngine& engine)
{
    if (!qEnvironmentVariableIsSet("TOVIRA_REPORT_IDLE_FRAMES") || engine.rootObjects().isEmpty())
        return;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (!window)
        return;
    auto* probe = new IdleProbe(window);
    bool tabOk = false;
    const int tab = qEnvironmentVariableIntValue("TOVIRA_IDLE_TAB", &tabOk);
    if (!tabOk) {
        probe->start();
        return;
    }
    // Shows the tab once the connection stands, then lets the window settle.
    auto& state = AppState::instance();
    auto* engineObject = &state.connectionEngine();
    // The check drops its own connection, whose handle exists only once connect has returned; the
    // shared pointer lets the copied lambda see it then.
    auto showTab = std::make_shared<QMetaObject::Connection>();
    const auto check = [probe, tab, engineObject, showTab] {
        if (engineObject->status().state() != kStateConnected)
            return;
        // Once only: a later reconnection would switch the tab again and restart the timers.
        QObject::disconnect(*showTab);
        AppState::instance().setMainTab(MainTab::Tab(tab));
        probe->start();
    };
    *showTab = QObject::connect(engineObject, &ConnectionEngine::statusChanged, probe, check);
    // The connection may already stand, and then no signal need come.
    check();
}

}  // namespace tovira
