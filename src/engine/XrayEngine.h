#pragma once

#include "engine/ConnectionEngine.h"

#include <QDateTime>
#include <QPointer>
#include <QTimer>

#include <memory>

class QProcess;

namespace tovira {

class SystemProxy;

// The data folder: `LOCALAPPDATA`\Tovira on Windows (the temporary folder when
// the variable is unset), elsewhere the per-user generic data folder
// ($XDG_DATA_HOME or ~/.local/share) followed by "Tovira". Created on every use.
QString dataFolderPath();
// `TOVIRA_XRAY_DIR` when set and not empty, else the folder "xray" beside the
// executable; on Linux, when that holds no core, the folder of the `xray` on
// PATH.
QString xrayDirPath();
// "xray.exe" on Windows, "xray" elsewhere, in the core folder.
QString xrayExePath();
// The core's geo data files (`XRAY_LOCATION_ASSET` for the core): the core
// folder. On Linux the user's own `XRAY_LOCATION_ASSET` wins, and a core from
// PATH takes the system's share folder (/usr/local/share/xray, /usr/share/xray).
QString xrayAssetPath();
// The core's configuration (readable by the user alone: it holds credentials).
QString coreConfigPath();
// The running core's process id as decimal text.
QString corePidPath();

// The engine that runs the proxy core as a child process: it writes the core's
// configuration, starts the core, waits for its local HTTP inbound, points the
// system proxy at it and publishes the traffic statistics once per second.
class XrayEngine : public ConnectionEngine {
    Q_OBJECT

public:
    explicit XrayEngine(SystemProxy& systemProxy, QObject* parent = nullptr);
    ~XrayEngine() override;

    QCoro::Task<> prepare() override;
    QCoro::Task<std::optional<QString>> connect(const QString& link) override;
    QCoro::Task<> disconnect() override;
    QCoro::Task<int> ping(const QString& link) override;
    QCoro::Task<int> measureLinkLatency(const QString& link) override;
    // Kills every core this engine started, also one still being stopped or
    // started, and removes the process-id file.
    void endNow() override;

    QCoro::Task<std::optional<QString>> connectXray(QString link);
    QCoro::Task<> disconnectXray();
    // Start-up: clears a system proxy of ours left by a crash and ends a core
    // named by a left-over process-id file.
    QCoro::Task<> cleanUpStaleCore();
    QCoro::Task<> killStaleCore();
    // True as soon as 127.0.0.1:17891 accepts while the core still runs; false
    // after 50 tries or when the core has exited.
    QCoro::Task<bool> waitForLocalPort();
    // One statistics tick.
    QCoro::Task<> refreshXrayStatus();

    // A line of the core's output that explains a failed start.
    static bool isCoreErrorLine(const QString& line);

    // The running core's process id, 0 when none runs.
    qint64 coreProcessId() const;

signals:
    void stopEnded();

private:
    QCoro::Task<> waitForStops();
    // The steps of a connect. A newer connect or a stop supersedes the attempt.
    bool superseded(quint64 attempt) const;
    // Clears the way for the new core and writes its configuration; a failure
    // leaves the status disconnected.
    QCoro::Task<std::optional<QString>> writeCoreConfig(QString path, QByteArray config);
    // The core, started as a child that gathers the start of its output.
    QProcess* launchCore(const QString& configPath, std::shared_ptr<QByteArray> output);
    // Holds the started core; false when its process id could not be written down.
    bool adoptCore(QProcess* process);
    // Points the system proxy at the ready core and starts the session.
    QCoro::Task<std::optional<QString>> pointSystemProxyAtCore(quint64 attempt,
                                                               QPointer<QProcess> core,
                                                               std::shared_ptr<QByteArray> output);
    QCoro::Task<std::optional<QString>> failAfterStart(QString failure);
    QCoro::Task<std::optional<QString>> failNotReady(std::shared_ptr<QByteArray> output,
                                                     bool superseded);
    QCoro::Task<> stopProcess(QProcess* process);
    QCoro::Task<> stopStaleProcess(qint64 pid);
    // A process of an earlier run of ours: our core on our configuration file.
    static bool isOwnStaleCore(qint64 pid);
    bool coreStillRuns();
    void startStatsTimer();
    void onCoreExited(QProcess* process);
    void resetToDisconnected();

    SystemProxy& m_systemProxy;
    QProcess* m_coreProcess = nullptr;
    std::unique_ptr<QTimer> m_statsTimer;
    std::optional<QDateTime> m_connectedAt;
    qint64 m_upTotal = 0;
    qint64 m_downTotal = 0;
    std::optional<QDateTime> m_lastSampleAt;
    // Stops under way; a connect waits until none is left.
    int m_stopsUnderWay = 0;
    // Tells a connect that a newer one has taken over, so it leaves the newer
    // core alone when it gives up.
    quint64 m_connectAttempt = 0;
};

}  // namespace tovira
