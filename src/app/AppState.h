#pragma once

#include "app/ConnectionSession.h"
#include "app/IpLocation.h"
#include "app/LatencySweep.h"
#include "app/MainTab.h"
#include "app/base/RouteMode.h"
#include "app/models/LockedNodes.h"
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

namespace test {
struct AppStateSeed;
}

// The program's single application state: the account, the catalogue, the
// nodes with their statuses and latencies, the user's choices and the
// bookkeeping of the connection. Pages read it through its readers, change it
// only through its operations and rebuild on `changed`, which every operation
// emits once for each change it makes; observers run in the order they
// connected. `mainTab`, `plansTab` and `sessionRecord` are observable values of
// their own and do not make the state notify. The results of a latency sweep
// come as `latenciesChanged` batches instead, naming the nodes they changed, so
// that a list of many nodes updates those rows alone.
class AppState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(tovira::MainTab::Tab mainTab READ mainTab WRITE setMainTab NOTIFY mainTabChanged)
    Q_PROPERTY(int plansTab READ plansTab WRITE setPlansTab NOTIFY plansTabChanged)
    Q_PROPERTY(bool accountLoading READ accountLoading NOTIFY changed)
    Q_PROPERTY(QString loadError READ loadErrorText NOTIFY changed)
    Q_PROPERTY(bool sessionExpired READ sessionExpired NOTIFY changed)
    Q_PROPERTY(QString selectedNodeName READ selectedNodeNameText NOTIFY changed)
    Q_PROPERTY(bool pingingAll READ pingingAll NOTIFY pingingAllChanged)
    Q_PROPERTY(QString currencySymbol READ currencySymbol NOTIFY changed)
    Q_PROPERTY(bool siteAnimation READ siteAnimation NOTIFY changed)
    Q_PROPERTY(bool autoConnect READ autoConnect NOTIFY changed)
    Q_PROPERTY(bool autoReconnect READ autoReconnect NOTIFY changed)
    Q_PROPERTY(bool adBlock READ adBlock NOTIFY changed)
    Q_PROPERTY(bool malwareBlock READ malwareBlock NOTIFY changed)
    Q_PROPERTY(QString routeMode READ routeModeName NOTIFY changed)
    Q_PROPERTY(QString protocolFilter READ protocolFilter NOTIFY changed)
    Q_PROPERTY(tovira::ConnectionEngine* engine READ enginePointer CONSTANT)

