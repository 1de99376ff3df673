#include "app/AppState.h"

#include "app/Country.h"
#include "app/base/Clock.h"
#include "app/base/Localisation.h"
#include "app/base/SettingsStore.h"
#include "panel/AccountService.h"
#include "panel/CatalogService.h"
#include "panel/PanelClient.h"
#include "panel/SubscriptionService.h"

#include <QJSEngine>
#include <QLocale>
#include <QPointer>

#include <exception>
#include <stdexcept>

using namespace std::chrono_literals;

namespace tovira {
namespace {

constexpr auto kNodeStatusInterval = 45s;
constexpr auto kSelectReconnectPause = 1200ms;
// A latency that loses to every real one.
constexpr int kNoScore = 1 << 30;
// Added to the latency of a node that is this busy, so any quieter node wins.
constexpr int kBusyLoad = 85;
constexpr int kBusyPenalty = 100000;
// Load from which the current node counts as crowded, and the highest load of a
// node worth suggesting instead.
constexpr int kCrowdedLoad = 60;

bool hasCfTag(const QString& name)
{
    return cfTagPattern().match(name).hasMatch();
}

bool isExclusiveNodeName(const QString& name)
{
    return name.contains(QStringLiteral("独享"));
}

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

const QRegularExpression& cfTagPattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\s*\\[CF\\]\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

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
    : QObject(parent)
    , systemLocaleName(QLocale::system().name())
    , m_connectionEngine(std::move(engine))
{
}

AppState::~AppState() = default;

void AppState::setMainTab(int tab)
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
    accountLoading = true;
    loadError.reset();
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
        subscription = std::move(loaded);

        QList<NodeInfo> nodes;
        if (hasUsablePlan(*subscription) && !subscription->subscribeUrl.isEmpty())
            nodes = co_await fetchSubscriptionNodes(subscription->subscribeUrl);
        if (!self)
            co_return;

        SplitNodes split = splitMainlandAlternatives(nodes);
        mainlandAlternatives = std::move(split.alternatives);
        nodeList = std::move(split.plain);
        if (!selectedNode()) {
            // Only in memory: the stored choice stays until the user picks a node.
            selectedNodeName =
                nodeList.isEmpty() ? std::nullopt : std::optional<QString>(nodeList.first().name);
        }
        if (!nodeList.isEmpty())
            refreshNodeStatuses();
    } catch (const PanelError& error) {
        if (!self)
            co_return;
        if (error.sessionExpired)
            sessionExpired = true;
        loadError = error.message;
    } catch (...) {
        // A broken answer or a store failure has no words fit for the user.
        if (!self)
            co_return;
        loadError = translate(QStringLiteral("加载失败"));
    }
    accountLoading = false;
    notify();
}

QCoro::Task<> AppState::refreshNodeStatuses()
{
    startNodeStatusTimer();
    const QPointer<AppState> self(this);
    NodeStatusMap statuses;
    try {
        statuses = co_await fetchNodeStatuses();
    } catch (...) {
        // Statuses fail quietly: the badges go until the next load.
    }
    if (!self)
        co_return;
    nodeStatuses = std::move(statuses);
    notify();
}

void AppState::startNodeStatusTimer()
{
    if (nodeStatusTimer)
        return;
    nodeStatusTimer = std::make_unique<QTimer>();
    QObject::connect(nodeStatusTimer.get(), &QTimer::timeout, this, [this] {
        if (!nodeList.isEmpty())
            refreshNodeStatuses();
    });
    Clock::instance().start(*nodeStatusTimer, kNodeStatusInterval);
}

// ---- Nodes and choices --------------------------------------------------------

std::optional<NodeInfo> AppState::selectedNode() const
{
    if (!selectedNodeName)
        return std::nullopt;
    for (const NodeInfo& node : nodeList) {
        if (node.name == *selectedNodeName)
            return node;
    }
    return std::nullopt;
}

