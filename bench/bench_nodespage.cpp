// The nodes page in a real window with 50 and 500 nodes: a keystroke in the
// search field to its frame, one notification of the latency sweep (and the
// delegates it creates), and opening the tab to its first frame. Then big
// subscriptions (20,000 and 100,000 nodes, or the sizes given as arguments)
// whose servers refuse every connect or accept it, on loopback listeners: the
// tab's first frame and the longest stall of the GUI thread in its opening,
// the longest stall while the tab's latency sweep runs with real probes after
// that, the page's full rebuilds and latency batches per second, a keystroke
// to its rows once the sweep is over, and the longest handling of one batch.
#include "app/AppState.h"
#include "app/MainTab.h"
#include "app/base/CredentialStore.h"
#include "app/base/SettingsStore.h"
#include "engine/ConnectionEngine.h"
#include "support/AppStateSeed.h"
#include "support/Waits.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

Q_IMPORT_QML_PLUGIN(ToviraPlugin)

using namespace tovira;

namespace {

const QStringList kPlaces{
    QStringLiteral("日本 东京"),     QStringLiteral("香港"),
    QStringLiteral("新加坡"),        QStringLiteral("美国 洛杉矶"),
    QStringLiteral("德国 法兰克福"), QStringLiteral("英国 伦敦"),
    QStringLiteral("韩国 首尔"),     QStringLiteral("台湾"),
    QStringLiteral("澳大利亚 悉尼"), QStringLiteral("独享 日本 大阪"),
};

void fill(AppState& state, int count, quint16 port = 1080)
{
    test::seed(state).nodeList.clear();
    test::seed(state).nodeStatuses.clear();
    test::seed(state).latencies.clear();
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("%1 %2").arg(kPlaces[i % kPlaces.size()]).arg(i);
        test::seed(state).nodeList.append(
            {name, QStringLiteral("socks://127.0.0.1:%1#%2").arg(port).arg(i)});
        NodeStatus status;
        status.load = (i * 37) % 100;
        status.online = i % 50;
        if (i % 3 == 0)
            status.unlock = {QStringLiteral("Netflix"), QStringLiteral("ChatGPT"),
                             QStringLiteral("Disney+")};
        status.free = i % 7 == 0;
        test::seed(state).nodeStatuses.insert(name, status);
    }
    SubscriptionInfo subscription;
    subscription.planName = QStringLiteral("标准 VIP");
    subscription.hasPlan = true;
    test::seed(state).subscription = subscription;
    test::seed(state).selectedNodeName = state.nodeList().first().name;
    test::notify(state);
}

bool waitForFrame(QQuickWindow& window, int timeoutMs = tovira::test::kHangMs)
{
    bool swapped = false;
    const auto connection =
        QObject::connect(&window, &QQuickWindow::frameSwapped, [&swapped] { swapped = true; });
    QElapsedTimer timer;
    timer.start();
    while (!swapped && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QObject::disconnect(connection);
    return swapped;
}

QSet<QQuickItem*> rowItems(QQuickItem* root)
{
    QSet<QQuickItem*> items;
    QList<QQuickItem*> pending{root};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeLast();
        if (item->objectName().startsWith(QLatin1String("nodeRow_")))
            items.insert(item);
        pending.append(item->childItems());
    }
    return items;
}

QQuickItem* findItem(QQuickItem* root, const QString& name)
{
    QList<QQuickItem*> pending{root};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeLast();
        if (item->objectName() == name)
            return item;
        pending.append(item->childItems());
    }
    return nullptr;
}

