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

constexpr auto kAutoReconnectDelay = 2s;
constexpr auto kFirstHealthCheck = 2s;
constexpr auto kHealthCheckInterval = 3s;
constexpr auto kFailoverPause = 600ms;
constexpr auto kPanelTrafficDelay = 3s;
constexpr auto kExitStopLimit = 4s;
constexpr std::chrono::milliseconds kHomeRegionAfterChange = 1500ms;
constexpr std::chrono::milliseconds kHomeRegionWhileConnected[] = {6s, 15s};
constexpr std::chrono::milliseconds kNodeStatusRefreshes[] = {5s, 40s, 75s};

std::optional<QString> nameOf(const std::optional<NodeInfo>& node)
{
    return node ? std::optional<QString>(node->name) : std::nullopt;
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

class AppState::ConnectEntry {
public:
    explicit ConnectEntry(AppState& state) : m_state(&state) { ++state.m_connectEntries; }
    ~ConnectEntry()
    {
        // The state may be gone by the time a waiting entry ends.
        if (m_state)
            --m_state->m_connectEntries;
    }
    ConnectEntry(const ConnectEntry&) = delete;
    ConnectEntry& operator=(const ConnectEntry&) = delete;

private:
    QPointer<AppState> m_state;
};

QCoro::Task<std::optional<QString>> AppState::requestConnect()
{
    if (connectInFlight())
        co_return std::nullopt;
    const ConnectEntry entry(*this);
    co_return co_await connectSelectedNode();
}

QCoro::Task<std::optional<QString>> AppState::connectSelectedNode()
{
    // A failed load is retried from the page's notice; the press answers as
    // while the account is still on its way.
    if (!m_fields.subscription)
        co_return translate(QStringLiteral("正在加载账户信息，请稍候"));
    if (!m_fields.subscription->hasPlan)
        co_return translate(QStringLiteral("你还没有套餐，请先购买"));
    if (isSubscriptionExpired(*m_fields.subscription))
        co_return translate(QStringLiteral("套餐已到期，请续费"));
    if (m_fields.subscription->transferEnable > 0 &&
        m_fields.subscription->usedBytes >= m_fields.subscription->transferEnable)
        co_return translate(QStringLiteral("本月流量已用完，请续费或升级"));
    const auto node = selectedNode();
    if (!node)
        co_return translate(QStringLiteral("没有可用节点，请下拉刷新"));

    m_fields.stopRequested = false;
    const quint64 intent = ++m_fields.connectionIntent;
    m_fields.connectUnderWay = intent;
    QPointer<AppState> guard(this);
    const auto answer = co_await connectNode(*node, intent);
    if (!guard || intent != m_fields.connectionIntent)
        co_return std::nullopt;  // a newer connect, a stop or a restart took over
    m_fields.connectUnderWay.reset();
    co_return answer;
}

QCoro::Task<std::optional<QString>> AppState::connectNode(NodeInfo node, quint64 intent)
{
    if (isMainlandUser() && m_fields.mainlandAlternatives.contains(node.name) &&
        !m_fields.latencies.contains(node.name)) {
        // The probe also settles whether the node goes through its alternative.
        QPointer<AppState> guard(this);
        const int latency = co_await pingNode(node);
        if (!guard || intent != m_fields.connectionIntent)
            co_return std::nullopt;
        m_fields.latencies.insert(node.name, latency);
    }
    co_return co_await m_connectionEngine->connect(resolveMainlandNode(node).link);
}

bool AppState::isConnectionUnderWay() const
{
    if (m_fields.stopUnderWay == m_fields.connectionIntent)
        return false;  // the last press stopped it; the next one connects
    const QString& state = m_connectionEngine->status().state();
    return state == kStateConnected || state == kStateConnecting ||
           m_fields.connectUnderWay == m_fields.connectionIntent;
}

QCoro::Task<std::optional<QString>> AppState::connectOrDisconnect()
{
    const ConnectEntry entry(*this);
    if (!isConnectionUnderWay())
        co_return co_await connectSelectedNode();
    m_fields.stopRequested = true;
    const quint64 intent =
        ++m_fields.connectionIntent;  // a connect or a restart under way gives up
    m_fields.connectUnderWay.reset();
    m_fields.stopUnderWay = intent;
    QPointer<AppState> guard(this);
    co_await m_connectionEngine->disconnect();
    if (!guard)
        co_return std::nullopt;
    if (m_fields.stopUnderWay == intent)
        m_fields.stopUnderWay.reset();
    // A stop in the middle of a restart: the drop was marked as the
    // restart's own, so the session ends here.
    if (m_fields.restarting && intent == m_fields.connectionIntent) {
        m_fields.restarting = false;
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
    if (connected)
        m_session.addRates(status, Clock::instance().now());

    if (state == m_fields.lastStatus)
        return;
    const QString previous = m_fields.lastStatus;
    m_fields.lastStatus = state;
    const bool wasConnected = previous == kStateConnected;
    const bool disconnected = state == kStateDisconnected;

    if (connected && !wasConnected) {
        if (!m_fields.restarting || !m_session.running()) {
            m_fields.restarting = false;
            startSession();
        } else {
            // Back after a reconnect of our own: the session runs on, perhaps
            // on another node.
            m_fields.restarting = false;
            m_session.moveTo(nameOf(selectedNode()));
            setSessionRecord(m_session.liveRecord());
        }
    }

    if (disconnected && wasConnected && !m_fields.restarting) {
        endSession();
        if (!m_fields.stopRequested && m_fields.autoReconnect)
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
                if (!m_fields.nodeList.isEmpty())
                    refreshNodeStatuses();
            });
        }
    }

    m_fields.connectedTicker.reset();
    if (connected) {
        clock.singleShot(kFirstHealthCheck, this, [this] { runHealthCheck(); });
        m_fields.connectedTicker = std::make_unique<QTimer>();
        QObject::connect(m_fields.connectedTicker.get(), &QTimer::timeout, this,
                         [this] { runHealthCheck(); });
        clock.start(*m_fields.connectedTicker, kHealthCheckInterval);
    }

    notify();
}

