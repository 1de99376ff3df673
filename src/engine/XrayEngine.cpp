#include "engine/XrayEngine.h"

#include "app/base/AsyncWaits.h"
#include "app/base/Clock.h"
#include "app/base/JsonFile.h"
#include "app/base/Localisation.h"
#include "app/base/QuietFailure.h"
#include "engine/CoreConfig.h"
#include "engine/LatencyProbes.h"
#include "engine/ProcessIds.h"
#include "engine/ProcessRunner.h"
#include "engine/ProxyHttpOverrides.h"
#include "engine/ShareLink.h"
#include "engine/SystemProxy.h"
#include "engine/TrafficStats.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>

using namespace std::chrono_literals;

namespace tovira {
namespace {

constexpr auto kCoreStartTimeout = 30s;
constexpr int kPortTries = 50;
constexpr auto kPortConnectTimeout = 300ms;
constexpr auto kPortRetryPause = 150ms;
constexpr auto kTerminateGrace = 3s;
constexpr auto kStaleCorePoll = 50ms;
constexpr auto kStatsInterval = 1s;
constexpr auto kMetricsConnectTimeout = 600ms;
// A metrics request that has not ended by then is given up, stalled or not.
constexpr auto kMetricsAnswerLimit = 900ms;
// Only the start of the core's output words a failure; the rest is drained.
constexpr qsizetype kCoreOutputLimit = 64 * 1024;

QString dataFolderBase()
{
#ifdef Q_OS_WIN
    const QString localAppData = qEnvironmentVariable("LOCALAPPDATA");
    return localAppData.isEmpty() ? QDir::tempPath() : localAppData;
#else
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return data.isEmpty() ? QDir::tempPath() : data;
#endif
}

// The core's local doors: socks inbound, HTTP inbound, metrics.
constexpr quint16 kCorePorts[] = {17890, quint16(kLocalProxyPort), 17893};

QString coreExecutableName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("xray.exe");
#else
    return QStringLiteral("xray");
#endif
}

QString besideProgramDir()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("xray"));
}

#ifndef Q_OS_WIN
// A core installed for the whole system, found on PATH; none when there is none.
std::optional<QString> coreOnPath()
{
    const QString found = QStandardPaths::findExecutable(coreExecutableName());
    if (found.isEmpty())
        return std::nullopt;
    return QFileInfo(found).absolutePath();
}
#endif

// The data folder failed: the user can free space or mend its permissions.
QString dataFolderFailure()
{
    return translate(
        QStringLiteral("无法写入程序的数据文件夹，请检查磁盘空间和文件夹权限后重试：{0}"),
        {QDir::toNativeSeparators(dataFolderPath())});
}

// The first of the core's ports on which another program already listens, or
// 0. The core would die on it, and the system proxy would point at a stranger.
quint16 takenCorePort()
{
    for (const quint16 port : kCorePorts) {
        QTcpServer probe;
        probe.setProxy(QNetworkProxy::NoProxy);
        if (!probe.listen(QHostAddress(QLatin1String(kLocalProxyHost)), port) &&
            probe.serverError() == QAbstractSocket::AddressInUseError)
            return port;
    }
    return 0;
}

// The user's words for a system proxy that could not be set: what to do. The
// tool's own message (a library's English, a process id, a time stamp) goes
// to the program's diagnostics only.
QString systemProxyFailureText(const QString& detail)
{
    qWarning().noquote() << "system proxy not set:" << detail;
    static const QLatin1String kNotFound(": command not found");
    if (detail.endsWith(kNotFound))
        return translate(QStringLiteral("设置系统代理失败：找不到系统命令 {0}，请安装后再连接"),
                         {detail.chopped(kNotFound.size())});
    return translate(
        QStringLiteral("设置系统代理失败：系统没有接受新的设置，请注销并重新登录后再连接"));
}

QString coreErrorText(const QByteArray& output)
{
    QStringList found;
    for (const QString& line : QString::fromUtf8(output).split(QLatin1Char('\n'))) {
        if (XrayEngine::isCoreErrorLine(line))
            found.append(line.trimmed());
        if (found.size() == 2)
            break;
    }
    return found.join(QLatin1Char(' '));
}

// A connect that gave up, also the one of an engine destroyed meanwhile.
QString connectFailure()
{
    return translate(QStringLiteral("连接失败，请换个节点再试"));
}

}  // namespace

QString dataFolderPath()
{
    const QString path = QDir(dataFolderBase()).filePath(QStringLiteral("Tovira"));
    QDir().mkpath(path);
    return path;
}

