#pragma once

#include "app/IpLocation.h"
#include "app/base/RouteMode.h"
#include "app/models/NodeStatusMap.h"
#include "app/models/PanelRecords.h"
#include "app/models/PlanInfo.h"
#include "app/models/PlanTier.h"
#include "app/models/SubscriptionInfo.h"
#include "engine/ConnectionEngine.h"
#include "engine/SessionRecord.h"

#include <QtQml/qqmlregistration.h>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace tovira {

class SettingsStore;

// A node that the user's plan does not include.
struct LockedNode {
    QString name;
    PlanTier tier;  // the member plan that unlocks it
    bool exclusive = false;
};

// The tag that marks a mainland alternative: "[CF]" at the end of a node's
// name, with optional white space, in any case.
const QRegularExpression& cfTagPattern();

// The program's single application state: the account, the catalogue, the
// nodes with their statuses and latencies, the user's choices and the
// bookkeeping of the connection. Pages read its fields, call its operations and
// rebuild on `changed`, which fires exactly where the state notifies; observers
// run in the order they connected. `mainTab`, `plansTab` and `sessionRecord`
// are observable values of their own and do not make the state notify.
class AppState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(int mainTab READ mainTab WRITE setMainTab NOTIFY mainTabChanged)
    Q_PROPERTY(int plansTab READ plansTab WRITE setPlansTab NOTIFY plansTabChanged)
    Q_PROPERTY(bool accountLoading READ isAccountLoading NOTIFY changed)
    Q_PROPERTY(QString loadError READ loadErrorText NOTIFY changed)
    Q_PROPERTY(bool sessionExpired READ isSessionExpired NOTIFY changed)
    Q_PROPERTY(QString selectedNodeName READ selectedNodeNameText NOTIFY changed)
    Q_PROPERTY(bool pingingAll READ isPingingAll NOTIFY changed)
    Q_PROPERTY(QString currencySymbol READ currencySymbolText NOTIFY changed)
    Q_PROPERTY(bool siteAnimation READ isSiteAnimation NOTIFY changed)
    Q_PROPERTY(bool autoConnect READ isAutoConnect NOTIFY changed)
    Q_PROPERTY(bool autoReconnect READ isAutoReconnect NOTIFY changed)
    Q_PROPERTY(bool adBlock READ isAdBlock NOTIFY changed)
    Q_PROPERTY(bool malwareBlock READ isMalwareBlock NOTIFY changed)
    Q_PROPERTY(QString routeMode READ routeModeName NOTIFY changed)
    Q_PROPERTY(QString protocolFilter READ protocolFilterText NOTIFY changed)
    Q_PROPERTY(tovira::ConnectionEngine* engine READ enginePointer CONSTANT)