public:
    // The process-wide state (`appState`), created on first use, never destroyed.
    static AppState& instance();
    static AppState* create(QQmlEngine*, QJSEngine*);

    // A state around a given engine; the process-wide one uses
    // createConnectionEngine. Tests make their own.
    explicit AppState(std::unique_ptr<ConnectionEngine> engine, QObject* parent = nullptr);
    ~AppState() override;

    ConnectionEngine& connectionEngine() const { return *m_connectionEngine; }

    // ---- Readers, in the order of the fields -------------------------------
    const std::optional<SubscriptionInfo>& subscription() const { return m_fields.subscription; }
    // Without the mainland alternatives.
    const QList<NodeInfo>& nodeList() const { return m_fields.nodeList; }
    const QList<PlanTier>& memberPlans() const { return m_fields.memberPlans; }
    const QList<PlanInfo>& exclusivePlans() const { return m_fields.exclusivePlans; }
    const QString& currencySymbol() const { return m_fields.currencySymbol; }
    const QList<PaymentMethod>& paymentMethods() const { return m_fields.paymentMethods; }
    bool accountLoading() const { return m_fields.accountLoading; }
    const std::optional<QString>& loadError() const { return m_fields.loadError; }
    bool sessionExpired() const { return m_fields.sessionExpired; }
    const std::optional<QString>& selectedNodeName() const { return m_fields.selectedNodeName; }
    // ms, -1: the probe failed.
    const QHash<QString, int>& latencies() const { return m_fields.latencies; }
    const NodeStatusMap& nodeStatuses() const { return m_fields.nodeStatuses; }
    bool pingingAll() const { return m_fields.pingingAll; }
    // A set, in insertion order.
    const QStringList& favoriteNames() const { return m_fields.favoriteNames; }
    bool autoConnect() const { return m_fields.autoConnect; }
    bool siteAnimation() const { return m_fields.siteAnimation; }
    const std::optional<IpLocation>& currentIp() const { return m_fields.currentIp; }
    const std::optional<qint64>& preselectedPlanId() const { return m_fields.preselectedPlanId; }
    bool settingsLoaded() const { return m_fields.settingsLoaded; }
    const QString& lastStatus() const { return m_fields.lastStatus; }
    const QTimer* connectedTicker() const { return m_fields.connectedTicker.get(); }
    // Base name -> alternative.
    const QHash<QString, NodeInfo>& mainlandAlternatives() const
    {
        return m_fields.mainlandAlternatives;
    }
    const QSet<QString>& alternativeEnabled() const { return m_fields.alternativeEnabled; }
    const std::optional<QString>& homeCode() const { return m_fields.homeCode; }
    const std::optional<IpLocation>& homeIp() const { return m_fields.homeIp; }
    const QTimer* nodeStatusTimer() const { return m_fields.nodeStatusTimer.get(); }
    RouteMode routeMode() const { return m_fields.routeMode; }
    const QString& protocolFilter() const { return m_fields.protocolFilter; }
    const std::optional<QString>& couponCode() const { return m_fields.couponCode; }
    bool autoReconnect() const { return m_fields.autoReconnect; }
    bool adBlock() const { return m_fields.adBlock; }
    bool malwareBlock() const { return m_fields.malwareBlock; }
    bool stopRequested() const { return m_fields.stopRequested; }
    bool restarting() const { return m_fields.restarting; }
    // The session that runs, with its health checks.
    const ConnectionSession& session() const { return m_session; }

    // ---- Observable values of their own ------------------------------------
    MainTab::Tab mainTab() const { return m_mainTab; }
    void setMainTab(MainTab::Tab tab);
    int plansTab() const { return m_plansTab; }
    void setPlansTab(int tab);
    const std::optional<SessionRecord>& sessionRecord() const { return m_sessionRecord; }
    void setSessionRecord(std::optional<SessionRecord> record);

    // ---- Account, nodes and choices ----------------------------------------
    QCoro::Task<> refreshAccount();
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
    // The plan that the unlock sheet asks the plans page to select; the plans
    // page takes it at the next notification. Taking it notifies no one: the
    // plans page is its only reader.
    void preselectPlan(std::optional<qint64> planId);
    std::optional<qint64> takePreselectedPlanId();
    // The shell clears the expiry of the panel session on its way back to the
    // sign-in page; it notifies no one, as every page is about to go.
    void clearSessionExpiry();
    // Set by the start route that shows the site animation.
    void setSiteAnimation(bool value);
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
    QCoro::Task<std::optional<QString>> setRouteMode(RouteMode mode);
    QCoro::Task<> setProtocolPreference(QString key);
    QCoro::Task<> setAutoConnect(bool value);
    QCoro::Task<> setAutoReconnect(bool value);
    QCoro::Task<std::optional<QString>> setFilterSettings(std::optional<bool> adBlockValue,
                                                          std::optional<bool> malwareValue);
    static std::optional<QStringList> readFavorites(const SettingsStore& store);
    // The backup panel address serves this run from now on; storing it is the
    // caller's, which tells the user when it could not be kept.
    void useBackupPanelAddress(const QString& address);

    // ---- Connection control ------------------------------------------------
    // The connect entries of the interface. The power control answers every
    // press: it tells a stop from a connect, also while a connect is still
    // being prepared. A connect request runs one at a time: one made while
    // another entry runs does nothing and answers none.
    QCoro::Task<std::optional<QString>> requestConnect();
    QCoro::Task<std::optional<QString>> connectOrDisconnect();
    bool connectInFlight() const { return m_connectEntries > 0; }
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
    QString loadErrorText() const { return m_fields.loadError.value_or(QString()); }
    QString selectedNodeNameText() const { return m_fields.selectedNodeName.value_or(QString()); }
    QString routeModeName() const;
    ConnectionEngine* enginePointer() const { return m_connectionEngine.get(); }