const QList<QString>& AppState::nodeTransports() const
{
    // The same list data means the same nodes: the memo's copy shares it, so
    // any write to nodeList detaches it from the memo first.
    if (m_transportsKnown && m_transportNodes.size() == nodeList.size() &&
        m_transportNodes.constData() == nodeList.constData())
        return m_nodeTransports;
    m_transportNodes = nodeList;
    m_nodeTransports.clear();
    m_transportCounts.clear();
    m_nodeTransports.reserve(nodeList.size());
    for (const NodeInfo& node : nodeList) {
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
    if (protocolFilter == QLatin1String("auto") || !transportCounts().contains(protocolFilter))
        return nodeList;
    const QList<QString>& transports = nodeTransports();
    QList<NodeInfo> nodes;
    for (qsizetype i = 0; i < nodeList.size(); ++i) {
        if (transports[i] == protocolFilter)
            nodes.append(nodeList[i]);
    }
    return nodes;
}

QCoro::Task<> AppState::selectNode(NodeInfo node)
{
    // A connection still coming up would end on the old node: it restarts too.
    const bool wasUnderWay = isConnectionUnderWay();
    selectedNodeName = node.name;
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
    const qsizetype index = favoriteNames.indexOf(node.name);
    if (index >= 0)
        favoriteNames.removeAt(index);
    else
        favoriteNames.append(node.name);
    notify();
    requireStored(
        SettingsStore::instance().setStringList(QStringLiteral("favorites"), favoriteNames),
        QStringLiteral("favorites"));
    co_return;
}

QCoro::Task<int> AppState::pingNode(NodeInfo node)
{
    const auto alternative = mainlandAlternatives.constFind(node.name);
    if (alternative == mainlandAlternatives.cend() || !isMainlandUser()) {
        const int latency = co_await connectionEngine().ping(node.link);
        co_return latency;
    }
    // Copied before waiting: a refresh may replace the map meanwhile.
    const QString alternativeLink = alternative->link;
    const int direct = co_await connectionEngine().ping(node.link);
    if (direct >= 0) {
        alternativeEnabled.remove(node.name);
        co_return direct;
    }
    const int viaAlternative = co_await connectionEngine().ping(alternativeLink);
    if (viaAlternative >= 0)
        alternativeEnabled.insert(node.name);
    co_return viaAlternative;
}

QCoro::Task<> AppState::pingAllNodes()
{
    if (pingingAll || nodeList.isEmpty())
        co_return;
    // The list as it is now: a refresh meanwhile replaces nodeList, not this copy.
    const QList<NodeInfo> nodes = nodeList;
    pingingAll = true;
    latencies.clear();
    notify();
    for (const NodeInfo& node : nodes) {
        const int latency = co_await pingNode(node);
        latencies[node.name] = latency;
        notify();
    }
    pingingAll = false;
    notify();
}

QCoro::Task<std::optional<NodeInfo>> AppState::pickBestNode(
    std::optional<QList<NodeInfo>> candidates)
{
    const QList<NodeInfo> list = candidates ? std::move(*candidates) : nodesForProtocol();
    const bool untested = std::any_of(list.cbegin(), list.cend(), [this](const NodeInfo& node) {
        return !latencies.contains(node.name);
    });
    if (untested)
        co_await pingAllNodes();
    if (list.isEmpty())
        co_return std::nullopt;

    const NodeInfo* best = nullptr;
    int bestScore = kNoScore;
    for (const NodeInfo& node : list) {
        const int latency = latencies.value(node.name, -1);
        if (latency < 0)
            continue;
        const auto status = nodeStatuses.find(node.name);
        const int load = status ? status->load : 0;
        const int score = load < kBusyLoad ? latency : latency + kBusyPenalty;
        if (score < bestScore) {
            best = &node;
            bestScore = score;
        }
    }
    co_return best ? *best : list.first();
}

// ---- Mainland routes ----------------------------------------------------------

bool AppState::isMainlandUser() const
{
    if (homeCode && !homeCode->isEmpty())
        return *homeCode == QLatin1String("CN");
    const int offsetHours = Clock::instance().now().offsetFromUtc() / 3600;
    const QString locale = systemLocaleName.toUpper();
    return offsetHours == 8 &&
           (locale.contains(QLatin1String("CN")) || locale.contains(QLatin1String("HANS")));
}

NodeInfo AppState::resolveMainlandNode(const NodeInfo& node) const
{
    return hasMainlandRoute(node) ? mainlandAlternatives.value(node.name) : node;
}

bool AppState::hasMainlandRoute(const NodeInfo& node) const
{
    return isMainlandUser() && mainlandAlternatives.contains(node.name) &&
           alternativeEnabled.contains(node.name);
}

// ---- Plans and locked nodes -----------------------------------------------------

std::optional<PlanTier> AppState::currentPlanTier() const
{
    if (!subscription || !subscription->planName || subscription->planName->isEmpty() ||
        !subscription->hasPlan)
        return std::nullopt;
    for (const PlanTier& tier : memberPlans) {
        if (tier.plan.name == *subscription->planName)
            return tier;
    }
    return std::nullopt;
}

int AppState::currentPlanLevel() const
{
    const auto tier = currentPlanTier();
    return tier ? tier->level : -1;
}

QList<LockedNode> AppState::lockedNodes() const
{
    QSet<QString> known;
    for (const NodeInfo& node : nodeList) known.insert(node.name);
    const int level = currentPlanLevel();
    QSet<QString> seen;
    QList<LockedNode> result;

    for (const PlanTier& tier : memberPlans) {
        if (tier.level <= level)
            continue;
        for (const QString& name : tier.featuredNodes) {
            if (known.contains(name) || seen.contains(name))
                continue;
            seen.insert(name);
            result.append({name, tier, isExclusiveNodeName(name)});
        }
    }

    for (const auto& [name, status] : nodeStatuses.entries()) {
        if (!status.locked || known.contains(name) || hasCfTag(name) || seen.contains(name))
            continue;
        const bool exclusive = isExclusiveNodeName(name) || isExclusivePlanName(status.plan);
        const PlanTier* tier = nullptr;
        for (const PlanTier& candidate : memberPlans) {
            if (candidate.plan.name == status.plan)
                tier = &candidate;
        }
        if (!tier) {
            if (memberPlans.isEmpty())
                continue;
            // The dearest plan for a dedicated line, the cheapest otherwise.
            tier = exclusive ? &memberPlans.last() : &memberPlans.first();
        }
        seen.insert(name);
        result.append({name, *tier, exclusive});
    }
    return result;
}

QList<PlanTier> AppState::plansIncludingNode(const LockedNode& locked) const
{
    if (locked.exclusive)
        return {};
    int minLevel = locked.tier.level;
    for (const PlanTier& tier : memberPlans) {
        if (tier.featuredNodes.contains(locked.name))
            minLevel = std::min(minLevel, tier.level);
    }
    const int level = currentPlanLevel();
    QList<PlanTier> tiers;
    for (const PlanTier& tier : memberPlans) {
        if (tier.level >= minLevel && tier.level > level)
            tiers.append(tier);
    }
    return tiers;
}

// ---- Load ---------------------------------------------------------------------

std::optional<NodeInfo> AppState::leastLoadedNode(const std::optional<QString>& except) const
{
    const QList<NodeInfo> nodes = nodesForProtocol();
    const NodeInfo* best = nullptr;
    std::optional<NodeStatus> bestStatus;
    for (const NodeInfo& node : nodes) {
        if (except && node.name == *except)
            continue;
        const auto status = nodeStatuses.find(node.name);
        // A node never pinged counts as reachable.
        if (!status || latencies.value(node.name, 0) < 0)
            continue;
        if (!best || status->load < bestStatus->load ||
            (status->load == bestStatus->load && status->online < bestStatus->online)) {
            best = &node;
            bestStatus = status;
        }
    }
    return best ? std::optional<NodeInfo>(*best) : std::nullopt;
}

std::optional<NodeInfo> AppState::crowdedNodeSuggestion() const
{
    const auto current = selectedNode();
    if (!current)
        return std::nullopt;
    const auto currentStatus = nodeStatuses.find(current->name);
    if (!currentStatus || currentStatus->load < kCrowdedLoad)
        return std::nullopt;
    const auto other = leastLoadedNode(current->name);
    if (!other)
        return std::nullopt;
    const auto otherStatus = nodeStatuses.find(other->name);
    return otherStatus && otherStatus->load < kCrowdedLoad ? other : std::nullopt;
}

// ---- Sign-out -------------------------------------------------------------------

QCoro::Task<> AppState::logout()
{
    // All or nothing. A token that stays stored would sign the user in again
    // at the next start, so while it cannot be removed nothing else changes
    // (the connection stays up) and the failure goes to the caller.
    co_await panelClient().removeAuthToken();
    stopRequested = true;
    // Signed out from here on, also when the engine fails to stop.
    std::exception_ptr stopFailure;
    try {
        co_await connectionEngine().disconnect();
    } catch (...) {
        stopFailure = std::current_exception();
    }
    // Favourites, the chosen node, the catalogue and the statuses stay.
    subscription.reset();
    nodeList = QList<NodeInfo>();
    latencies.clear();
    sessionExpired = false;
    setMainTab(0);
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
    exclusivePlans = std::move(exclusive);
    memberPlans = buildPlanTiers(member);
    paymentMethods = std::move(*methods);
    currencySymbol = std::move(*symbol);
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
    couponCode = code;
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
    currentIp = std::move(location);
    // Only a lookup made and finished while disconnected shows the user's own country.
    const bool stillDisconnected = connectionEngine().status().state() == kStateDisconnected;
    if (!connected && stillDisconnected && currentIp && !currentIp->countryCode().isEmpty()) {
        homeIp = currentIp;
        homeCode = currentIp->countryCode();
        // The lookup never fails; an unsaved code is simply read again next time.
        SettingsStore::instance().setText(QStringLiteral("home_code"), *homeCode);
    }
    notify();
}

QString AppState::routeModeName() const
{
    return routeMode == RouteMode::global ? QStringLiteral("global") : QStringLiteral("smart");
}

}  // namespace tovira