public:
    // The process-wide state (`appState`), created on first use, never destroyed.
    static AppState& instance();
    static AppState* create(QQmlEngine*, QJSEngine*);

    // A state around a given engine; the process-wide one uses
    // createConnectionEngine. Tests make their own.
    explicit AppState(std::unique_ptr<ConnectionEngine> engine, QObject* parent = nullptr);
    ~AppState() override;

    // Calls the observers.
    void notify() { emit changed(); }

    ConnectionEngine& connectionEngine() const { return *m_connectionEngine; }

    // ---- Fields, in declaration order --------------------------------------
    // Written by the operations below (and by tests); pages only read them.
    std::optional<SubscriptionInfo> subscription;
    QList<NodeInfo> nodeList;  // without the mainland alternatives
    QList<PlanTier> memberPlans;
    QList<PlanInfo> exclusivePlans;
    QString currencySymbol = QStringLiteral("$");
    QList<PaymentMethod> paymentMethods;
    bool accountLoading = false;
    std::optional<QString> loadError;
    bool sessionExpired = false;
    std::optional<QString> selectedNodeName;
    QHash<QString, int> latencies;  // ms, -1: the probe failed
    NodeStatusMap nodeStatuses;
    bool pingingAll = false;
    QStringList favoriteNames;  // a set, in insertion order
    bool autoConnect = false;
    bool siteAnimation = false;
    std::optional<IpLocation> currentIp;
    std::optional<qint64> preselectedPlanId;
    bool settingsLoaded = false;
    QString lastStatus;
    std::unique_ptr<QTimer> connectedTicker;
    bool healthCheckBusy = false;
    QHash<QString, NodeInfo> mainlandAlternatives;  // base name -> alternative
    int healthFailures = 0;
    QSet<QString> alternativeEnabled;
    std::optional<QString> homeCode;
    std::optional<IpLocation> homeIp;
    std::unique_ptr<QTimer> nodeStatusTimer;
    RouteMode routeMode = RouteMode::smart;
    QString protocolFilter = QStringLiteral("auto");
    std::optional<QString> couponCode;
    bool autoReconnect = true;
    bool adBlock = false;
    bool malwareBlock = false;
    bool stopRequested = false;
    bool restarting = false;
    // Bumped by every connect that passes its checks, every stop of the user
    // and every restart: the later steps of an older one give up, and its
    // answer (a superseded connect's failure) reaches no one.
    quint64 connectionIntent = 0;
    // The intents of the connect request and of the user's stop that run.
    std::optional<quint64> connectUnderWay;
    std::optional<quint64> stopUnderWay;
    // Session bookkeeping, written and read only by the connection control.
    std::optional<QDateTime> sessionStartedAt;
    std::optional<QString> sessionNodeName;
    qint64 uploadAtStart = 0;
    qint64 downloadAtStart = 0;
    qint64 sessionUpBytes = 0;
    qint64 sessionDownBytes = 0;
    std::optional<QDateTime> lastRateSampleAt;
    QList<int> sessionLatencies;

    // The operating system's locale name, read by isMainlandUser (tests set it).
    QString systemLocaleName;

    // ---- Observable values of their own ------------------------------------
    int mainTab() const { return m_mainTab; }
    void setMainTab(int tab);
    int plansTab() const { return m_plansTab; }
    void setPlansTab(int tab);
    const std::optional<SessionRecord>& sessionRecord() const { return m_sessionRecord; }
    void setSessionRecord(std::optional<SessionRecord> record);

    // ---- Account, nodes and choices ----------------------------------------
    QCoro::Task<> refreshAccount();
    // The last account load failed and left no subscription to work with.
    bool accountLoadFailed() const { return !subscription && !accountLoading && loadError; }
    QCoro::Task<> refreshNodeStatuses();
    void startNodeStatusTimer();
    std::optional<NodeInfo> selectedNode() const;
    QSet<QString> availableTransports() const;
    // Nodes of `nodeList` per transport class; the links are read once per
    // node list, not on every call.
    const QHash<QString, int>& transportCounts() const;
    QList<NodeInfo> nodesForProtocol() const;
    QCoro::Task<> selectNode(NodeInfo node);
    QCoro::Task<> toggleFavoriteNode(NodeInfo node);
    QCoro::Task<int> pingNode(NodeInfo node);
    QCoro::Task<> pingAllNodes();
    QCoro::Task<std::optional<NodeInfo>> pickBestNode(
        std::optional<QList<NodeInfo>> candidates = std::nullopt);
    bool isMainlandUser() const;
    NodeInfo resolveMainlandNode(const NodeInfo& node) const;
    bool hasMainlandRoute(const NodeInfo& node) const;
    std::optional<PlanTier> currentPlanTier() const;
    int currentPlanLevel() const;
    QList<LockedNode> lockedNodes() const;
    QList<PlanTier> plansIncludingNode(const LockedNode& locked) const;
    std::optional<NodeInfo> leastLoadedNode(
        const std::optional<QString>& except = std::nullopt) const;
    std::optional<NodeInfo> crowdedNodeSuggestion() const;
    // Signs out in memory at once; raises PanelError afterwards when the
    // stored token could not be removed.
    QCoro::Task<> logout();

    // ---- Catalogue, coupon, exit IP ----------------------------------------
    QCoro::Task<> loadCatalog();
    QCoro::Task<> reloadCatalog();
    QCoro::Task<> setCoupon(std::optional<QString> code);
    QCoro::Task<> refreshHomeRegion();

    // ---- Stored settings ---------------------------------------------------
    QCoro::Task<> loadSettings();
    // The engine's start-up clean-up (a system proxy of ours and a core that
    // a crash left behind); runs once, at start before the first page.
    QCoro::Task<> prepareEngine();
    bool enginePrepared = false;
    bool exitFinished = false;
    QCoro::Task<std::optional<QString>> setRouteMode(RouteMode mode);
    QCoro::Task<> setProtocolPreference(QString key);
    QCoro::Task<> setAutoConnect(bool value);
    QCoro::Task<> setAutoReconnect(bool value);
    QCoro::Task<std::optional<QString>> setFilterSettings(std::optional<bool> adBlockValue,
                                                          std::optional<bool> malwareValue);
    static std::optional<QStringList> readFavorites(const SettingsStore& store);

    // ---- Connection control ------------------------------------------------
    QCoro::Task<std::optional<QString>> requestConnect();
    QCoro::Task<std::optional<QString>> connectOrDisconnect();
    // Connected, connecting, or a connect request still preparing (before the
    // engine has published anything), and no stop of the user since: what the
    // power button stops and what a changed choice restarts.
    bool isConnectionUnderWay() const;
    void onEngineStatusChanged(const ConnectionStatus& status);
    void startSession();
    void endSession();
    QCoro::Task<> runHealthCheck();
    QCoro::Task<> checkNodeHealth(NodeInfo node);
    QCoro::Task<> reconnectAfterFailure();
    QCoro::Task<> autoReconnectIfIdle();
    // The window's exit request: stops the engine (4 s at most, else clears the
    // system proxy) and answers "exit".
    QCoro::Task<QString> onExitRequested();
    // The last step of every exit, whichever way it came (it runs once): no
    // core outlives the program and the system proxy is as the program found it.
    QCoro::Task<> finishExit();

    // ---- QML-facing reads ----------------------------------------------------
    bool isAccountLoading() const { return accountLoading; }
    QString loadErrorText() const { return loadError.value_or(QString()); }
    bool isSessionExpired() const { return sessionExpired; }
    QString selectedNodeNameText() const { return selectedNodeName.value_or(QString()); }
    bool isPingingAll() const { return pingingAll; }
    QString currencySymbolText() const { return currencySymbol; }
    bool isSiteAnimation() const { return siteAnimation; }
    bool isAutoConnect() const { return autoConnect; }
    bool isAutoReconnect() const { return autoReconnect; }
    bool isAdBlock() const { return adBlock; }
    bool isMalwareBlock() const { return malwareBlock; }
    QString routeModeName() const;
    QString protocolFilterText() const { return protocolFilter; }
    ConnectionEngine* enginePointer() const { return m_connectionEngine.get(); }

signals:
    void changed();
    void mainTabChanged();
    void plansTabChanged();
    void sessionRecordChanged();

private:
    // The reconnect step the settings setters share: restarts a running
    // connection after `pause`; answers the connect's error text.
    QCoro::Task<std::optional<QString>> restartIfConnected(std::chrono::milliseconds pause);
    // The probe and the engine's connect of a request that passed its checks.
    QCoro::Task<std::optional<QString>> connectNode(NodeInfo node, quint64 intent);

    // transportCounts' memo: the node list it was made from (a shared copy,
    // so any change to the list leaves it behind) and its counts.
    mutable QList<NodeInfo> m_transportNodes;
    mutable QList<QString> m_nodeTransports;
    mutable QHash<QString, int> m_transportCounts;
    mutable bool m_transportsKnown = false;
    const QList<QString>& nodeTransports() const;

    std::unique_ptr<ConnectionEngine> m_connectionEngine;
    int m_mainTab = 0;
    int m_plansTab = 0;
    std::optional<SessionRecord> m_sessionRecord;
};

}  // namespace tovira