signals:
    void changed();
    // Latencies of these nodes were kept since the last batch of the sweep that
    // runs (or cleared as a sweep starts).
    void latenciesChanged(const QStringList& names);
    // A sweep started or ended: only `pingingAll` changed, so that nobody
    // rebuilds a whole list for it.
    void pingingAllChanged();
    void mainTabChanged();
    void plansTabChanged();
    void sessionRecordChanged();

private:
    friend struct test::AppStateSeed;

    // Calls the observers.
    void notify() { emit changed(); }

    // Counts a connect entry in until it ends, however it ends.
    class ConnectEntry;

    // The state's values; only the operations above write them.
    struct Fields {
        std::optional<SubscriptionInfo> subscription;
        QList<NodeInfo> nodeList;
        QList<PlanTier> memberPlans;
        QList<PlanInfo> exclusivePlans;
        QString currencySymbol = QStringLiteral("$");
        QList<PaymentMethod> paymentMethods;
        bool accountLoading = false;
        std::optional<QString> loadError;
        bool sessionExpired = false;
        std::optional<QString> selectedNodeName;
        QHash<QString, int> latencies;
        NodeStatusMap nodeStatuses;
        bool pingingAll = false;
        QStringList favoriteNames;
        bool autoConnect = false;
        bool siteAnimation = false;
        std::optional<IpLocation> currentIp;
        std::optional<qint64> preselectedPlanId;
        bool settingsLoaded = false;
        QString lastStatus;
        std::unique_ptr<QTimer> connectedTicker;
        QHash<QString, NodeInfo> mainlandAlternatives;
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
        // Bumped by every connect that passes its checks, every stop of the
        // user and every restart: the later steps of an older one give up, and
        // its answer (a superseded connect's failure) reaches no one.
        quint64 connectionIntent = 0;
        // The intents of the connect request and of the user's stop that run.
        std::optional<quint64> connectUnderWay;
        std::optional<quint64> stopUnderWay;
        bool enginePrepared = false;
        bool exitFinished = false;
        // The operating system's locale name, read by isMainlandUser.
        QString systemLocaleName;
    };

    // The connect itself, after the account checks; the entries and the
    // program's own reconnects share it.
    QCoro::Task<std::optional<QString>> connectSelectedNode();
    // The reconnect step the settings setters share: restarts a running
    // connection after `pause`; answers the connect's error text.
    QCoro::Task<std::optional<QString>> restartIfConnected(std::chrono::milliseconds pause);
    // Disconnects, pauses and connects again, marking the drop in between as
    // the program's own so the listener keeps the session running.
    QCoro::Task<std::optional<QString>> restartConnection(std::chrono::milliseconds pause);
    // The probe and the engine's connect of a request that passed its checks.
    QCoro::Task<std::optional<QString>> connectNode(NodeInfo node, quint64 intent);

    // transportCounts' memo: the node list it was made from (a shared copy,
    // so any change to the list leaves it behind) and its counts.
    mutable QList<NodeInfo> m_transportNodes;
    mutable QList<QString> m_nodeTransports;
    mutable QHash<QString, int> m_transportCounts;
    mutable bool m_transportsKnown = false;
    const QList<QString>& nodeTransports() const;

    // Reads the subscription's traffic again once a session has ended.
    QCoro::Task<> correctTrafficFromPanel(SessionRecord record);

    Fields m_fields;
    ConnectionSession m_session;
    LatencySweep m_latencySweep;
    std::unique_ptr<ConnectionEngine> m_connectionEngine;
    int m_connectEntries = 0;
    MainTab::Tab m_mainTab = MainTab::Home;
    int m_plansTab = 0;
    std::optional<SessionRecord> m_sessionRecord;
};

}  // namespace tovira
