// The stored settings of the application state: restoring them once per
// process and the setters that keep field, engine mirror and store equal.
#include "app/AppState.h"

#include "app/base/SettingsStore.h"
#include "engine/CoreConfig.h"
#include "panel/PanelAddresses.h"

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
    if (settingsLoaded)
        co_return;
    settingsLoaded = true;

    const SettingsStore& store = SettingsStore::instance();
    favoriteNames = readFavorites(store).value_or(QStringList());
    favoriteNames.removeDuplicates();
    autoConnect = store.flag(kAutoConnect).value_or(false);
    selectedNodeName = store.text(kSelectedNode);
    homeCode = store.text(kHomeCode);
    routeMode = routeModeFromText(store.text(kRouteMode));
    setEngineRouteMode(routeMode);
    protocolFilter = store.text(kProtocol).value_or(QStringLiteral("auto"));
    autoReconnect = store.flag(kAutoReconnect).value_or(true);
    couponCode = store.text(kCoupon);
    setBackupPanelAddress(store.text(kBackupPanel).value_or(QString()));
    adBlock = store.flag(kAdBlock).value_or(false);
    malwareBlock = store.flag(kMalwareBlock).value_or(false);
    setCoreAdBlock(adBlock);
    setCoreMalwareBlock(malwareBlock);

    co_await prepareEngine();
    connect(m_connectionEngine.get(), &ConnectionEngine::statusChanged, this,
            &AppState::onEngineStatusChanged);
    refreshHomeRegion();
}

QCoro::Task<> AppState::prepareEngine()
{
    if (enginePrepared)
        co_return;
    enginePrepared = true;
    co_await m_connectionEngine->prepare();
}

QCoro::Task<std::optional<QString>> AppState::setRouteMode(RouteMode mode)
{
    if (mode == routeMode)
        co_return std::nullopt;
    routeMode = mode;
    setEngineRouteMode(mode);
    notify();
    requireStored(SettingsStore::instance().setText(kRouteMode, routeModeName()), kRouteMode);
    co_return co_await restartIfConnected(kSettingRestartPause);
}

QCoro::Task<> AppState::setProtocolPreference(QString key)
{
    if (key == protocolFilter)
        co_return;
    protocolFilter = key;
    notify();
    requireStored(SettingsStore::instance().setText(kProtocol, key), kProtocol);

    // Keep the selection inside the filter: move to the fastest matching node,
    // never away from a first node whose probe failed.
    const auto current = selectedNode();
    const QList<NodeInfo> candidates = nodesForProtocol();
    if (!current || candidates.isEmpty() || containsNamed(candidates, current->name))
        co_return;
    const auto latencyOf = [this](const NodeInfo& node) {
        return latencies.value(node.name, kUnprobedLatency);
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
    autoConnect = value;
    notify();
    requireStored(SettingsStore::instance().setFlag(kAutoConnect, value), kAutoConnect);
    co_return;
}

QCoro::Task<> AppState::setAutoReconnect(bool value)
{
    autoReconnect = value;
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
        adBlock = *adBlockValue;
    if (malwareValue)
        malwareBlock = *malwareValue;
    setCoreAdBlock(adBlock);
    setCoreMalwareBlock(malwareBlock);
    notify();
    SettingsStore& store = SettingsStore::instance();
    requireStored(store.setFlag(kAdBlock, adBlock), kAdBlock);
    requireStored(store.setFlag(kMalwareBlock, malwareBlock), kMalwareBlock);
    co_return co_await restartIfConnected(kSettingRestartPause);
}

}  // namespace tovira