// Types "netflix" into the search field and erases it again: each key's time
// to the frame that shows it, in ms.
QList<double> typeAndErase(QQuickWindow& window, QQuickItem* page, int frameLimitMs)
{
    QQuickItem* field = findItem(page, QStringLiteral("nodeSearchField"));
    field->forceActiveFocus();
    QList<double> keys;
    const QString typed = QStringLiteral("netflix");
    QElapsedTimer timer;
    for (int i = 0; i < 2 * typed.size(); ++i) {
        timer.start();
        if (i < typed.size())
            QTest::keyClick(&window, typed.at(i).toLatin1());
        else
            QTest::keyClick(&window, Qt::Key_Backspace);
        waitForFrame(window, frameLimitMs);
        keys.append(timer.nsecsElapsed() / 1e6);
    }
    // A key that reached no field would leave the figures meaningless.
    if (!field->property("text").toString().isEmpty())
        std::fprintf(stderr, "the search field lost keys: \"%s\"\n",
                     qPrintable(field->property("text").toString()));
    return keys;
}

struct Figures {
    double openMs = 0;
    double keyMedianMs = 0;
    double keyMaxMs = 0;
    double notifyMedianMs = 0;
    double notifyMaxMs = 0;
    int delegatesCreated = 0;
};

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

Figures measure(QQmlEngine& engine, QQuickWindow& window, int nodes)
{
    AppState& state = AppState::instance();
    fill(state, nodes);
    Figures figures;

    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Tovira\nNodesPage { wide: true }",
                      QUrl(QStringLiteral("qrc:/bench/NodesPageBench.qml")));
    // Once before measuring, so that the figure is the tab's, not the first
    // load of the program's types.
    {
        std::unique_ptr<QObject> warm(component.create());
        if (auto* item = qobject_cast<QQuickItem*>(warm.get())) {
            item->setParentItem(window.contentItem());
            waitForFrame(window);
        }
    }
    waitForFrame(window);
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<QObject> object(component.create());
    auto* page = qobject_cast<QQuickItem*>(object.get());
    if (!page) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return figures;
    }
    page->setParentItem(window.contentItem());
    page->setSize(window.size());
    waitForFrame(window);
    figures.openMs = timer.nsecsElapsed() / 1e6;

    QList<double> keys;
    for (int round = 0; round < 3; ++round) keys += typeAndErase(window, page, 2000);
    figures.keyMedianMs = median(keys);
    figures.keyMaxMs = *std::max_element(keys.cbegin(), keys.cend());

    // The sweep as pingAllNodes runs it: one result, one notification.
    const QSet<QQuickItem*> before = rowItems(page);
    QList<double> notifications;
    test::seed(state).pingingAll = true;
    test::notify(state);
    for (int i = 0; i < nodes; ++i) {
        timer.restart();
        test::seed(state).latencies[test::seed(state).nodeList[i].name] = 40 + (i * 13) % 300;
        test::notify(state);
        notifications.append(timer.nsecsElapsed() / 1e6);
        if (i % 25 == 0)
            waitForFrame(window, 50);
    }
    test::seed(state).pingingAll = false;
    test::notify(state);
    waitForFrame(window);
    figures.notifyMedianMs = median(notifications);
    figures.notifyMaxMs = *std::max_element(notifications.cbegin(), notifications.cend());
    figures.delegatesCreated = int((rowItems(page) - before).size());
    return figures;
}

// Accepts and closes every connection on a loopback port of its own, on a
// thread of its own so that the GUI thread's figures stay the page's.
class LoopbackListener {
public:
    LoopbackListener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(m_fd, 4096) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            std::perror("listener");
            std::exit(1);
        }
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] {
            for (;;) {
                const int client = ::accept(m_fd, nullptr, nullptr);
                if (client < 0)
                    return;
                ::close(client);
            }
        });
    }
    ~LoopbackListener()
    {
        ::shutdown(m_fd, SHUT_RDWR);
        ::close(m_fd);
        m_thread.join();
    }
    quint16 port() const { return m_port; }

private:
    int m_fd = -1;
    quint16 m_port = 0;
    std::thread m_thread;
};

