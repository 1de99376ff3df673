#include "app/AppState.h"

#include "app/Country.h"
#include "app/base/Clock.h"
#include "app/base/Localisation.h"
#include "app/base/QuietFailure.h"
#include "app/base/SettingsStore.h"
#include "app/models/NodeChoice.h"
#include "panel/AccountService.h"
#include "panel/CatalogService.h"
#include "panel/PanelClient.h"
#include "panel/PanelError.h"
#include "panel/SubscriptionService.h"

#include <QJSEngine>
#include <QLocale>
#include <QPointer>

#include <exception>
#include <stdexcept>
#include <utility>

using namespace std::chrono_literals;

namespace tovira {
namespace {

constexpr auto kNodeStatusInterval = 45s;
constexpr auto kSelectReconnectPause = 1200ms;
// Load from which the current node counts as crowded, and the highest load of a
// node worth suggesting instead.
constexpr int kCrowdedLoad = 60;

// The subscription's entries split into the plain nodes, in order, and the
// mainland alternatives by the name without the tag (a later one wins).
struct SplitNodes {
    QList<NodeInfo> plain;
    QHash<QString, NodeInfo> alternatives;
};

SplitNodes splitMainlandAlternatives(const QList<NodeInfo>& nodes)
{
    SplitNodes split;
    for (const NodeInfo& node : nodes) {
        if (hasCfTag(node.name)) {
            QString base = node.name;
            base.remove(cfTagPattern());
            split.alternatives.insert(base.trimmed(), node);
        } else {
            split.plain.append(node);
        }
    }
    return split;
}

bool isConnected(const ConnectionEngine& engine)
{
    return engine.status().state() == kStateConnected;
}

}  // namespace

AppState& AppState::instance()
{
    // Never destroyed: pages and pending operations may use it until the very end.
    static AppState* const state = new AppState(createConnectionEngine());
    return *state;
}

AppState* AppState::create(QQmlEngine*, QJSEngine*)
{
    AppState* state = &instance();
    QJSEngine::setObjectOwnership(state, QJSEngine::CppOwnership);
    return state;
}

AppState::AppState(std::unique_ptr<ConnectionEngine> engine, QObject* parent)
    : QObject(parent), m_connectionEngine(std::move(engine))
{
    m_fields.systemLocaleName = QLocale::system().name();
    connect(&m_latencySweep, &LatencySweep::batch, this, &AppState::latenciesChanged);
}

AppState::~AppState() = default;

void AppState::setMainTab(MainTab::Tab tab)
{
    if (tab == m_mainTab)
        return;
    m_mainTab = tab;
    emit mainTabChanged();
}

void AppState::setPlansTab(int tab)
{
    if (tab == m_plansTab)
        return;
    m_plansTab = tab;
    emit plansTabChanged();
}

void AppState::setSessionRecord(std::optional<SessionRecord> record)
{
    // Records compare by identity, so every new publication is a change.
    if (record == m_sessionRecord)
        return;
    m_sessionRecord = std::move(record);
    emit sessionRecordChanged();
}

// ---- Account ----------------------------------------------------------------

QCoro::Task<> AppState::refreshAccount()
{
    // A state closed while the loads run is gone when they answer.
    const QPointer<AppState> self(this);
    m_fields.accountLoading = true;
    m_fields.loadError.reset();
    notify();
    try {
        // Both start at once; a subscription failure waits for the catalogue.
        auto subscriptionLoad = fetchSubscription();
        auto catalogueLoad = loadCatalog();
        std::optional<SubscriptionInfo> loaded;
        std::exception_ptr subscriptionError;
        try {
            loaded = co_await std::move(subscriptionLoad);
        } catch (...) {
            subscriptionError = std::current_exception();
        }
        co_await std::move(catalogueLoad);
        if (!self)
            co_return;
        if (subscriptionError)
            std::rethrow_exception(subscriptionError);
        m_fields.subscription = std::move(loaded);

        QList<NodeInfo> nodes;
        if (hasUsablePlan(*m_fields.subscription) && !m_fields.subscription->subscribeUrl.isEmpty())
            nodes = co_await fetchSubscriptionNodes(m_fields.subscription->subscribeUrl);
        if (!self)
            co_return;

        SplitNodes split = splitMainlandAlternatives(nodes);
        m_fields.mainlandAlternatives = std::move(split.alternatives);
        m_fields.nodeList = std::move(split.plain);
        if (!selectedNode()) {
            // Only in memory: the stored choice stays until the user picks a node.
            const std::optional<NodeInfo> first = defaultNode(m_fields.nodeList);
            m_fields.selectedNodeName = first ? std::optional<QString>(first->name) : std::nullopt;
        }
        if (!m_fields.nodeList.isEmpty())
            refreshNodeStatuses();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (!self)
            co_return;
        if (isSessionExpiry(failure))
            m_fields.sessionExpired = true;
        // A broken answer or a store failure has no words fit for the user.
        m_fields.loadError = userFailureText(failure, translate(QStringLiteral("加载失败")));
    }
    m_fields.accountLoading = false;
    notify();
}

QCoro::Task<> AppState::refreshNodeStatuses()
{
    startNodeStatusTimer();
    const QPointer<AppState> self(this);
    NodeStatusMap statuses;
    try {
        // Their answer grows with the subscription: 100,000 nodes take megabytes.
        statuses = co_await fetchNodeStatuses(m_fields.nodeList.size());
    } catch (...) {
        // An answer of the wrong kind: the badges go until the next load.
        ignoreQuietFailure(QuietFailure::nodeStatuses);
    }
    if (!self)
        co_return;
    m_fields.nodeStatuses = std::move(statuses);
    notify();
}

void AppState::startNodeStatusTimer()
{
    if (m_fields.nodeStatusTimer)
        return;
    m_fields.nodeStatusTimer = std::make_unique<QTimer>();
    QObject::connect(m_fields.nodeStatusTimer.get(), &QTimer::timeout, this, [this] {
        if (!m_fields.nodeList.isEmpty())
            refreshNodeStatuses();
    });
    Clock::instance().start(*m_fields.nodeStatusTimer, kNodeStatusInterval);
}

// ---- Nodes and choices --------------------------------------------------------

std::optional<NodeInfo> AppState::selectedNode() const
{
    if (!m_fields.selectedNodeName)
        return std::nullopt;
    for (const NodeInfo& node : m_fields.nodeList) {
        if (node.name == *m_fields.selectedNodeName)
            return node;
    }
    return std::nullopt;
}

const QList<QString>& AppState::nodeTransports() const
{
    // The same list data means the same nodes: the memo's copy shares it, so
    // any write to nodeList detaches it from the memo first.
    if (m_transportsKnown && m_transportNodes.size() == m_fields.nodeList.size() &&
        m_transportNodes.constData() == m_fields.nodeList.constData())
        return m_nodeTransports;
    m_transportNodes = m_fields.nodeList;
    m_nodeTransports.clear();
    m_transportCounts.clear();
    m_nodeTransports.reserve(m_fields.nodeList.size());
    for (const NodeInfo& node : m_fields.nodeList) {
        m_nodeTransports.append(transportOf(node.link));
        ++m_transportCounts[m_nodeTransports.last()];
    }
    m_transportsKnown = true;
    return m_nodeTransports;
}

const QHash<QString, int>& AppState::transportCounts() const
{
    nodeTransports();
    return m_transportCounts;
}

QSet<QString> AppState::availableTransports() const
{
    QSet<QString> transports;
    for (auto it = transportCounts().cbegin(); it != transportCounts().cend(); ++it)
        transports.insert(it.key());
    return transports;
}

QList<NodeInfo> AppState::nodesForProtocol() const
{
    if (m_fields.protocolFilter == QLatin1String("auto") ||
        !transportCounts().contains(m_fields.protocolFilter))
        return m_fields.nodeList;
    const QList<QString>& transports = nodeTransports();
    QList<NodeInfo> nodes;
    for (qsizetype i = 0; i < m_fields.nodeList.size(); ++i) {
        if (transports[i] == m_fields.protocolFilter)
            nodes.append(m_fields.nodeList[i]);
    }
    return nodes;
}

QCoro::Task<> AppState::selectNode(NodeInfo node)
{
    // A connection still coming up would end on the old node: it restarts too.
    const bool wasUnderWay = isConnectionUnderWay();
    m_fields.selectedNodeName = node.name;
    notify();
    requireStored(SettingsStore::instance().setText(QStringLiteral("selected_node"), node.name),
                  QStringLiteral("selected_node"));
    if (wasUnderWay) {
        // The outcome shows in the engine's status; the text is not passed on.
        co_await restartIfConnected(kSelectReconnectPause);
    }
}

QCoro::Task<> AppState::toggleFavoriteNode(NodeInfo node)
{
    const qsizetype index = m_fields.favoriteNames.indexOf(node.name);
    if (index >= 0)
        m_fields.favoriteNames.removeAt(index);
    else
        m_fields.favoriteNames.append(node.name);
    notify();
    requireStored(SettingsStore::instance().setStringList(QStringLiteral("favorites"),
                                                          m_fields.favoriteNames),
                  QStringLiteral("favorites"));
    co_return;
}

QCoro::Task<int> AppState::pingNode(NodeInfo node)
{
    const auto alternative = m_fields.mainlandAlternatives.constFind(node.name);
    if (alternative == m_fields.mainlandAlternatives.cend() || !isMainlandUser()) {
        const int latency = co_await connectionEngine().ping(node.link);
        co_return latency;
    }
    // Copied before waiting: a refresh may replace the map meanwhile.
    const QString alternativeLink = alternative->link;
    const QPointer<AppState> self(this);
    const int direct = co_await connectionEngine().ping(node.link);
    if (!self)
        co_return direct;
    if (direct >= 0) {
        m_fields.alternativeEnabled.remove(node.name);
        co_return direct;
    }
    const int viaAlternative = co_await connectionEngine().ping(alternativeLink);
    if (self && viaAlternative >= 0)
        m_fields.alternativeEnabled.insert(node.name);
    co_return viaAlternative;
}

QCoro::Task<> AppState::pingAllNodes()
{
    if (m_fields.pingingAll || m_fields.nodeList.isEmpty())
        co_return;
    const QPointer<AppState> self(this);
    // The list as it is now: a refresh meanwhile replaces nodeList, not this copy.
    const QList<NodeInfo> nodes = m_fields.nodeList;
    m_fields.pingingAll = true;
    const QStringList cleared = m_fields.latencies.keys();
    m_fields.latencies.clear();
    emit pingingAllChanged();
    if (!cleared.isEmpty())
        emit latenciesChanged(cleared);
    // Named first: GCC 12 destroys a capturing lambda temporary twice when it
    // sits inside a co_await expression.
    LatencySweep::Probe probe = [this](NodeInfo node) {
        return pingNode(std::move(node));
    };
    LatencySweep::Record record = [this](const QString& name, int latency) {
        m_fields.latencies[name] = latency;
    };
    co_await m_latencySweep.run(nodes, std::move(probe), std::move(record));
    if (!self)
        co_return;
    m_fields.pingingAll = false;
    emit pingingAllChanged();
}

QCoro::Task<std::optional<NodeInfo>> AppState::pickBestNode(
    std::optional<QList<NodeInfo>> candidates)
{
    const QList<NodeInfo> list = candidates ? std::move(*candidates) : nodesForProtocol();
    const bool untested = std::any_of(list.cbegin(), list.cend(), [this](const NodeInfo& node) {
        return !m_fields.latencies.contains(node.name);
    });
    if (untested) {
        const QPointer<AppState> self(this);
        co_await pingAllNodes();
        if (!self)
            co_return std::nullopt;
    }
    co_return bestNode(list, m_fields.latencies, m_fields.nodeStatuses);
}

// ---- Mainland routes ----------------------------------------------------------

bool AppState::isMainlandUser() const
{
    if (m_fields.homeCode && !m_fields.homeCode->isEmpty())
        return *m_fields.homeCode == QLatin1String("CN");
    const int offsetHours = Clock::instance().now().offsetFromUtc() / 3600;
    const QString locale = m_fields.systemLocaleName.toUpper();
    return offsetHours == 8 &&
           (locale.contains(QLatin1String("CN")) || locale.contains(QLatin1String("HANS")));
}

NodeInfo AppState::resolveMainlandNode(const NodeInfo& node) const
{
    return hasMainlandRoute(node) ? m_fields.mainlandAlternatives.value(node.name) : node;
}

bool AppState::hasMainlandRoute(const NodeInfo& node) const
{
    return isMainlandUser() && m_fields.mainlandAlternatives.contains(node.name) &&
           m_fields.alternativeEnabled.contains(node.name);
}

// ---- Plans and locked nodes -----------------------------------------------------

std::optional<PlanTier> AppState::currentPlanTier() const
{
    return tovira::currentPlanTier(m_fields.subscription, m_fields.memberPlans);
}

int AppState::currentPlanLevel() const
{
    return planLevel(currentPlanTier());
}

QList<LockedNode> AppState::lockedNodes() const
{
    return tovira::lockedNodes(m_fields.nodeList, m_fields.memberPlans, currentPlanLevel(),
                               m_fields.nodeStatuses);
}

QList<PlanTier> AppState::plansIncludingNode(const LockedNode& locked) const
{
    return tovira::plansIncludingNode(locked, m_fields.memberPlans, currentPlanLevel());
}

// ---- Load ---------------------------------------------------------------------

std::optional<NodeInfo> AppState::leastLoadedNode(const std::optional<QString>& except) const
{
    return tovira::leastLoadedNode(nodesForProtocol(), m_fields.latencies, m_fields.nodeStatuses,
                                   except);
}

std::optional<NodeInfo> AppState::crowdedNodeSuggestion() const
{
    const auto current = selectedNode();
    if (!current)
        return std::nullopt;
    const auto currentStatus = m_fields.nodeStatuses.find(current->name);
    if (!currentStatus || currentStatus->load < kCrowdedLoad)
        return std::nullopt;
    const auto other = leastLoadedNode(current->name);
    if (!other)
        return std::nullopt;
    const auto otherStatus = m_fields.nodeStatuses.find(other->name);
    return otherStatus && otherStatus->load < kCrowdedLoad ? other : std::nullopt;
}

// ---- Hand-offs between pages -----------------------------------------------------

void AppState::preselectPlan(std::optional<qint64> planId)
{
    if (planId == m_fields.preselectedPlanId)
        return;
    m_fields.preselectedPlanId = planId;
    notify();
}

std::optional<qint64> AppState::takePreselectedPlanId()
{
    return std::exchange(m_fields.preselectedPlanId, std::nullopt);
}

void AppState::clearSessionExpiry()
{
    m_fields.sessionExpired = false;
}

void AppState::setSiteAnimation(bool value)
{
    if (value == m_fields.siteAnimation)
        return;
    m_fields.siteAnimation = value;
    notify();
}

// ---- Sign-out -------------------------------------------------------------------

QCoro::Task<> AppState::logout()
{
    // All or nothing. A token that stays stored would sign the user in again
    // at the next start, so while it cannot be removed nothing else changes
    // (the connection stays up) and the failure goes to the caller.
    const QPointer<AppState> self(this);
    co_await panelClient().removeAuthToken();
    if (!self)
        co_return;
    m_fields.stopRequested = true;
    // Signed out from here on, also when the engine fails to stop.
    std::exception_ptr stopFailure;
    try {
        co_await connectionEngine().disconnect();
    } catch (...) {
        stopFailure = std::current_exception();
    }
    if (!self)
        co_return;
    // Favourites, the chosen node, the catalogue and the statuses stay.
    m_fields.subscription.reset();
    m_fields.nodeList = QList<NodeInfo>();
    m_fields.latencies.clear();
    m_fields.sessionExpired = false;
    setMainTab(MainTab::Home);
    notify();
    if (stopFailure)
        std::rethrow_exception(stopFailure);
}

// ---- Catalogue, coupon, exit IP ---------------------------------------------------

QCoro::Task<> AppState::loadCatalog()
{
    const QPointer<AppState> self(this);
    auto plansLoad = fetchPlans();
    auto methodsLoad = fetchPaymentMethods();
    auto symbolLoad = fetchCurrencySymbol();
    std::optional<QList<PlanInfo>> plans;
    std::optional<QList<PaymentMethod>> methods;
    std::optional<QString> symbol;
    try {
        plans = co_await std::move(plansLoad);
    } catch (...) {
    }
    try {
        methods = co_await std::move(methodsLoad);
    } catch (...) {
    }
    try {
        symbol = co_await std::move(symbolLoad);
    } catch (...) {
    }
    // All three or nothing: a plan list without its payment methods is not taken.
    if (!self || !plans || !methods || !symbol)
        co_return;

    QList<PlanInfo> exclusive;
    QList<PlanInfo> member;
    for (const PlanInfo& plan : *plans) (isExclusivePlan(plan) ? exclusive : member).append(plan);
    m_fields.exclusivePlans = std::move(exclusive);
    m_fields.memberPlans = buildPlanTiers(member);
    m_fields.paymentMethods = std::move(*methods);
    m_fields.currencySymbol = std::move(*symbol);
}

QCoro::Task<> AppState::reloadCatalog()
{
    const QPointer<AppState> self(this);
    co_await loadCatalog();
    if (self)
        notify();
}

QCoro::Task<> AppState::setCoupon(std::optional<QString> code)
{
    if (code && code->isEmpty())
        code.reset();
    m_fields.couponCode = code;
    notify();
    const QString key = QStringLiteral("coupon");
    SettingsStore& store = SettingsStore::instance();
    requireStored(code ? store.setText(key, *code) : store.remove(key), key);
    co_return;
}

QCoro::Task<> AppState::refreshHomeRegion()
{
    const QPointer<AppState> self(this);
    const bool connected = isConnected(connectionEngine());
    auto location = co_await detectHomeRegion(connected);
    if (!self)
        co_return;
    m_fields.currentIp = std::move(location);
    // Only a lookup made and finished while disconnected shows the user's own country.
    const bool stillDisconnected = connectionEngine().status().state() == kStateDisconnected;
    if (!connected && stillDisconnected && m_fields.currentIp &&
        !m_fields.currentIp->countryCode().isEmpty()) {
        m_fields.homeIp = m_fields.currentIp;
        m_fields.homeCode = m_fields.currentIp->countryCode();
        // The lookup never fails; an unsaved code is simply read again next time.
        SettingsStore::instance().setText(QStringLiteral("home_code"), *m_fields.homeCode);
    }
    notify();
}

QString AppState::routeModeName() const
{
    return m_fields.routeMode == RouteMode::global ? QStringLiteral("global")
                                                   : QStringLiteral("smart");
}

}  // namespace tovira
