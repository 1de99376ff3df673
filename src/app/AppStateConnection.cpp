// The connection control of the application state: the connect request with
// its account checks, the power button's toggle, the listener that follows the
// engine's status (session, traffic, automatic reconnect, delayed refreshes,
// health check), the mainland failover and the clean-up at exit.
#include "app/AppState.h"

#include "app/base/AsyncWaits.h"
#include "app/base/Clock.h"
#include "app/base/Localisation.h"
#include "engine/ProxyHttpOverrides.h"
#include "engine/SystemProxy.h"
#include "panel/AccountService.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace std::chrono_literals;

namespace tovira {
namespace {

// Rates further apart than this say nothing about the traffic in between
// (the program slept, or the ticks stalled).
constexpr double kMaxRateGapSeconds = 5.0;
constexpr auto kAutoReconnectDelay = 2s;
constexpr auto kFirstHealthCheck = 2s;
constexpr auto kHealthCheckInterval = 3s;
constexpr auto kFailoverPause = 600ms;
constexpr auto kPanelTrafficDelay = 3s;
constexpr auto kExitStopLimit = 4s;
constexpr int kFailuresBeforeFailover = 2;
constexpr std::chrono::milliseconds kHomeRegionAfterChange = 1500ms;
constexpr std::chrono::milliseconds kHomeRegionWhileConnected[] = {6s, 15s};
constexpr std::chrono::milliseconds kNodeStatusRefreshes[] = {5s, 40s, 75s};

SessionRecord liveRecord(const std::optional<QString>& nodeName)
{
    return SessionRecord::make({.live = true, .nodeName = nodeName});
}

std::optional<QString> nameOf(const std::optional<NodeInfo>& node)
{
    return node ? std::optional<QString>(node->name) : std::nullopt;
}

// Disconnects, pauses and connects again, marking the drop in between as the
// program's own so the listener keeps the session running.
QCoro::Task<std::optional<QString>> restartConnection(AppState& state,
                                                      std::chrono::milliseconds pause)
{
    QPointer<AppState> guard(&state);
    const quint64 intent = ++state.connectionIntent;
    state.restarting = true;
    state.stopRequested = true;
    co_await state.connectionEngine().disconnect();
    const bool slept = co_await Clock::instance().sleep(pause);
    if (!slept || !guard)
        co_return std::nullopt;
    // A newer change restarts on its own, and a stop of the user stays a stop.
    if (intent != state.connectionIntent)
        co_return std::nullopt;
    const auto answer = co_await state.requestConnect();
    if (answer && guard) {
        // The drop was marked as ours, so the listener ended nothing: the
        // failed connect ends the session here, or a live record would stay.
        state.restarting = false;
        state.endSession();
        state.notify();
    }
    co_return answer;
}

// The panel counts the traffic of the whole account; when it saw more during
// the session than the integrated rates, its figures are the better ones.
QCoro::Task<> correctTrafficFromPanel(QPointer<AppState> state, SessionRecord record)
{
    try {
        const SubscriptionInfo subscription = co_await fetchSubscription();
        if (!state)
            co_return;
        state->subscription = subscription;
        if (state->sessionRecord() == record) {
            const qint64 panelUp = subscription.uploadBytes - state->uploadAtStart;
            const qint64 panelDown = subscription.downloadBytes - state->downloadAtStart;
            if (panelUp > record.upBytes() || panelDown > record.downBytes()) {
                state->setSessionRecord(copyWithTraffic(record,
                                                        std::max(record.downBytes(), panelDown),
                                                        std::max(record.upBytes(), panelUp)));
            }
        }
        state->notify();
    } catch (...) {
        // The closed record keeps the integrated traffic.
    }
}

// Runs a task to its end in the background; true when it ended without an
// error within `limit`.
QCoro::Task<bool> finishesWithin(QCoro::Task<> task, std::chrono::milliseconds limit)
{
    struct Race {
        Completion completion;
        bool succeeded = false;
    };
    auto race = std::make_shared<Race>();
    [](QCoro::Task<> task, std::shared_ptr<Race> race) -> QCoro::Task<> {
        try {
            co_await std::move(task);
            race->succeeded = true;
        } catch (...) {
        }
        race->completion.end();
    }(std::move(task), race);
    if (!race->completion.ended())
        co_await waitForSignal(&race->completion, &Completion::done,
                               Clock::instance().scaled(limit));
    co_return race->completion.ended() && race->succeeded;
}

}  // namespace

QCoro::Task<std::optional<QString>> AppState::requestConnect()
{
    if (accountLoadFailed())
        co_return *loadError;
    if (!subscription)
        co_return translate(QStringLiteral("正在加载账户信息，请稍候"));
    if (!subscription->hasPlan)
        co_return translate(QStringLiteral("你还没有套餐，请先购买"));
    if (isSubscriptionExpired(*subscription))
        co_return translate(QStringLiteral("套餐已到期，请续费"));
    if (subscription->transferEnable > 0 && subscription->usedBytes >= subscription->transferEnable)
        co_return translate(QStringLiteral("本月流量已用完，请续费或升级"));
    const auto node = selectedNode();
    if (!node)
        co_return translate(QStringLiteral("没有可用节点，请下拉刷新"));

    stopRequested = false;
    const quint64 intent = ++connectionIntent;
    connectUnderWay = intent;
    QPointer<AppState> guard(this);
    const auto answer = co_await connectNode(*node, intent);
    if (!guard || intent != connectionIntent)
        co_return std::nullopt;  // a newer connect, a stop or a restart took over
    connectUnderWay.reset();
    co_return answer;
}

QCoro::Task<std::optional<QString>> AppState::connectNode(NodeInfo node, quint64 intent)
{
    if (isMainlandUser() && mainlandAlternatives.contains(node.name) &&
        !latencies.contains(node.name)) {
        // The probe also settles whether the node goes through its alternative.
        QPointer<AppState> guard(this);
        const int latency = co_await pingNode(node);
        if (!guard || intent != connectionIntent)
            co_return std::nullopt;
        latencies.insert(node.name, latency);
    }
    co_return co_await m_connectionEngine->connect(resolveMainlandNode(node).link);
}

bool AppState::isConnectionUnderWay() const
{
    if (stopUnderWay == connectionIntent)
        return false;  // the last press stopped it; the next one connects
    const QString& state = m_connectionEngine->status().state();
    return state == kStateConnected || state == kStateConnecting ||
           connectUnderWay == connectionIntent;
}

QCoro::Task<std::optional<QString>> AppState::connectOrDisconnect()
{
    if (!isConnectionUnderWay())
        co_return co_await requestConnect();
    stopRequested = true;
    const quint64 intent = ++connectionIntent;  // a connect or a restart under way gives up
    connectUnderWay.reset();
    stopUnderWay = intent;
    QPointer<AppState> guard(this);
    co_await m_connectionEngine->disconnect();
    if (!guard)
        co_return std::nullopt;
    if (stopUnderWay == intent)
        stopUnderWay.reset();
    // A stop in the middle of a restart: the drop was marked as the
    // restart's own, so the session ends here.
    if (restarting && intent == connectionIntent) {
        restarting = false;
        endSession();
        notify();
    }
    co_return std::nullopt;
}

void AppState::onEngineStatusChanged(const ConnectionStatus& status)
{
    const QString& state = status.state();
    const bool connected = state == kStateConnected;

    // Every tick: integrate the rates into the session's traffic.
    if (connected && status.downRate()) {
        const QDateTime now = Clock::instance().now();
        const double gap = lastRateSampleAt ? double(lastRateSampleAt->msecsTo(now)) / 1000.0 : 0.0;
        if (gap > 0 && gap < kMaxRateGapSeconds) {
            sessionDownBytes += std::llround(double(*status.downRate()) * gap);
            sessionUpBytes += std::llround(double(status.upRate().value_or(0)) * gap);
        }
        lastRateSampleAt = now;
    }

    if (state == lastStatus)
        return;
    const QString previous = lastStatus;
    lastStatus = state;
    const bool wasConnected = previous == kStateConnected;
    const bool disconnected = state == kStateDisconnected;

    if (connected && !wasConnected) {
        if (!restarting || !sessionStartedAt) {
            restarting = false;
            startSession();
        } else {
            // Back after a reconnect of our own: the session runs on, perhaps
            // on another node.
            restarting = false;
            sessionNodeName = nameOf(selectedNode());
            setSessionRecord(liveRecord(sessionNodeName));
        }
    }

    if (disconnected && wasConnected && !restarting) {
        endSession();
        if (!stopRequested && autoReconnect)
            Clock::instance().singleShot(kAutoReconnectDelay, this,
                                         [this] { autoReconnectIfIdle(); });
    }

    const Clock& clock = Clock::instance();
    if (connected || disconnected)
        clock.singleShot(kHomeRegionAfterChange, this, [this] { refreshHomeRegion(); });
    if (connected) {
        for (const auto delay : kHomeRegionWhileConnected)
            clock.singleShot(delay, this, [this] { refreshHomeRegion(); });
    }

    if (connected || (disconnected && wasConnected)) {
        for (const auto delay : kNodeStatusRefreshes) {
            clock.singleShot(delay, this, [this] {
                if (!nodeList.isEmpty())
                    refreshNodeStatuses();
            });
        }
    }

    connectedTicker.reset();
    if (connected) {
        clock.singleShot(kFirstHealthCheck, this, [this] { runHealthCheck(); });
        connectedTicker = std::make_unique<QTimer>();
        QObject::connect(connectedTicker.get(), &QTimer::timeout, this,
                         [this] { runHealthCheck(); });
        clock.start(*connectedTicker, kHealthCheckInterval);
    }

    notify();
}

QCoro::Task<> AppState::autoReconnectIfIdle()
{
    const QString& state = m_connectionEngine->status().state();
    if (state == kStateConnected)
        co_return;
    if (state == kStateDisconnected && !stopRequested)
        co_await requestConnect();  // a refusal stays unshown
}

void AppState::startSession()
{
    sessionStartedAt = Clock::instance().now();
    sessionNodeName = nameOf(selectedNode());
    uploadAtStart = subscription ? subscription->uploadBytes : 0;
    downloadAtStart = subscription ? subscription->downloadBytes : 0;
    sessionUpBytes = 0;
    sessionDownBytes = 0;
    lastRateSampleAt.reset();
    sessionLatencies.clear();
    setSessionRecord(liveRecord(sessionNodeName));
}

void AppState::endSession()
{
    if (!sessionStartedAt)
        return;
    const auto duration =
        std::chrono::milliseconds(sessionStartedAt->msecsTo(Clock::instance().now()));
    sessionStartedAt.reset();
    std::optional<int> average;
    if (!sessionLatencies.isEmpty()) {
        double sum = 0;
        for (const int latency : std::as_const(sessionLatencies)) sum += latency;
        average = int(std::lround(sum / double(sessionLatencies.size())));
    }
    const SessionRecord record = SessionRecord::make({.live = false,
                                                      .nodeName = sessionNodeName,
                                                      .duration = duration,
                                                      .averageLatency = average,
                                                      .upBytes = sessionUpBytes,
                                                      .downBytes = sessionDownBytes});
    setSessionRecord(record);
    Clock::instance().singleShot(kPanelTrafficDelay, this, [this, record] {
        correctTrafficFromPanel(QPointer<AppState>(this), record);
    });
}

QCoro::Task<> AppState::runHealthCheck()
{
    const auto node = selectedNode();
    if (!node || m_connectionEngine->status().state() != kStateConnected || healthCheckBusy)
        co_return;
    QPointer<AppState> guard(this);
    healthCheckBusy = true;
    try {
        co_await checkNodeHealth(*node);
    } catch (...) {
        // A failed check only skips this beat.
    }
    if (guard)
        healthCheckBusy = false;
}

QCoro::Task<> AppState::checkNodeHealth(NodeInfo node)
{
    QPointer<AppState> guard(this);
    const int latency =
        co_await m_connectionEngine->measureLinkLatency(resolveMainlandNode(node).link);
    if (!guard || m_connectionEngine->status().state() != kStateConnected)
        co_return;

    const bool failed = latency < 0;
    if (failed) {
        if (isMainlandUser() && mainlandAlternatives.contains(node.name) &&
            !alternativeEnabled.contains(node.name)) {
            if (++healthFailures >= kFailuresBeforeFailover) {
                healthFailures = 0;
                alternativeEnabled.insert(node.name);
                co_await reconnectAfterFailure();
                co_return;
            }
        }
    } else {
        healthFailures = 0;
    }

    latencies.insert(node.name, failed ? -1 : latency);
    if (!failed)
        sessionLatencies.append(latency);
    notify();
}

QCoro::Task<> AppState::reconnectAfterFailure()
{
    co_await restartConnection(*this, kFailoverPause);
}

QCoro::Task<std::optional<QString>> AppState::restartIfConnected(std::chrono::milliseconds pause)
{
    // A connect still under way would end on the old choice: it restarts too.
    if (!isConnectionUnderWay())
        co_return std::nullopt;
    co_return co_await restartConnection(*this, pause);
}

QCoro::Task<QString> AppState::onExitRequested()
{
    // The drop that follows is ours: no automatic reconnect, and no restart
    // still waiting, may start a core while the program ends.
    stopRequested = true;
    ++connectionIntent;
    const bool stopped = co_await finishesWithin(m_connectionEngine->disconnect(), kExitStopLimit);
    if (!stopped)
        co_await clearSystemProxy();  // errors ignored: the program ends anyway
    co_return QStringLiteral("exit");
}

QCoro::Task<> AppState::finishExit()
{
    if (exitFinished)
        co_return;
    exitFinished = true;
    stopRequested = true;
    ++connectionIntent;
    // A stop that overran the exit's limit may still be waiting for its core.
    m_connectionEngine->endNow();
    // Puts back what the program replaced, only while it is still ours; errors
    // ignored: nothing is left to tell.
    co_await clearSystemProxy();
}

}  // namespace tovira