QCoro::Task<> AppState::autoReconnectIfIdle()
{
    const QString& state = m_connectionEngine->status().state();
    if (state == kStateConnected)
        co_return;
    if (state == kStateDisconnected && !m_fields.stopRequested)
        co_await connectSelectedNode();  // a refusal stays unshown
}

void AppState::startSession()
{
    const auto& subscription = m_fields.subscription;
    m_session.start(Clock::instance().now(), nameOf(selectedNode()),
                    subscription ? subscription->uploadBytes : 0,
                    subscription ? subscription->downloadBytes : 0);
    setSessionRecord(m_session.liveRecord());
}

void AppState::endSession()
{
    const std::optional<SessionRecord> record = m_session.close(Clock::instance().now());
    if (!record)
        return;
    setSessionRecord(record);
    Clock::instance().singleShot(kPanelTrafficDelay, this,
                                 [this, closed = *record] { correctTrafficFromPanel(closed); });
}

QCoro::Task<> AppState::correctTrafficFromPanel(SessionRecord record)
{
    // The panel counts the traffic of the whole account; when it saw more
    // during the session than the integrated rates, its figures are the
    // better ones.
    const QPointer<AppState> self(this);
    try {
        const SubscriptionInfo subscription = co_await fetchSubscription();
        if (!self)
            co_return;
        m_fields.subscription = subscription;
        if (sessionRecord() == record) {
            const qint64 panelUp = subscription.uploadBytes - m_session.uploadAtStart();
            const qint64 panelDown = subscription.downloadBytes - m_session.downloadAtStart();
            if (panelUp > record.upBytes() || panelDown > record.downBytes()) {
                setSessionRecord(copyWithTraffic(record, std::max(record.downBytes(), panelDown),
                                                 std::max(record.upBytes(), panelUp)));
            }
        }
        notify();
    } catch (...) {
        // The closed record keeps the integrated traffic.
    }
}

QCoro::Task<> AppState::runHealthCheck()
{
    const auto node = selectedNode();
    if (!node || m_connectionEngine->status().state() != kStateConnected ||
        !m_session.beginHealthCheck())
        co_return;
    QPointer<AppState> guard(this);
    try {
        co_await checkNodeHealth(*node);
    } catch (...) {
        // A failed check only skips this beat.
    }
    if (guard)
        m_session.endHealthCheck();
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
        if (isMainlandUser() && m_fields.mainlandAlternatives.contains(node.name) &&
            !m_fields.alternativeEnabled.contains(node.name)) {
            if (m_session.failedHealthCheck()) {
                m_fields.alternativeEnabled.insert(node.name);
                co_await reconnectAfterFailure();
                co_return;
            }
        }
    } else {
        m_session.passedHealthCheck();
    }

    m_fields.latencies.insert(node.name, failed ? -1 : latency);
    if (!failed)
        m_session.addLatency(latency);
    notify();
}

QCoro::Task<> AppState::reconnectAfterFailure()
{
    co_await restartConnection(kFailoverPause);
}

QCoro::Task<std::optional<QString>> AppState::restartIfConnected(std::chrono::milliseconds pause)
{
    // A connect still under way would end on the old choice: it restarts too.
    if (!isConnectionUnderWay())
        co_return std::nullopt;
    co_return co_await restartConnection(pause);
}

QCoro::Task<std::optional<QString>> AppState::restartConnection(std::chrono::milliseconds pause)
{
    QPointer<AppState> guard(this);
    const quint64 intent = ++m_fields.connectionIntent;
    m_fields.restarting = true;
    m_fields.stopRequested = true;
    co_await m_connectionEngine->disconnect();
    const bool slept = co_await Clock::instance().sleep(pause);
    if (!slept || !guard)
        co_return std::nullopt;
    // A newer change restarts on its own, and a stop of the user stays a stop.
    if (intent != m_fields.connectionIntent)
        co_return std::nullopt;
    const auto answer = co_await connectSelectedNode();
    if (answer && guard) {
        // The drop was marked as ours, so the listener ended nothing: the
        // failed connect ends the session here, or a live record would stay.
        m_fields.restarting = false;
        endSession();
        notify();
    }
    co_return answer;
}

QCoro::Task<QString> AppState::onExitRequested()
{
    // The drop that follows is ours: no automatic reconnect, and no restart
    // still waiting, may start a core while the program ends.
    m_fields.stopRequested = true;
    ++m_fields.connectionIntent;
    // Probes still to come would only hold the exit up.
    m_latencySweep.stop();
    const bool stopped = co_await finishesWithin(m_connectionEngine->disconnect(), kExitStopLimit);
    if (!stopped)
        co_await clearSystemProxy();  // errors ignored: the program ends anyway
    co_return QStringLiteral("exit");
}

QCoro::Task<> AppState::finishExit()
{
    if (m_fields.exitFinished)
        co_return;
    m_fields.exitFinished = true;
    m_fields.stopRequested = true;
    ++m_fields.connectionIntent;
    // A stop that overran the exit's limit may still be waiting for its core.
    m_connectionEngine->endNow();
    // Puts back what the program replaced, only while it is still ours; errors
    // ignored: nothing is left to tell.
    co_await clearSystemProxy();
}

}  // namespace tovira