QString xrayDirPath()
{
    const QString configured = qEnvironmentVariable("TOVIRA_XRAY_DIR");
    if (!configured.isEmpty())
        return configured;
    const QString beside = besideProgramDir();
#ifndef Q_OS_WIN
    if (!QFileInfo::exists(QDir(beside).filePath(coreExecutableName()))) {
        if (const auto installed = coreOnPath())
            return *installed;
    }
#endif
    return beside;
}

QString xrayExePath()
{
    return QDir(xrayDirPath()).filePath(coreExecutableName());
}

QString xrayAssetPath()
{
    const QString coreDir = xrayDirPath();
#ifndef Q_OS_WIN
    const QString configured = qEnvironmentVariable("XRAY_LOCATION_ASSET");
    if (!configured.isEmpty())
        return configured;
    // A core of the system keeps its geo files in the system's share folders.
    if (qEnvironmentVariable("TOVIRA_XRAY_DIR").isEmpty() && coreDir != besideProgramDir()) {
        for (const char* shared : {"/usr/local/share/xray", "/usr/share/xray"}) {
            if (QFileInfo(QLatin1String(shared)).isDir())
                return QLatin1String(shared);
        }
    }
#endif
    return coreDir;
}

QString coreConfigPath()
{
    return QDir(dataFolderPath()).filePath(QStringLiteral("config.json"));
}
QString corePidPath()
{
    return QDir(dataFolderPath()).filePath(QStringLiteral("xray.pid"));
}

XrayEngine::XrayEngine(SystemProxy& systemProxy, QObject* parent)
    : ConnectionEngine(parent), m_systemProxy(systemProxy)
{
}

XrayEngine::~XrayEngine()
{
    endNow();
}

void XrayEngine::endNow()
{
    ++m_connectAttempt;  // a connect still under way starts nothing more
    setSystemProxyActive(false);
    m_statsTimer.reset();
    // Every core is a child of the engine until its deferred delete: the held
    // one, one that a stop is waiting for, one that is just starting.
    for (QProcess* process : findChildren<QProcess*>(Qt::FindDirectChildrenOnly)) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->disconnect(this);
        process->kill();
        process->waitForFinished(1000);
    }
    QFile::remove(corePidPath());
}

QCoro::Task<> XrayEngine::prepare()
{
    return cleanUpStaleCore();
}
QCoro::Task<std::optional<QString>> XrayEngine::connect(const QString& link)
{
    return connectXray(link);
}
QCoro::Task<> XrayEngine::disconnect()
{
    ++m_connectAttempt;  // a connect still under way gives up
    const QPointer<XrayEngine> self(this);
    // One stop at a time: a second one waits for the first to end.
    co_await waitForStops();
    if (self)
        co_await disconnectXray();
}
QCoro::Task<int> XrayEngine::ping(const QString& link)
{
    return probeNodeLatency(link);
}
QCoro::Task<int> XrayEngine::measureLinkLatency(const QString&)
{
    return measureTunnelLatency();
}

qint64 XrayEngine::coreProcessId() const
{
    return m_coreProcess ? m_coreProcess->processId() : 0;
}

bool XrayEngine::isCoreErrorLine(const QString& line)
{
    return line.contains(QLatin1String("rror")) || line.contains(QLatin1String("failed"));
}

QCoro::Task<> XrayEngine::waitForStops()
{
    const QPointer<XrayEngine> self(this);
    while (self && m_stopsUnderWay > 0) co_await waitForSignal(this, &XrayEngine::stopEnded);
}

