/*
 * Turns the engine's current snapshot and the VPN state into the texts, colours and numbers a QML
 * page binds to, and starts tests on that engine. The getters store no results: they work out
 * their answer at each read, and the shared changed signal tells the bindings to read again. The
 * one remembered input is m_connected, which watchConnection sets and later status signals are
 * compared with, so that function must run before a flip can be noticed.
 */
#include "speedtest/SpeedTestPageModel.h"

#include "app/AppState.h"
#include "app/Country.h"
#include "app/base/BuildConfig.h"
#include "app/base/Clock.h"
#include "app/base/Localisation.h"
#include "speedtest/SpeedCardLogic.h"
#include "speedtest/SpeedFormat.h"
#include "speedtest/SpeedTestEngine.h"

#include <cmath>

using namespace std::chrono_literals;

namespace tovira {
namespace {

constexpr auto kAutoRunDelay = 500ms;

const QColor kLatencyColor(0xFF, 0xC8, 0x57);
const QColor kDownloadColor(0x34, 0xE1, 0xC4);
const QColor kUploadColor(0xB7, 0x9C, 0xFF);
const QColor kErrorColor(0xFF, 0xB1, 0x99);

QVariant textOrNone(const std::optional<QString>& text)
{
    return text ? QVariant(*text) : QVariant();
}

QVariant wholeMs(const std::optional<double>& ms)
{
    // llround takes halves away from zero: 12.4 gives "12" and 12.5 gives "13".
    return ms ? QVariant(QString::number(std::llround(*ms))) : QVariant();
}

}  // namespace

SpeedTestPageModel::SpeedTestPageModel(QObject* parent)
    : QObject(parent), m_engine(std::make_unique<SpeedTestEngine>(10, 8))
{
    connect(m_engine.get(), &SpeedTestEngine::snapshotChanged, this, &SpeedTestPageModel::changed);
    connect(&languageNotifier(), &LanguageNotifier::changed, this, &SpeedTestPageModel::changed);
}

SpeedTestPageModel::~SpeedTestPageModel()
{
    // Leaving the page ends its test and closes its connections.
    m_engine->disposeSpeedTestEngine();
}

// QML has set the initial properties by now, so m_autoRun holds the page's choice. It is looked at
// only here: setting autoRun later starts nothing.
void SpeedTestPageModel::componentComplete()
{
    watchConnection();
    if (m_autoRun)
        Clock::instance().singleShot(kAutoRunDelay, this, [this] { startPageSpeedTest(); });
}

void SpeedTestPageModel::setAutoRun(bool autoRun)
{
    if (autoRun == m_autoRun)
        return;
    m_autoRun = autoRun;
    emit autoRunChanged();
}

void SpeedTestPageModel::setAppState(AppState* state)
{
    m_state = state;
    watchConnection();
}

// The QPointer turns null when a given state is destroyed, so this then falls back to the
// process-wide one, as it does after setAppState(nullptr).
AppState& SpeedTestPageModel::state() const
{
    return m_state ? *m_state : AppState::instance();
}

void SpeedTestPageModel::watchConnection()
{
    // This can run more than once, from setAppState and componentComplete. Without dropping the
    // old connections each signal would arrive twice, or still come from the former state. On the
    // first run the handles are empty and disconnect does nothing.
    disconnect(m_statusConnection);
    disconnect(m_stateConnection);
    AppState& appState = state();
    // Taken before subscribing, so a page opened with the tunnel already up does not mistake the
    // next status signal for a flip and abort its test.
    m_connected = appState.connectionEngine().status().state() == kStateConnected;
    m_statusConnection = connect(&appState.connectionEngine(), &ConnectionEngine::statusChanged,
                                 this, &SpeedTestPageModel::onConnectionStatus);
    m_stateConnection = connect(&appState, &AppState::changed, this, &SpeedTestPageModel::changed);
    emit changed();
}

void SpeedTestPageModel::onConnectionStatus()
{
    const bool connected = state().connectionEngine().status().state() == kStateConnected;
    // A move between two unconnected states compares false with false and leaves a running test
    // alone.
    if (connected == m_connected)
        return;
    m_connected = connected;
    // The route changed under the test: what it measured so far is of
    // another network. Start over from the idle page.
    if (isSpeedTestRunning(snapshot().phase())) {
        m_engine->abortSpeedTest();
        m_engine->storeSnapshot(SpeedTestSnapshot::idle());
    }
    // Also needed when no test ran, since vpnText depends on m_connected. A finished result stays
    // on the page.
    emit changed();
}

const SpeedTestSnapshot& SpeedTestPageModel::snapshot() const
{
    return m_engine->snapshot();
}

bool SpeedTestPageModel::isFinished() const
{
    const SpeedPhase phase = snapshot().phase();
    return phase == SpeedPhase::done || phase == SpeedPhase::error;
}

QString SpeedTestPageModel::caption() const
{
    switch (snapshot().phase()) {
        case SpeedPhase::idle:
            return {};
        case SpeedPhase::meta:
            return translate(QStringLiteral("正在连接测速服务器…"));
        case SpeedPhase::ping:
            return translate(QStringLiteral("正在测试延迟…"));
        case SpeedPhase::download:
            return translate(QStringLiteral("下载速度"));
        case SpeedPhase::upload:
            return translate(QStringLiteral("上传速度"));
        case SpeedPhase::done:
            return translate(QStringLiteral("测速完成"));
        case SpeedPhase::error:
            return translate(QStringLiteral("测速失败"));
    }
    return {};
}

QColor SpeedTestPageModel::captionColor() const
{
    // Checked first because phaseColor has no case for error and would give the download colour.
    if (snapshot().phase() == SpeedPhase::error)
        return kErrorColor;
    QColor color = phaseColor();
    color.setAlphaF(0.95f);
    return color;
}

QColor SpeedTestPageModel::phaseColor() const
{
    switch (snapshot().phase()) {
        case SpeedPhase::upload:
            return kUploadColor;
        case SpeedPhase::meta:
        case SpeedPhase::ping:
            return kLatencyColor;
        default:
            return kDownloadColor;
    }
}

double SpeedTestPageModel::gaugeTarget() const
{
    // Back to zero outside the two transfers, even if the snapshot still holds a currentMbps.
    const SpeedPhase phase = snapshot().phase();
    return phase == SpeedPhase::download || phase == SpeedPhase::upload ? snapshot().currentMbps()
                                                                        : 0.0;
}

QString SpeedTestPageModel::unit() const
{
    const SpeedPhase phase = snapshot().phase();
    return phase == SpeedPhase::meta || phase == SpeedPhase::ping ? QStringLiteral("ms")
                                                                  : QStringLiteral("Mbps");
}

QString SpeedTestPageModel::gaugeNumberOf(const SpeedTestSnapshot& s, double shownValue) const
{
    switch (s.phase()) {
        case SpeedPhase::meta:
        case SpeedPhase::ping:
            // A ping of 23.6 shows as "24"; the dots stand in until there is one.
            return s.pingMs() ? QString::number(std::llround(*s.pingMs())) : QStringLiteral("··");
        case SpeedPhase::done:
            return formatMbps(s.downloadMbps()).value_or(QStringLiteral("--"));
        case SpeedPhase::idle:
            return {};
        default:
            // Download, upload and error follow the value the gauge shows, so digits and gauge
            // agree; done uses the final download figure instead.
            return formatSpeedNumber(shownValue);
    }
}

bool SpeedTestPageModel::vpnConnected() const
{
    return m_connected;
}

QString SpeedTestPageModel::vpnText() const
{
    if (!m_connected)
        return translate(QStringLiteral("未开启 VPN · 测的是本地网络"));
    const std::optional<NodeInfo> node = state().selectedNode();
    return translate(QStringLiteral("经由 VPN · {0}"),
                     {node ? stripFlagEmoji(node->name) : QString()});
}

QVariant SpeedTestPageModel::pingText() const
{
    return wholeMs(snapshot().pingMs());
}

QString SpeedTestPageModel::jitterText() const
{
    const std::optional<double>& jitter = snapshot().jitterMs();
    if (!jitter)
        return translate(QStringLiteral("抖动 --"));
    return translate(QStringLiteral("抖动 {0} ms"), {QString::number(*jitter, 'f', 1)});
}

QVariant SpeedTestPageModel::downloadText() const
{
    return textOrNone(formatMbps(snapshot().downloadMbps()));
}

QVariant SpeedTestPageModel::uploadText() const
{
    return textOrNone(formatMbps(snapshot().uploadMbps()));
}

QList<double> SpeedTestPageModel::segments() const
{
    return {phaseSegmentProgress(snapshot(), 0), phaseSegmentProgress(snapshot(), 1),
            phaseSegmentProgress(snapshot(), 2)};
}

QString SpeedTestPageModel::errorText() const
{
    return snapshot().errorMessage().value_or(QString());
}

QString SpeedTestPageModel::serverText() const
{
    const std::optional<QString>& label = snapshot().serverLabel();
    return label ? QStringLiteral("Cloudflare · ") + *label
                 : translate(QStringLiteral("Cloudflare 就近机房"));
}

QString SpeedTestPageModel::clientAddress() const
{
    return snapshot().clientAddress().value_or(QString());
}

void SpeedTestPageModel::startPageSpeedTest()
{
    // A running test is never restarted.
    if (isSpeedTestRunning(snapshot().phase()))
        return;
    QPointer<SpeedTestPageModel> self(this);
    // The page goes in as a parameter because a coroutine copies its parameters into its frame; a
    // capture would die with this temporary lambda while the test still runs. The task is not
    // kept: a QCoro task starts at once and goes on without its owner.
    [](QPointer<SpeedTestPageModel> page) -> QCoro::Task<> {
        co_await page->m_engine->runSpeedTest();
        // The page may be gone after the wait, hence the check before it is used again. A test
        // that failed or was reset to idle emits nothing.
        if (page && page->snapshot().phase() == SpeedPhase::done)
            emit page->testFinished();
    }(self);
}

QUrl SpeedTestPageModel::siteAddress() const
{
    return QUrl(build::speedTestSite());
}

}  // namespace tovira