// A loopback port that nothing listens on: every connect is refused at once.
quint16 refusedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// The longest time the GUI thread went without turning its event loop, from a
// short timer's ticks; a watchdog thread ends the run when it stalls for good.
class StallProbe {
public:
    StallProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(2);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }
    void start()
    {
        m_longestNs = 0;
        m_last = std::chrono::steady_clock::now();
        m_beat.store(m_last.time_since_epoch().count());
        m_timer.start();
    }
    void stop() { m_timer.stop(); }
    double longestMs() const { return m_longestNs / 1e6; }
    // The longest stall so far, and a fresh count from now on.
    double takeLongestMs()
    {
        tick();
        const double longest = longestMs();
        m_longestNs = 0;
        return longest;
    }
    // Steady-clock ticks of the last turn.
    std::atomic<qint64>& beat() { return m_beat; }

private:
    void tick()
    {
        const auto now = std::chrono::steady_clock::now();
        const qint64 gap =
            std::chrono::duration_cast<std::chrono::nanoseconds>(now - m_last).count();
        m_longestNs = std::max(m_longestNs, gap - qint64(2'000'000));
        m_last = now;
        m_beat.store(now.time_since_epoch().count());
    }

    QTimer m_timer;
    std::chrono::steady_clock::time_point m_last;
    qint64 m_longestNs = 0;
    std::atomic<qint64> m_beat{0};
};

struct SweepFigures {
    double tabMs = 0;
    double sweepS = 0;
    int results = 0;
    double openBlockMs = 0;
    double longestBlockMs = 0;
    double rebuildsPerS = 0;
    double batchesPerS = 0;
    double longestBatchMs = 0;
    double keyMedianMs = 0;
    double keyMaxMs = 0;
    bool finished = false;
};

// A GUI thread stalled this long is reported and the run ends: the figures of
// a sweep that never yields cannot be waited for.
constexpr auto kStallLimit = std::chrono::seconds(20);
constexpr qint64 kSweepLimitMs = 180'000;