QCoro::Task<std::optional<QString>> XrayEngine::connectXray(QString link)
{
    const quint64 attempt = ++m_connectAttempt;
    // Every wait may outlast the engine: a task resumes into it only while it
    // is there.
    const QPointer<XrayEngine> self(this);
    // A stop under way still holds the ports, the process-id file and the
    // status: the new core starts only once it has ended.
    co_await waitForStops();
    if (!self || attempt != m_connectAttempt)
        co_return connectFailure();
    if (m_coreProcess) {
        co_await disconnectXray();
        if (!self)
            co_return connectFailure();
    }
    if (!QFileInfo::exists(xrayExePath()))
        co_return translate(QStringLiteral("缺少内核文件，请重新安装Tovira"));
    QString linkError;
    const std::unique_ptr<ShareLink> shareLink = parseShareLink(link, &linkError);
    if (!shareLink)
        co_return translate(QStringLiteral("节点配置无法识别：{0}"), {linkError});

    const QString configPath = coreConfigPath();
    const std::optional<QString> configFailure =
        co_await writeCoreConfig(configPath, buildCoreConfig(*shareLink));
    if (!self)
        co_return connectFailure();
    if (configFailure)
        co_return configFailure;

    auto output = std::make_shared<QByteArray>();
    QProcess* process = launchCore(configPath, output);
    const QPointer<QProcess> core(process);
    const bool started = co_await waitForProcessStart(*process, kCoreStartTimeout);
    if (!self)
        co_return connectFailure();  // the core, its child, went with it
    if (!started) {
        const QString reason = process->errorString();
        process->deleteLater();
        publish(ConnectionStatus::disconnected());
        co_return translate(QStringLiteral("内核无法启动，请重新安装Tovira：{0}"), {reason});
    }
    // A stop or a newer connect may have come in while the core started.
    if (superseded(attempt)) {
        co_await stopProcess(process);
        if (!self)
            co_return connectFailure();
        co_return co_await failNotReady(output, true);
    }
    if (!adoptCore(process))
        co_return co_await failAfterStart(dataFolderFailure());

    const bool ready = co_await waitForLocalPort();
    if (!self)
        co_return connectFailure();
    if (!ready || superseded(attempt) || !core || m_coreProcess != core)
        co_return co_await failNotReady(output, superseded(attempt));
    co_return co_await pointSystemProxyAtCore(attempt, core, output);
}

bool XrayEngine::superseded(quint64 attempt) const
{
    return attempt != m_connectAttempt || m_stopsUnderWay > 0;
}

QCoro::Task<std::optional<QString>> XrayEngine::writeCoreConfig(QString path, QByteArray config)
{
    publish(ConnectionStatus::connecting());
    const QPointer<XrayEngine> self(this);
    co_await killStaleCore();
    if (!self)
        co_return std::nullopt;  // the caller sees the engine gone
    // Our own stale core is gone by now: a port still taken is another program's.
    if (const quint16 port = takenCorePort()) {
        publish(ConnectionStatus::disconnected());
        co_return translate(QStringLiteral("端口 {0} 已被其他程序占用，请关闭该程序后再连接"),
                            {QString::number(port)});
    }
    if (!writeFileAtomically(path, config, FileAccess::OwnerOnly)) {
        publish(ConnectionStatus::disconnected());
        co_return dataFolderFailure();
    }
    co_return std::nullopt;
}

QProcess* XrayEngine::launchCore(const QString& configPath, std::shared_ptr<QByteArray> output)
{
    auto* process = new QProcess(this);
    ProcessRunner::endWithThisProgram(*process);
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XRAY_LOCATION_ASSET"),
                       QDir::toNativeSeparators(xrayAssetPath()));
    process->setProcessEnvironment(environment);
    process->setWorkingDirectory(xrayDirPath());
    process->setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(process, &QProcess::readyReadStandardOutput, process, [process, output] {
        const QByteArray chunk = process->readAllStandardOutput();
        if (output->size() < kCoreOutputLimit)
            output->append(chunk);
    });
    QObject::connect(process, &QProcess::finished, this,
                     [this, process] { onCoreExited(process); });
    process->start(xrayExePath(), {QStringLiteral("run"), QStringLiteral("-c"),
                                   QDir::toNativeSeparators(configPath)});
    return process;
}

bool XrayEngine::adoptCore(QProcess* process)
{
    m_coreProcess = process;
    if (process->state() == QProcess::NotRunning)
        onCoreExited(process);  // ended before its exit could be watched
    return m_coreProcess != process ||
           writeFileAtomically(corePidPath(), QByteArray::number(process->processId()));
}

