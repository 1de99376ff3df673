// The stored settings of the application state: restoring them once per
// process and the setters that keep field, engine mirror and store equal.
#include "app/AppState.h"

#include "app/base/SettingsStore.h"
#include "engine/CoreConfig.h"
#include "panel/PanelAddresses.h"

#include <QPointer>

#include <algorithm>
#include <stdexcept>

using namespace std::chrono_literals;

namespace tovira {
namespace {

const QString kFavorites = QStringLiteral("favorites");
const QString kSelectedNode = QStringLiteral("selected_node");
const QString kAutoConnect = QStringLiteral("auto_connect");
const QString kAutoReconnect = QStringLiteral("auto_reconnect");
const QString kRouteMode = QStringLiteral("route_mode");
const QString kProtocol = QStringLiteral("protocol");
const QString kHomeCode = QStringLiteral("home_code");
const QString kCoupon = QStringLiteral("coupon");
const QString kBackupPanel = QStringLiteral("backup_panel");
const QString kAdBlock = QStringLiteral("ad_block");
const QString kMalwareBlock = QStringLiteral("malware_block");

// A setting only changes how the running connection is built after a restart.
constexpr auto kSettingRestartPause = 600ms;
// Latency of a node that was never probed: worse than any measured one.
constexpr int kUnprobedLatency = 1 << 30;

RouteMode routeModeFromText(const std::optional<QString>& text)
{
    return text == QLatin1String("global") ? RouteMode::global : RouteMode::smart;
}

bool containsNamed(const QList<NodeInfo>& nodes, const QString& name)
{
    return std::any_of(nodes.begin(), nodes.end(),
                       [&](const NodeInfo& node) { return node.name == name; });
}

}  // namespace

std::optional<QStringList> AppState::readFavorites(const SettingsStore& store)
{
    return store.stringList(kFavorites);
}

QCoro::Task<> AppState::loadSettings()
{
    // Set before the first wait, so a second call meanwhile returns at once.
    if (m_fields.settingsLoaded)
        co_return;
    m_fields.settingsLoaded = true;

    const SettingsStore& store = SettingsStore::instance();
    m_fields.favoriteNames = readFavorites(store).value_or(QStringList());
    m_fields.favoriteNames.removeDuplicates();
    m_fields.autoConnect = store.flag(kAutoConnect).value_or(false);
    m_fields.selectedNodeName = store.text(kSelectedNode);
    m_fields.homeCode = store.text(kHomeCode);
    m_fields.routeMode = routeModeFromText(store.text(kRouteMode));
    setEngineRouteMode(m_fields.routeMode);
    m_fields.protocolFilter = store.text(kProtocol).value_or(QStringLiteral("auto"));
    m_fields.autoReconnect = store.flag(kAutoReconnect).value_or(true);
    m_fields.couponCode = store.text(kCoupon);
    setBackupPanelAddress(store.text(kBackupPanel).value_or(QString()));
    m_fields.adBlock = store.flag(kAdBlock).value_or(false);
    m_fields.malwareBlock = store.flag(kMalwareBlock).value_or(false);
    setCoreAdBlock(m_fields.adBlock);
    setCoreMalwareBlock(m_fields.malwareBlock);

    const QPointer<AppState> self(this);
    co_await prepareEngine();
    if (!self)
        co_return;
    connect(m_connectionEngine.get(), &ConnectionEngine::statusChanged, this,
            &AppState::onEngineStatusChanged);
    refreshHomeRegion();
}

void AppState::useBackupPanelAddress(const QString& address)
{
    if (address == backupPanelAddress())
        return;
    setBackupPanelAddress(address);
    notify();
}

QCoro::Task<> AppState::prepareEngine()
{
    if (m_fields.enginePrepared)
        co_return;
    m_fields.enginePrepared = true;
    co_await m_connectionEngine->prepare();
}

QCoro::Task<std::optional<QString>> AppState::setRouteMode(RouteMode mode)
{
    if (mode == m_fields.routeMode)
        co_return std::nullopt;
    m_fields.routeMode = mode;
    setEngineRouteMode(mode);
    notify();
    requireStored(SettingsStore::instance().setText(kRouteMode, routeModeName()), kRouteMode);
    co_return co_await restartIfConnected(kSettingRestartPause);
}

QCoro::Task<> AppState::setProtocolPreference(QString key)
{
    if (key == m_fields.protocolFilter)
        co_return;
    m_fields.protocolFilter = key;
    notify();
    requireStored(SettingsStore::instance().setText(kProtocol, key), kProtocol);

    // Keep the selection inside the filter: move to the fastest matching node,
    // never away from a first node whose probe failed.
    const auto current = selectedNode();
    const QList<NodeInfo> candidates = nodesForProtocol();
    if (!current || candidates.isEmpty() || containsNamed(candidates, current->name))
        co_return;
    const auto latencyOf = [this](const NodeInfo& node) {
        return m_fields.latencies.value(node.name, kUnprobedLatency);
    };
    NodeInfo best = candidates.first();
    int bestLatency = latencyOf(best);
    for (const NodeInfo& node : candidates) {
        const int latency = latencyOf(node);
        if (latency >= 0 && latency < bestLatency) {
            best = node;
            bestLatency = latency;
        }
    }
    co_await selectNode(best);
}

QCoro::Task<> AppState::setAutoConnect(bool value)
{
    m_fields.autoConnect = value;
    notify();
    requireStored(SettingsStore::instance().setFlag(kAutoConnect, value), kAutoConnect);
    co_return;
}

QCoro::Task<> AppState::setAutoReconnect(bool value)
{
    m_fields.autoReconnect = value;
    notify();
    // Stored in passing: the caller only waits for the field, so a failed
    // write cannot be reported and the value is simply read again next time.
    SettingsStore::instance().setFlag(kAutoReconnect, value);
    co_return;
}

QCoro::Task<std::optional<QString>> AppState::setFilterSettings(std::optional<bool> adBlockValue,
                                                                std::optional<bool> malwareValue)
{
    if (adBlockValue)
        m_fields.adBlock = *adBlockValue;
    if (malwareValue)
        m_fields.malwareBlock = *malwareValue;
    setCoreAdBlock(m_fields.adBlock);
    setCoreMalwareBlock(m_fields.malwareBlock);
    notify();
    SettingsStore& store = SettingsStore::instance();
    requireStored(store.setFlag(kAdBlock, m_fields.adBlock), kAdBlock);
    requireStored(store.setFlag(kMalwareBlock, m_fields.malwareBlock), kMalwareBlock);
    co_return co_await restartIfConnected(kSettingRestartPause);
}

}  // namespace tovira