SweepFigures measureSweep(QQmlComponent& component, QQuickWindow& window, int nodes, quint16 port,
                          const char* label, StallProbe& stalls)
{
    AppState& state = AppState::instance();
    state.setMainTab(MainTab::Home);
    fill(state, nodes, port);
    SweepFigures figures;
    int rebuilds = 0;
    int batches = 0;
    const auto counting = QObject::connect(&state, &AppState::changed, [&rebuilds] { ++rebuilds; });
    // A batch's handling by every observer, from this first one to the last,
    // which connects after the page does.
    QElapsedTimer batchTimer;
    double longestBatchMs = 0;
    const auto batchCounting =
        QObject::connect(&state, &AppState::latenciesChanged, [&batches, &batchTimer] {
            ++batches;
            batchTimer.start();
        });
    waitForFrame(window);

    std::atomic<bool> watching{true};
    std::thread watchdog([&] {
        while (watching.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const auto beat = std::chrono::steady_clock::time_point(
                std::chrono::steady_clock::duration(stalls.beat().load()));
            if (std::chrono::steady_clock::now() - beat > kStallLimit) {
                std::printf(
                    "%-7d %-12s GUI thread stalled for more than %lld s "
                    "(%d results, %d full rebuilds so far)\n",
                    nodes, label, qlonglong(kStallLimit.count()),
                    int(test::seed(state).latencies.size()), rebuilds);
                std::fflush(stdout);
                std::_Exit(2);
            }
        }
    });

    stalls.start();
    rebuilds = 0;
    batches = 0;
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<QObject> object(component.create());
    auto* page = qobject_cast<QQuickItem*>(object.get());
    page->setParentItem(window.contentItem());
    page->setSize(window.size());
    const auto batchTiming =
        QObject::connect(&state, &AppState::latenciesChanged, [&batchTimer, &longestBatchMs] {
            longestBatchMs = std::max(longestBatchMs, batchTimer.nsecsElapsed() / 1e6);
        });
    state.setMainTab(MainTab::Nodes);
    waitForFrame(window, 60'000);
    figures.tabMs = timer.nsecsElapsed() / 1e6;
    // The opening's own stall (the page's first build) apart from the sweep's.
    figures.openBlockMs = stalls.takeLongestMs();

    // The sweep, from the tab's first frame to its end.
    while (!state.pingingAll() && timer.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    while (state.pingingAll() && timer.elapsed() < kSweepLimitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    figures.finished = !state.pingingAll();
    figures.sweepS = timer.nsecsElapsed() / 1e9;
    waitForFrame(window, 1000);
    figures.longestBlockMs = stalls.longestMs();
    figures.results = int(state.latencies().size());
    figures.rebuildsPerS = rebuilds / figures.sweepS;
    figures.batchesPerS = batches / figures.sweepS;

    const QList<double> keys = typeAndErase(window, page, 60'000);
    stalls.stop();
    figures.keyMedianMs = median(keys);
    figures.keyMaxMs = *std::max_element(keys.cbegin(), keys.cend());
    watching.store(false);
    watchdog.join();
    QObject::disconnect(counting);
    QObject::disconnect(batchCounting);
    QObject::disconnect(batchTiming);
    figures.longestBatchMs = longestBatchMs;
    return figures;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir dir;
    QStandardPaths::setTestModeEnabled(true);
    SettingsStore::setInstance(std::make_unique<SettingsStore>(
        dir.filePath(QStringLiteral("settings.json")), std::make_unique<MemoryCredentialStore>()));

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQuickWindow window;
    window.resize(1280, 860);
    window.show();
    waitForFrame(window);

    std::printf("%-6s %10s %12s %10s %14s %12s %10s\n", "nodes", "open ms", "key med ms", "key max",
                "notify med ms", "notify max", "delegates");
    for (const int nodes : {50, 500}) {
        const Figures f = measure(engine, window, nodes);
        std::printf("%-6d %10.2f %12.2f %10.2f %14.3f %12.3f %10d\n", nodes, f.openMs,
                    f.keyMedianMs, f.keyMaxMs, f.notifyMedianMs, f.notifyMaxMs, f.delegatesCreated);
    }

    // Big subscriptions, as the arguments give them: a size, optionally followed
    // by ":refusing" or ":accepting" for one kind of server only.
    QList<std::pair<int, QString>> runs;
    for (int i = 1; i < argc; ++i) {
        const QStringList parts = QString::fromLocal8Bit(argv[i]).split(QLatin1Char(':'));
        runs.append({parts.first().toInt(), parts.value(1)});
    }
    if (runs.isEmpty())
        runs = {{20'000, {}}, {100'000, {}}};
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Tovira\nNodesPage { wide: true }",
                      QUrl(QStringLiteral("qrc:/bench/NodesPageSweep.qml")));
    StallProbe stalls;
    LoopbackListener listener;
    std::printf("\n%-7s %-12s %8s %8s %8s %10s %10s %11s %10s %11s %10s %10s\n", "nodes", "servers",
                "tab ms", "sweep s", "results", "open blk", "sweep blk", "rebuilds/s", "batches/s",
                "key med ms", "key max", "batch max");
    for (const auto& [nodes, only] : runs) {
        for (const bool reachable : {false, true}) {
            const char* label = reachable ? "accepting" : "refusing";
            if (!only.isEmpty() && only != QLatin1String(label))
                continue;
            const SweepFigures f =
                measureSweep(component, window, nodes, reachable ? listener.port() : refusedPort(),
                             label, stalls);
            std::printf(
                "%-7d %-12s %8.1f %8.2f %8d %10.1f %10.1f %11.1f %10.1f %11.1f %10.1f %10.1f%s\n",
                nodes, label, f.tabMs, f.sweepS, f.results, f.openBlockMs, f.longestBlockMs,
                f.rebuildsPerS, f.batchesPerS, f.keyMedianMs, f.keyMaxMs, f.longestBatchMs,
                f.finished ? "" : "  (sweep unfinished)");
            std::fflush(stdout);
            if (!f.finished)
                std::_Exit(3);
        }
    }
    return 0;
}