QCoro::Task<std::optional<QString>> XrayEngine::pointSystemProxyAtCore(
    quint64 attempt, QPointer<QProcess> core, std::shared_ptr<QByteArray> output)
{
    const QPointer<XrayEngine> self(this);
    const QPointer<SystemProxy> proxy(&m_systemProxy);
    const ErrorText proxyError = co_await m_systemProxy.set();
    if (!self) {
        // The engine ended with its core: the tunnel's setting goes with them.
        if (!proxyError && proxy) {
            co_await proxy->clear();
            ignoreQuietFailure(QuietFailure::systemProxyCleanUp);
        }
        co_return connectFailure();
    }
    if (proxyError) {
        if (superseded(attempt)) {
            co_await m_systemProxy.clear();
            ignoreQuietFailure(QuietFailure::systemProxyCleanUp);
        } else {
            co_await disconnectXray();
        }
        co_return systemProxyFailureText(*proxyError);
    }
    // The core may have ended, or a stop come in, while the proxy was being set:
    // never leave the system proxy pointing at a dead port.
    if (superseded(attempt) || !core || m_coreProcess != core) {
        if (superseded(attempt)) {
            co_await m_systemProxy.clear();
            ignoreQuietFailure(QuietFailure::systemProxyCleanUp);
            if (!self)
                co_return connectFailure();
        }
        co_return co_await failNotReady(output, superseded(attempt));
    }

    setSystemProxyActive(true);
    m_connectedAt = Clock::instance().now();
    m_lastSampleAt.reset();
    startStatsTimer();
    refreshXrayStatus();
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> XrayEngine::failAfterStart(QString failure)
{
    co_await disconnectXray();
    co_return failure;
}

QCoro::Task<std::optional<QString>> XrayEngine::failNotReady(std::shared_ptr<QByteArray> output,
                                                             bool superseded)
{
    // A newer connect owns the core and the status now. Otherwise the stop
    // lets the core's last words arrive before they are read.
    if (!superseded)
        co_await disconnectXray();
    const QString lines = coreErrorText(*output);
    if (lines.isEmpty())
        co_return connectFailure();
    co_return translate(QStringLiteral("连接失败，请换个节点再试：{0}"), {lines});
}

QCoro::Task<bool> XrayEngine::waitForLocalPort()
{
    const Clock& clock = Clock::instance();
    const QPointer<XrayEngine> self(this);
    for (int attempt = 0; attempt < kPortTries && m_coreProcess; ++attempt) {
        if (attempt > 0) {
            const bool slept = co_await clock.sleep(kPortRetryPause);
            if (!slept || !self || !m_coreProcess)
                break;
        }
        QTcpSocket socket;
        socket.setProxy(QNetworkProxy::NoProxy);
        const bool connected =
            co_await connectSocket(socket, QHostAddress(QLatin1String(kLocalProxyHost)),
                                   quint16(kLocalProxyPort), clock.scaled(kPortConnectTimeout));
        socket.abort();
        if (!self)
            break;
        // Only the core's own listener counts: one that answers while the core
        // has already ended is a stranger's.
        if (connected && coreStillRuns())
            co_return true;
    }
    co_return false;
}

bool XrayEngine::coreStillRuns()
{
    // Asks the system at once rather than waiting for the exit's notice.
    return m_coreProcess && m_coreProcess->state() == QProcess::Running &&
           !m_coreProcess->waitForFinished(0);
}

void XrayEngine::startStatsTimer()
{
    m_statsTimer = std::make_unique<QTimer>();
    QObject::connect(m_statsTimer.get(), &QTimer::timeout, this, [this] { refreshXrayStatus(); });
    Clock::instance().start(*m_statsTimer, kStatsInterval);
}

void XrayEngine::onCoreExited(QProcess* process)
{
    if (process != m_coreProcess)
        return;  // a disconnect has taken it
    m_coreProcess = nullptr;
    process->deleteLater();
    if (m_stopsUnderWay > 0)
        return;
    m_systemProxy.clear();  // not awaited
    ignoreQuietFailure(QuietFailure::systemProxyCleanUp);
    resetToDisconnected();
}

QCoro::Task<> XrayEngine::disconnectXray()
{
    ++m_stopsUnderWay;
    setSystemProxyActive(false);
    const QPointer<XrayEngine> self(this);
    co_await m_systemProxy.clear();
    ignoreQuietFailure(QuietFailure::systemProxyCleanUp);
    if (!self)
        co_return;  // its destruction ended the core and removed the file
    if (QProcess* process = std::exchange(m_coreProcess, nullptr)) {
        co_await stopProcess(process);
        if (!self)
            co_return;
    }
    QFile::remove(corePidPath());
    --m_stopsUnderWay;
    resetToDisconnected();
    emit stopEnded();
}

QCoro::Task<> XrayEngine::stopProcess(QProcess* process)
{
    const Clock& clock = Clock::instance();
    // A child of the engine: the engine's destruction ends and deletes it.
    const QPointer<QProcess> alive(process);
    if (process->state() != QProcess::NotRunning) {
#ifdef Q_OS_WIN
        // A console program has no window to take the polite close request.
        process->kill();
#else
        process->terminate();
#endif
        const bool ended = co_await waitForExit(*process, clock.scaled(kTerminateGrace));
        if (!alive)
            co_return;
        if (!ended) {
            process->kill();
            co_await waitForExit(*process, clock.scaled(kTerminateGrace));
            if (!alive)
                co_return;
        }
    }
    process->deleteLater();
}

void XrayEngine::resetToDisconnected()
{
    setSystemProxyActive(false);
    m_statsTimer.reset();
    m_connectedAt.reset();
    publish(ConnectionStatus::disconnected());
}

QCoro::Task<> XrayEngine::cleanUpStaleCore()
{
    if (m_coreProcess)
        co_return;
    const QPointer<XrayEngine> self(this);
    const bool own = co_await m_systemProxy.isOwn();
    if (!self)
        co_return;
    if (own) {
        co_await m_systemProxy.clear();
        ignoreQuietFailure(QuietFailure::systemProxyCleanUp);
        if (!self)
            co_return;
    }
    co_await killStaleCore();
}

bool XrayEngine::isOwnStaleCore(qint64 pid)
{
    return processRunsExecutableWith(pid, xrayExePath(), coreConfigPath());
}

QCoro::Task<> XrayEngine::killStaleCore()
{
    const QString path = corePidPath();
    QFile file(path);
    if (!file.exists())
        co_return;
    if (file.open(QIODevice::ReadOnly)) {
        bool isNumber = false;
        const qint64 pid = QString::fromUtf8(file.read(64)).trimmed().toLongLong(&isNumber);
        file.close();
        // After a reboot the id may name any program, and the user may run a
        // core of their own: end it only when it runs our core on our file.
        if (isNumber && isOwnStaleCore(pid))
            co_await stopStaleProcess(pid);
    }
    QFile::remove(path);
}

QCoro::Task<> XrayEngine::stopStaleProcess(qint64 pid)
{
    // It holds the local ports until it has wholly ended, a moment after it
    // stops running the core: wait for both, ending it by force after the grace.
    const Clock& clock = Clock::instance();
    const auto grace = clock.scaled(kTerminateGrace).count() * 1'000'000;
    terminateProcess(pid);
    auto deadline = Clock::monotonicNs() + grace;
    bool forced = false;
    for (;;) {
        const bool running = isOwnStaleCore(pid);
        if (!running && takenCorePort() == 0)
            co_return;
        if (Clock::monotonicNs() >= deadline) {
            // Ended, and a port is still taken: that one is another program's.
            if (!running || forced)
                co_return;
            killProcess(pid);
            forced = true;
            deadline = Clock::monotonicNs() + grace;
        }
        const bool slept = co_await clock.sleep(kStaleCorePoll);
        if (!slept)
            co_return;
    }
}

QCoro::Task<> XrayEngine::refreshXrayStatus()
{
    if (!m_coreProcess || !m_connectedAt)
        co_return;
    const QPointer<XrayEngine> self(this);
    const Clock& clock = Clock::instance();
    std::optional<qint64> upRate;
    std::optional<qint64> downRate;
    {
        // Both go on a later turn of the event loop: a failed request may
        // still be inside the reply's own signals when the wait ends.
        const LaterPtr<QNetworkAccessManager> client(createAppHttpClient());
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:17893/debug/vars")));
        request.setTransferTimeout(clock.scaledMs(kMetricsConnectTimeout));
        const LaterPtr<QNetworkReply> reply(client->get(request));
        const bool finished = co_await waitForFinished(*reply, clock.scaled(kMetricsAnswerLimit));
        if (!self)
            co_return;
        if (!finished)
            reply->abort();
        // A failed sample (an error status, a cut connection, no answer, a
        // body that is not the metrics) keeps the previous rates.
        const bool answered =
            finished && reply->error() == QNetworkReply::NoError &&
            reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
        if (const auto traffic = answered ? readOutboundTraffic(reply->readAll()) : std::nullopt) {
            const QDateTime now = clock.now();
            if (m_lastSampleAt) {
                const qint64 elapsedMs = m_lastSampleAt->msecsTo(now);
                upRate = trafficRate(m_upTotal, traffic->up, elapsedMs);
                downRate = trafficRate(m_downTotal, traffic->down, elapsedMs);
            }
            m_upTotal = traffic->up;
            m_downTotal = traffic->down;
            m_lastSampleAt = now;
        }
    }
    if (!m_connectedAt)
        co_return;  // stopped while the request was under way
    const qint64 elapsedSeconds = m_connectedAt->msecsTo(clock.now()) / 1000;
    const ConnectionStatus current = status();
    publish(ConnectionStatus::connected(elapsedSeconds,
                                        upRate.value_or(current.upRate().value_or(0)),
                                        downRate.value_or(current.downRate().value_or(0))));
}

}  // namespace tovira
